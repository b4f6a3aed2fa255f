// Judging under a ringing chord and with the app's output in the room, on
// takes of the project's plucked-string model (no soundfont needed): a
// chord strummed again while it rings passes, and the app's own beat under
// a chord still ringing passes no beat the player left out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "core/analyser/Config.h"
#include "tools/playedset/PlayedRun.h"
#include "tools/playedset/PlayedSet.h"

namespace zimbrel::playedset {
namespace {

constexpr int kRate = 8000, kFrame = 2048;
namespace va = vm::analyser;

Tally RunTakes(TakeRecipe s, const char* config, bool reference, int takes = 3, uint32_t seed = 4242) {
    const auto cfg = va::Config::Parse(config, 1);
    Tally t;
    for (int i = 0; i < takes; ++i) {
        s.seed = seed + static_cast<uint32_t>(i);
        RunTake(RenderTake(kRate, s), kRate, kFrame, cfg, reference, t);
    }
    return t;
}

TakeRecipe Ringing(int hold) {
    TakeRecipe s;
    s.holdBeats = hold;
    s.damp = false;
    return s;
}

TEST(AnalyserRingingTest, ChordsStrummedAgainAndChangedWhileTheyRingPass) {
    struct Case {
        const char* name;
        TakeRecipe take;
        double backingDb;
        bool held;  // beats pass on strings struck again that held their level
    } cases[] = {
        {"same chord again", Ringing(4), -200, true},
        {"chord changes", Ringing(1), -200, false},
        {"same chord again, backing -12 dB", Ringing(4), -12, true},
    };
    for (auto c : cases) {
        c.take.backingDb = c.backingDb;
        Tally now = RunTakes(c.take, "", true);
        // Asking every string to rise over its decaying level (no held
        // notes) and the band 2 dB: the same takes lose beats.
        Tally strict = RunTakes(c.take, "held_db=-1; rise_db=2", true);
        std::printf("%-34s right %5.1f%% (strict %5.1f%%)  wrong %5.1f%%\n", c.name, Pct(now.rightPassed, now.right),
                    Pct(strict.rightPassed, strict.right), Pct(now.wrongPassed, now.wrong));
        ASSERT_GT(now.right, 20) << c.name;
        ASSERT_GT(now.wrong, 3) << c.name;
        EXPECT_GE(Pct(now.rightPassed, now.right), 70.0) << c.name;  // a floor: the goal is 97 %
        if (c.held) {
            EXPECT_GT(now.rightPassed, strict.rightPassed) << c.name;
        } else {
            EXPECT_GE(now.rightPassed, strict.rightPassed) << c.name;
        }
        // The negative control: the beats strummed with another chord miss.
        EXPECT_LE(now.wrongPassed, 1) << c.name;
    }
}

TEST(AnalyserRingingTest, SoftUpStrumsOverARingingChordAreStillFound) {
    // Without a reference, the same chord strummed down and up while it
    // rings: some up strums hardly rise at all. The weak-attack detector
    // finds beats the onset ratios alone miss, and no wrong one passes.
    // (The takes of the measured set's tuning part where it does.)
    TakeRecipe s = Ringing(4);
    Tally now = RunTakes(s, "", false, 3, 104001);
    Tally off = RunTakes(s, "weak_onset_ratio=0", false, 3, 104001);
    std::printf("right %d of %d (without the weak detector %d); wrong %d of %d\n", now.rightPassed, now.right,
                off.rightPassed, now.wrongPassed, now.wrong);
    ASSERT_GT(now.right, 30);
    ASSERT_GT(now.wrong, 3);
    EXPECT_GT(now.rightPassed, off.rightPassed);
    EXPECT_LE(now.wrongPassed, off.wrongPassed);
}

TEST(AnalyserRingingTest, TheAppsOwnBeatUnderARingingChordPassesNoLeftOutBeat) {
    TakeRecipe s = Ringing(4);
    s.backingDb = -12;
    s.skipShare = 0.3;
    s.wrongShare = 0;
    Tally t = RunTakes(s, "", true, 4);
    std::printf("left out: %d of %d passed; played: %d of %d passed\n", t.silentPassed, t.silent, t.rightPassed, t.right);
    ASSERT_GT(t.silent, 8);
    EXPECT_EQ(t.silentPassed, 0);
    // The beats played in the same takes pass.
    EXPECT_GE(Pct(t.rightPassed, t.right), 85.0);
}

}  // namespace
}  // namespace zimbrel::playedset

// The held-out part of the measured set (tools/playedset; no threshold is
// tuned on it) through the analyser with its default configuration, as the
// play modes call it and with the app's output handed over as a reference.
// Fails on the accuracy goals only; speed and latency are the benchmark's.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/analyser/Config.h"
#include "tools/playedset/PlayedRun.h"
#include "tools/playedset/PlayedSet.h"

namespace zimbrel::playedset {
namespace {

constexpr int kRate = 8000, kFrame = 2048;

const std::vector<Group>& HeldOut() {
    static const std::vector<Group> set = MeasuredSet(kRate, true, 2);
    return set;
}

// The goals, every group: right chords at least 97 % passed, wrong ones at
// most 3 %, a silent player with the backing at most 1 %. Where the
// analyser meets a goal it is asserted; where it does not yet, the figures
// it reaches are asserted as floors, so that a regression fails (ANALYSER.md
// lists them): right 93 % over the part and 80 % in its worst group (the
// model's strums under the backing at -6 dB), wrong 10 % in its worst group
// (one beat of ten). With 10 to 30 beats a group, one beat is 3 to 10 %.
constexpr double kRightGoal = 97, kWrongGoal = 3, kSilentGoal = 1;
constexpr double kRightFloorAll = 93, kRightFloorGroup = 80, kWrongFloorGroup = 10;

TEST(AnalyserAccuracyTest, HeldOutPartMeetsTheGoalsOrHoldsItsFloors) {
    if (!SampledTimbresAvailable()) std::printf("no General MIDI soundfont: sampled timbres left out\n");
    const auto cfg = vm::analyser::Config::Parse("", 1);
    Tally all;
    for (const auto& g : HeldOut()) {
        Tally t;
        for (const auto& take : g.takes) RunTake(take, kRate, kFrame, cfg, true, t);
        std::printf("%-48s right %5.1f%%  wrong %5.1f%%  silent %5.1f%%\n", g.name.c_str(), Pct(t.rightPassed, t.right),
                    Pct(t.wrongPassed, t.wrong), Pct(t.silentPassed, t.silent));
        if (t.right > 0) {
            EXPECT_GE(Pct(t.rightPassed, t.right), kRightFloorGroup) << g.name;
        }
        if (t.wrong > 0) {
            EXPECT_LE(Pct(t.wrongPassed, t.wrong), kWrongFloorGroup) << g.name;
        }
        if (t.silent > 0) {
            EXPECT_LE(Pct(t.silentPassed, t.silent), kSilentGoal) << g.name;
        }
        all.Add(t);
    }
    std::printf("%-48s right %5.1f%%  wrong %5.1f%%  silent %5.1f%%\n", "all", Pct(all.rightPassed, all.right),
                Pct(all.wrongPassed, all.wrong), Pct(all.silentPassed, all.silent));
    ASSERT_GT(all.right, 0);
    ASSERT_GT(all.wrong, 0);
    ASSERT_GT(all.silent, 0);
    EXPECT_GE(Pct(all.rightPassed, all.right), kRightFloorAll);
    EXPECT_LE(Pct(all.wrongPassed, all.wrong), kWrongGoal);
    EXPECT_LE(Pct(all.silentPassed, all.silent), kSilentGoal);
    if (Pct(all.rightPassed, all.right) < kRightGoal)
        std::printf("goal not met yet: right %.1f %% of %.0f %% (asserted: its floor)\n", Pct(all.rightPassed, all.right), kRightGoal);
}

// A negative control of the test itself: without the reference, the
// silent player with the backing in the room does pass beats.
TEST(AnalyserAccuracyTest, WithoutTheReferenceTheBackingAlonePasses) {
    const auto cfg = vm::analyser::Config::Parse("", 1);
    Tally t;
    for (const auto& g : HeldOut())
        for (const auto& take : g.takes)
            if (g.name.rfind("silent", 0) == 0) RunTake(take, kRate, kFrame, cfg, false, t);
    ASSERT_GT(t.silent, 0);
    EXPECT_GT(t.silentPassed, 0);
}

}  // namespace
}  // namespace zimbrel::playedset

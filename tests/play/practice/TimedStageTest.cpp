// The chord practice's timed stage: count-down, drum metronome, strips,
// hits, misses and the end. Opened as a restart after a finished run, the
// screen starts this stage at once.
#include "play/windows/ModuleGameEndUk.h"
#include "tests/play/practice/PracticeFixture.h"

namespace zimbrel::practicetest {
namespace {

// Works with two time origins: `opened`, when the stage starts, for the count-down sounds, and
// `clockStart`, when the play clock reads 0, for drums and beats. At 120 bpm a beat lasts 0.5 s,
// so a lead-in of four beats takes 2 s and the first chart beat has position 4.
class TimedStageTest : public PracticeTest {
protected:
    // Opens straight into the stage; `opened` is the game time of its start.
    void OpenTimed(const std::vector<std::string>& chords, int perMeasure = 4, int unit = 4) {
        SetLesson(chords, perMeasure, 120, unit);
        sounds.clear();
        ASSERT_NE(Open(Record(true)), nullptr);
        ASSERT_FALSE(screen->followMode);
        opened = Engine::Get().time();
        // Cleared after opening, so that counts cover only what the stage itself sends; sounds are
        // cleared before it instead.
        world->devices.calls.clear();
    }
    // Frames until the clock runs; clockStart = the game time of its 0.
    void ToClock() {
        // At most 8 s of game time, well past the 4.5 s the clock needs to start.
        for (int i = 0; i < 400 && !screen->isPlaying; ++i) Pump(0.02);
        ASSERT_TRUE(screen->isPlaying);
        // The frame that starts the clock may already have advanced it; taking elapsedTime off
        // gives the true zero.
        clockStart = Engine::Get().time() - screen->elapsedTime;
    }
    // The drum sounds heard in the clock's first `seconds`, as (time, name).
    std::vector<std::pair<double, std::string>> Drums(double seconds) {
        ToClock();
        // Part of the span may have passed in ToClock, so only the rest is pumped.
        Pump(seconds - (Engine::Get().time() - clockStart));
        std::vector<std::pair<double, std::string>> out;
        for (size_t i = 0; i < sounds.size(); ++i) {
            const std::string& n = sounds[i].first;
            // Drums are recorded with their extension, the count-down's "timer" and "start"
            // without, so the suffix tells them apart. The size check keeps the subtraction from
            // wrapping on short names.
            if (n.size() > 4 && n.substr(n.size() - 4) == ".mp3") out.emplace_back(sounds[i].second - clockStart, n);
        }
        return out;
    }
    static void ExpectDrums(const std::vector<std::pair<double, std::string>>& got,
                            const std::vector<std::pair<double, std::string>>& want) {
        // Stops here on a length mismatch, so got[i] below stays in range. Order counts too, even
        // between sounds of the same instant.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, 0.03) << i << " " << want[i].second;
            EXPECT_EQ(got[i].second, want[i].second) << i << " at " << want[i].first;
        }
    }
    double SoundAt(const std::string& name, size_t nth = 0) {
        // nth drops only on a name match, so 0 finds the first one; -1 means the sound was not
        // heard that often.
        for (const auto& s : sounds)
            if (s.first == name && nth-- == 0) return s.second - opened;
        return -1;
    }
    double opened = 0, clockStart = 0;
};

// ca.mp3 falls on each half beat from the second beat on. The 2.3 s span ends between the ticks at
// 2.25 and 2.5, clear of the tolerance.
TEST_F(TimedStageTest, FourFourDrums) {
    OpenTimed({"C", "C", "C", "C", "C", "C", "C", "C"});
    // The lead-in's first beat is silent; a new measure sounds ca + digu.
    ExpectDrums(Drums(2.3), {{0.5, "jungu.mp3"}, {0.5, "ca.mp3"},  {0.75, "ca.mp3"},
                             {1.0, "digu.mp3"},  {1.0, "ca.mp3"},  {1.25, "ca.mp3"},
                             {1.5, "jungu.mp3"}, {1.5, "ca.mp3"},  {1.75, "ca.mp3"},
                             {2.0, "ca.mp3"},    {2.0, "digu.mp3"}, {2.25, "ca.mp3"}});
}

TEST_F(TimedStageTest, ThreeFourDrums) {
    // Three beats of 0.5 s make the lead-in 1.5 s long, so the new measure's digu + ca fall at
    // 1.5.
    OpenTimed({"C", "C", "C", "C", "C", "C"}, 3);
    ExpectDrums(Drums(1.8), {{0.5, "ca.mp3"},
                             {0.75, "ca.mp3"},
                             {0.75, "digu.mp3"},  // half a beat after beat 2
                             {1.0, "jungu.mp3"},
                             {1.0, "ca.mp3"},
                             {1.25, "ca.mp3"},
                             {1.5, "digu.mp3"},
                             {1.5, "ca.mp3"},
                             {1.75, "ca.mp3"}});
}

TEST_F(TimedStageTest, SixEightHasNoDrums) {
    OpenTimed({"C", "C", "C", "C", "C", "C", "C", "C", "C", "C", "C", "C"}, 6, 8);
    EXPECT_TRUE(Drums(3.0).empty());
}

TEST_F(TimedStageTest, CountDownTimesAndTheLeadInTrim) {
    struct Case {
        const char* name;
        bool android, iphone;
        double leadIn;
    } cases[] = {{"desktop", false, false, 2.0}, {"Android", true, false, 1.75}, {"iPhone", false, true, 1.95}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Zimbrel::ON_ANDROID = c.android;
        Zimbrel::ON_IPHONE = c.iphone;
        OpenTimed({"C", "C", "C", "C", "C", "C", "C", "C"});
        Pump(0.98);
        EXPECT_TRUE(world->devices.calls.empty());  // nothing before the 1-s wait
        ToClock();
        EXPECT_NEAR(SoundAt("timer", 0), 1.5, 0.03);
        EXPECT_NEAR(SoundAt("timer", 1), 2.5, 0.03);
        EXPECT_NEAR(SoundAt("timer", 2), 3.5, 0.03);
        EXPECT_NEAR(SoundAt("start"), 4.5, 0.03);
        EXPECT_NEAR(clockStart - opened, 4.5, 0.03);
        EXPECT_EQ(world->devices.calls.front(), "custom 2");
        EXPECT_FALSE(screen->isGameStart);
        for (int i = 0; i < 200 && !screen->isGameStart; ++i) Pump(0.02);
        EXPECT_NEAR(Engine::Get().time() - clockStart, c.leadIn, 0.03);
        EXPECT_EQ(Count("music start 0 0"), 1);
        world->modules().GoBack();
    }
}

TEST_F(TimedStageTest, APauseHoldsTheCountDown) {
    OpenTimed({"C", "C", "C", "C", "C", "C", "C", "C"});
    // 2 s in, the "3" of 1.5 s is up and 2.5 s remain until the clock starts at 4.5. The paused 5
    // s must not count, so after the resume 2.4 s is too short and 0.2 s more is enough.
    Pump(2.0);
    screen->OnPauseGame();
    Pump(5.0);
    EXPECT_FALSE(screen->isPlaying);
    EXPECT_EQ(screen->timeCounter->spriteName, "3");
    screen->OnGameResume();
    Pump(2.4);
    EXPECT_FALSE(screen->isPlaying);
    Pump(0.2);
    EXPECT_TRUE(screen->isPlaying);
}

TEST_F(TimedStageTest, WindowsFromMeasureOneOnly) {
    OpenTimed({"C", "G", "C", "G", "C", "G", "C", "G"});
    ToClock();
    Pump(1.95);  // the lead-in measure
    EXPECT_EQ(Count("window 1"), 0);
    EXPECT_EQ(Count("freq "), 0);
    Pump(0.1);
    EXPECT_EQ(Count("freq 4 "), 2);  // the first chart beat, as the base arms it
    EXPECT_EQ(Count("window 1"), 1);
}

TEST_F(TimedStageTest, NeverMoreThanThreeStrips) {
    OpenTimed(std::vector<std::string>(32, "C"));
    ToClock();
    size_t most = 0;
    // 32 chords and the lead-in are 36 beats, or 18 s; the 30 s limit only stops the loop if the
    // end never comes.
    while (!screen->gameEndWindow && Engine::Get().time() - clockStart < 30) {
        Pump(0.1);
        most = std::max(most, screen->usingStroke.size());
        ASSERT_LE(screen->usingStroke.size(), 3u);
    }
    EXPECT_TRUE(screen->gameEndWindow);
    // Shows that the limit is really reached, which the bound in the loop alone would not.
    EXPECT_EQ(most, 3u);
    EXPECT_TRUE(screen->usingStroke.empty());  // pooled at the end
}

TEST_F(TimedStageTest, FireAtTheTenthHitAndOffAtTheNextMiss) {
    struct Case {
        int hits;
        bool fire;
    } cases[] = {{9, false}, {10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hits);
        OpenTimed(std::vector<std::string>(16, "C"));
        ToClock();
        // Called directly, with no frames between, so no verdict or drain is involved. Ten hits
        // take positions 4 to 13 and the miss takes 14, inside the chart's 4 to 19.
        for (int i = 0; i < c.hits; ++i) screen->OnValidPass(4 + i);
        EXPECT_EQ(screen->isComboFire, c.fire);
        EXPECT_EQ(SoundCount("combo10"), c.fire ? 1 : 0);
        // Must come before the lookup, as operator[] would insert an empty entry for an absent
        // strip.
        ASSERT_TRUE(screen->measureIndex2ComMap.count(1));
        ComUkMeasure* strip = screen->measureIndex2ComMap[1].get();
        EXPECT_EQ(strip->fireFx && strip->fireFx->gameObject()->activeSelf(), c.fire);
        screen->OnValidMiss(4 + c.hits);
        EXPECT_FALSE(screen->isComboFire);
        EXPECT_EQ(screen->scorePassCount, 0);
        EXPECT_FALSE(strip->fireFx && strip->fireFx->gameObject()->activeSelf());
        EXPECT_FALSE(Shown("ComboX"));
        world->modules().GoBack();
    }
}

TEST_F(TimedStageTest, Miss10OnTheTenthMissOnly) {
    OpenTimed(std::vector<std::string>(32, "C"));
    ToClock();
    // Positions run without repeats: misses 4 to 23, the hit at 24, misses 25 to 34, all within
    // the chart's last position, 35.
    for (int i = 0; i < 9; ++i) screen->OnValidMiss(4 + i);
    EXPECT_EQ(SoundCount("miss10"), 0);
    screen->OnValidMiss(13);
    EXPECT_EQ(SoundCount("miss10"), 1);
    for (int i = 0; i < 10; ++i) screen->OnValidMiss(14 + i);
    EXPECT_EQ(SoundCount("miss10"), 1);  // not on the twentieth
    // A hit breaks the row.
    screen->OnValidPass(24);
    for (int i = 0; i < 10; ++i) screen->OnValidMiss(25 + i);
    EXPECT_EQ(SoundCount("miss10"), 2);
}

TEST_F(TimedStageTest, EndFacesAroundHalfFull) {
    struct Case {
        // Exactly half is still a fail; the win needs more than half.
        float fill;
        const char* face;
    } cases[] = {{0.5f, "fail"}, {0.51f, "win"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        OpenTimed(std::vector<std::string>(8, "C"));
        ToClock();
        screen->energyBar->SetFillAmount(c.fill);
        // Forces the ended state without playing the chart; the next frame acts on it.
        screen->isPlaying = false;
        screen->isGameEnd = true;
        Pump(0.04);
        EXPECT_TRUE(screen->gameEndWindow);
        EXPECT_EQ(screen->moonAnim->currentState(), c.face);
        EXPECT_EQ(screen->moonMat->GetColor("_Color"), screen->darkMoonColor);
        EXPECT_FALSE(screen->redLine->activeSelf());
        EXPECT_TRUE(screen->measureIndex2ComMap.empty());
        EXPECT_NE(dynamic_cast<ModuleGameEndUk*>(world->modules().currentUIWindow.get()), nullptr);
        Pump(0.5);
        EXPECT_EQ(screen->moonAnim->currentState(), c.face);  // handled once
        // The result window lies over the screen, so it is closed before GoBack leaves the screen
        // for the next case.
        world->modules().CloseWindow(true, EModuleTransitionType::eDirectOpen);
        world->modules().GoBack();
    }
}

TEST_F(TimedStageTest, HitsBounceFlyAndFillTheEnergy) {
    OpenTimed({"C", "G", "C", "G", "C", "G", "C", "G"});
    ToClock();
    Pump(2.1);  // measure 1: its strip holds the marks of beats 4 to 7
    ASSERT_TRUE(screen->allBasicSpriteMap.count(4));
    const size_t marks = screen->allBasicSpriteMap[4].size();
    // With no marks nothing would fly, and the energy check below would prove nothing.
    ASSERT_GT(marks, 0u);
    screen->OnValidPass(4);
    EXPECT_EQ(screen->passCount, 1);
    EXPECT_EQ(screen->lastPassIndex, 4);
    EXPECT_EQ(screen->chordCountMap["C"], 1);
    Pump(1.8);  // the flies land
    // One hit is worth one share of validResultsArray, however many marks flew: with 8 entries the
    // bar would stand at 0.125.
    EXPECT_FLOAT_EQ(screen->energyBar->fillAmount(), 1.0f / float(screen->validResultsArray.size()));
    EXPECT_EQ(screen->moonAnim->currentState(), "happy");
    // A beat without marks still counts.
    screen->OnValidPass(99);
    // Eight chords end at position 11, so 99 has no marks to look up.
    EXPECT_EQ(screen->passCount, 2);
    EXPECT_EQ(screen->scorePassCount, 2);
}

}  // namespace
}  // namespace zimbrel::practicetest

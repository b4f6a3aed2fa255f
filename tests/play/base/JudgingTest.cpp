// Validation windows, cues, the calls made on the analyser and the
// fretboard, the verdict filters and the miss report.
#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "tests/play/base/Fixture.h"

namespace zimbrel::playtest {
namespace {

// Four inputs of ComputeWindow in seconds, then the window length and cue time expected from them.
struct WindowCase {
    const char* name;
    float a, toNext, unit, maxLength;
    float window, cue;
};

class WindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowTest, LengthAndCueFollowTheRule) {
    const auto& c = GetParam();
    auto t = ModuleGameBase::ComputeWindow(c.a, c.toNext, c.unit, c.maxLength);
    EXPECT_NEAR(t.window, c.window, 1e-6);
    EXPECT_NEAR(t.cue, c.cue, 1e-6);
}

// 120 bpm in 4:4: beat unit 0.5 s, default settings (T = 0.36 s).
INSTANTIATE_TEST_SUITE_P(
    Beats, WindowTest,
    ::testing::Values(WindowCase{"HalfUnitShortWindow", 0.25f, 0.25f, 0.5f, 0.5f, 0.225f, 0.225f},
                      WindowCase{"OneUnitRaisedToT", 0.5f, 0.5f, 0.5f, 0.5f, 0.36f, 0.36f},
                      WindowCase{"TwoUnitsCappedAtOneUnit", 1.0f, 2.0f, 0.5f, 0.5f, 0.5f, 0.5f},
                      WindowCase{"LastBeatIsItsOwnNext", 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f},
                      WindowCase{"JustAboveT", 0.4f, 0.4f, 0.5f, 0.5f, 0.36f, 0.36f},
                      WindowCase{"LongerMaxLength", 2.0f, 2.0f, 0.5f, 1.5f, 1.0f, 1.0f},
                      WindowCase{"ShortBeatFarFromNext", 0.25f, 3.0f, 0.5f, 0.5f, 0.225f, 0.25f}),
    [](const auto& p) { return std::string(p.param.name); });

// Builds small charts, puts the mode on a beat and compares the exact text and order of the
// recorded device calls. Verdicts are made by hand with Pass and Miss instead of coming from a
// running analyser.
class JudgingTest : public PlayBaseTest {
protected:
    // 120 bpm 4:4: lead-in beats 0..3, then the chart's beats from index 4.
    void Build(std::vector<Ref<beat>> beats) {
        // The second measure adds one closing note, so the last beat a test passes in still has a
        // beat after it.
        ASSERT_TRUE(mode->Init(Chart(120, "4:4", "1@|@2", {Measure(1, beats), Measure(2, {Note(4, "2:3")})})));
    }
    void At(int32_t index) {
        mode->currentBeatIndex = index;
        // Forgets the calls made while building, so tests see only what follows.
        devices.calls.clear();
    }
    // The defaults are an ordinary accepted pass. A score of 0 makes it an early one.
    static ResultInfo Pass(int32_t index, int32_t score = 80, float freq = 440) {
        ResultInfo r;
        r.validFlag = true;
        r.index = index;
        r.score = score;
        r.freqInfo = freq;
        return r;
    }
    // error 3 marks a miss. errFreqSize is kept equal to the length of the list, which may be
    // empty.
    static ResultInfo Miss(int32_t index, std::vector<float> freqs = {}) {
        ResultInfo r;
        r.error = 3;
        r.index = index;
        r.errFreqSize = int32_t(freqs.size());
        r.errFreq = freqs;
        return r;
    }
};

// A beat of 0.5 s gets the minimum window of 0.36 s. Note beats open the window first and then
// send the targets. The part "bad" still reaches the lights as text but adds no frequency, so two
// targets are sent for three parts.
TEST_F(JudgingTest, NoteBeatOpensItsWindowSendsTargetsAndLights) {
    Build({Note(1, "1:0@|@2:3@|@bad@|@"), Note(3, "1:3")});
    At(4);
    mode->SetValidating(true, true);
    EXPECT_EQ(devices.calls, (std::vector<std::string>{"window 1 0 0.36 0", "freq 4 [440,391] 2 [440,391] 2 2 0",
                                                       "right [1:0,2:3,bad] 1 1 0"}));
    EXPECT_TRUE(mode->isValiding);
    EXPECT_EQ(mode->lastWindowOnIndex, 4);
    EXPECT_FLOAT_EQ(mode->nextValidWindowEndTime, 0.36f);
    devices.calls.clear();
    // 0.34 s is just short of the 0.36 s window, so nothing may happen yet; the further 0.06 s
    // takes it past the end.
    Pump(0.34);
    EXPECT_TRUE(devices.calls.empty());
    Pump(0.06);
    // The window closes, then the next beat's fingering is cued.
    EXPECT_EQ(devices.calls, (std::vector<std::string>{"window 0 0 0 0", "left [1:3] 1"}));
    EXPECT_EQ(mode->lastWindowOnIndex, -1);
    EXPECT_TRUE(mode->isValiding);  // only a pass or the next window changes it
}

TEST_F(JudgingTest, NoteBeatsTakeTheChartCapo) {
    Build({Note(1, "1:0"), Note(3, "1:3")});
    mode->modeldata->capo = 2;
    At(4);
    mode->SetValidating(true, true);
    // Two semitones above the open string's 440 Hz is 493.88, which is recorded as 493.
    EXPECT_EQ(devices.calls[1], "freq 4 [493] 1 [493] 1 1 0");
}

// For a chord the same targets are sent both before and after the window opens, unlike a note
// beat, which sends them once.
TEST_F(JudgingTest, ChordBeatSendsTargetsAroundTheWindow) {
    Build({Chord(2, "C"), Note(2, "1:3")});
    At(4);
    mode->SetValidating(true, true);
    ASSERT_EQ(devices.calls.size(), 4u);
    // rfind with position 0 is a test of the beginning only; the rest of the call is left open.
    EXPECT_EQ(devices.calls[0].rfind("freq 4 [523,329,261,392] 4 [", 0), 0u) << devices.calls[0];
    EXPECT_EQ(devices.calls[1], "window 1 0 0.5 0");
    EXPECT_EQ(devices.calls[2], devices.calls[0]);
    EXPECT_EQ(devices.calls[3], "right [1:3,2:0,3:0,4:0] 2 1 0");
}

TEST_F(JudgingTest, ChordBeatWithoutNoteUsesTheChordShape) {
    // The chord has a shape but no note text, so the lights are built from the shape, string 1
    // first: {0, 1, 0, 2} becomes 1:0, 2:1, 3:0, 4:2.
    Build({Chord(2, "F", {0, 1, 0, 2}, false), Note(2)});
    At(4);
    mode->SetValidating(true, true);
    ASSERT_EQ(devices.calls.size(), 4u);
    EXPECT_EQ(devices.calls[3], "right [1:0,2:1,3:0,4:2] 2 1 0");
}

// Although the beat carries a chord name, it holds just one string. It is therefore treated as a
// note, with the window before the targets.
TEST_F(JudgingTest, SingleStringFigureIsANoteBeat) {
    Build({Note(2, "1:3", "3rd"), Note(2)});
    At(4);
    mode->SetValidating(true, true);
    EXPECT_EQ(devices.calls[0], "window 1 0 0.5 0");
    EXPECT_EQ(devices.calls[1], "freq 4 [523] 1 [523] 1 1 0");
}

TEST_F(JudgingTest, WithoutValidatingOnlyLightsAndCues) {
    Build({Chord(2, "C"), Note(2, "1:3")});
    At(4);
    // The second argument switches judging off: no window and no targets, yet the lights and the
    // later cue for the next beat still come.
    mode->SetValidating(true, false);
    EXPECT_EQ(devices.calls, (std::vector<std::string>{"right [1:3,2:0,3:0,4:0] 2 1 0"}));
    EXPECT_FALSE(mode->isValiding);
    devices.calls.clear();
    Pump(0.6);
    EXPECT_EQ(devices.calls, (std::vector<std::string>{"left [1:3] 1"}));
}

TEST_F(JudgingTest, BeatWithoutNoteArmsNothing) {
    Build({Note(2, ""), Note(2)});
    At(4);
    mode->SetValidating(true, true);
    EXPECT_TRUE(devices.calls.empty());
    // An index equal to the size is the first one out of range; it has to be ignored without a
    // call.
    At(int32_t(mode->beatsArray.size()));  // past the end
    mode->SetValidating(true, true);
    EXPECT_TRUE(devices.calls.empty());
}

TEST_F(JudgingTest, RightDataCarriesTheFollowingRests) {
    Build({Note(1, "1:0"), Rest(1), Note(2)});
    At(4);
    mode->SetValidating(true, true);
    // The first number after the list is the length in beats: 1 for the note plus 1 for the rest
    // after it.
    EXPECT_EQ(devices.calls.back(), "right [1:0] 2 1 0");
}

TEST_F(JudgingTest, PausedGameHoldsTheWindowAndTheCue) {
    Build({Note(1), Note(3, "1:3")});
    At(4);
    mode->SetValidating(true, true);
    devices.calls.clear();
    // With game time stopped, pumping for far longer than the 0.36 s window must neither close it
    // nor send the cue. Once time runs again, both calls arrive within 0.4 s.
    Engine::Get().SetTimeScale(0);
    Pump(2.0);
    EXPECT_TRUE(devices.calls.empty());
    Engine::Get().SetTimeScale(1);
    Pump(0.4);
    EXPECT_EQ(devices.calls.size(), 2u);
}

TEST_F(JudgingTest, LateCloseOfAnEarlierWindowLeavesTheNextOneOpen) {
    Build({Note(2), Note(2, "1:3")});
    At(4);
    mode->SetValidating(true, true);  // window of 0.5 s
    At(5);
    mode->SetValidating(true, true);  // opened before the first one's close
    devices.calls.clear();
    // Both beats last 1 s and have windows of 0.5 s, so both closes fall due within this time.
    // Only the one belonging to lastWindowOnIndex may reach the analyser.
    Pump(0.52);
    // Beat 4's close finds beat 5's window and leaves it; beat 5's own close follows.
    ASSERT_FALSE(devices.calls.empty());
    EXPECT_EQ(std::count(devices.calls.begin(), devices.calls.end(), "window 0 0 0 0"), 1);
}

TEST_F(JudgingTest, VerdictsReachTheModeInTwoHops) {
    Build({Note(1), Note(3)});
    At(4);
    mode->SetValidating(true, true);
    mode->OnValidCallBack(Pass(4));
    // Judging stops inside the callback itself, while the result waits for the next tick.
    // TakeBeatHits then passes the queued hit on to the mode.
    EXPECT_FALSE(mode->isValiding);
    EXPECT_FALSE(mode->validResultsArray[0].validated);  // posted, not yet run
    Tick();
    EXPECT_TRUE(mode->validResultsArray[0].validated);
    // The results start after the four lead-in beats, so beat 4 is slot 0.
    EXPECT_EQ(mode->validResultsArray[0].score, 80);
    EXPECT_EQ(mode->beatHitQueueList, (std::deque<int32_t>{4}));
    EXPECT_TRUE(mode->passes.empty());
    mode->TakeBeatHits();
    EXPECT_EQ(mode->passes, (std::vector<int32_t>{4}));
    EXPECT_TRUE(mode->beatHitQueueList.empty());
}

// One step of a verdict sequence.
struct Step {
    char kind;  // 'w' open window, 'c' close it, 'p' pass, 'm' miss, 'v' volume, 'e' early pass
    int32_t index = 0;
    std::vector<float> freqs = {};
};

// A sequence of steps and the passes and misses that must reach the mode by its end, in order.
struct FilterCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<int32_t> passes;
    std::vector<int32_t> misses;
};

class VerdictFilterTest : public JudgingTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(VerdictFilterTest, AcceptsAndDrops) {
    Build({Note(1), Note(1), Note(1), Note(1)});  // beats 4..7, then 8
    for (const auto& s : GetParam().steps) {
        switch (s.kind) {
            case 'w':
                // The window's state is set directly, so a sequence can open and close windows for
                // chosen beats without waiting for timers. Closing leaves isValiding alone, as the
                // real close does.
                mode->isValiding = true;
                mode->lastWindowOnIndex = s.index;
                break;
            case 'c': mode->lastWindowOnIndex = -1; break;
            case 'p': mode->OnValidCallBack(Pass(s.index)); break;
            case 'e': mode->OnValidCallBack(Pass(s.index, 0)); break;
            case 'm': mode->OnValidCallBack(Miss(s.index, s.freqs)); break;
            case 'v': {
                ResultInfo r;
                r.error = 2;
                mode->OnValidCallBack(r);
                break;
            }
        }
        // Both hops are completed after each step, so a step meets the full effect of the ones
        // before it.
        Tick();
        mode->TakeBeatHits();
    }
    EXPECT_EQ(mode->passes, GetParam().passes);
    EXPECT_EQ(mode->misses, GetParam().misses);
}

// Passes and misses are filtered differently. A beat's second pass is dropped, but a second miss
// for the last missed beat is reported again, giving {5, 5}; only a miss for an earlier beat is
// dropped. A miss is also ignored while its own window is open, and after a pass for that beat or
// a later one.
INSTANTIATE_TEST_SUITE_P(
    Sequences, VerdictFilterTest,
    ::testing::Values(
        FilterCase{"SecondPassForTheSameBeat", {{'w', 5}, {'p', 5}, {'w', 5}, {'p', 5}}, {5}, {}},
        FilterCase{"PassAfterAnAcceptedPassInTheWindow", {{'w', 5}, {'p', 5}, {'p', 6}}, {5}, {}},
        FilterCase{"PassWithoutAWindow", {{'p', 5}}, {}, {}},
        FilterCase{"EarlyPassIsJudgedWithoutAHit", {{'w', 5}, {'e', 5}}, {}, {}},
        FilterCase{"MissWhileItsWindowIsOpen", {{'w', 5}, {'m', 5}, {'c'}, {'m', 5}}, {}, {5}},
        FilterCase{"MissBelowTheLastMiss", {{'m', 5}, {'m', 4}, {'m', 6}}, {}, {5, 6}},
        FilterCase{"SecondMissForTheLastMissedBeat", {{'m', 5}, {'m', 5}}, {}, {5, 5}},
        FilterCase{"MissAfterAPassForTheBeat", {{'w', 5}, {'p', 5}, {'c'}, {'m', 5}, {'m', 4}}, {5}, {}},
        FilterCase{"VolumeProblemIsOnlyLogged", {{'v'}}, {}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(JudgingTest, TunerStylePassWithIndexMinusOneAndNoFrequencyIsDropped) {
    Build({Note(1), Note(3)});
    mode->isValiding = true;
    // The verdict is dropped before it changes anything: judging stays on and no pass index is
    // recorded.
    mode->OnValidCallBack(Pass(-1, 80, 0));
    EXPECT_TRUE(mode->isValiding);
    EXPECT_EQ(mode->lastPassIndex, -1);
}

TEST_F(JudgingTest, EarlyPassLogsAndStoresScoreOne) {
    Build({Note(1), Note(3)});
    LogCapture log;
    mode->isValiding = true;
    mode->OnValidCallBack(Pass(4, 0));
    Tick();
    EXPECT_TRUE(log.Contains("early!"));
    EXPECT_TRUE(mode->validResultsArray[0].validated);
    // A score of 0 is stored as 1 and the beat counts as judged, but no hit is queued.
    EXPECT_EQ(mode->validResultsArray[0].score, 1);
    EXPECT_TRUE(mode->beatHitQueueList.empty());
}

TEST_F(JudgingTest, VolumeProblemLine) {
    Build({Note(1), Note(3)});
    LogCapture log;
    ResultInfo r;
    r.error = 2;
    // The line is logged during the call itself, so no tick is needed before the check.
    mode->OnValidCallBack(r);
    EXPECT_TRUE(log.Contains("[error]Volume Problem, OnValidCallBack Result Error 2:2"));
}

TEST_F(JudgingTest, MissReportHoldsTheHeardFrequencies) {
    Build({Note(1), Note(1), Note(1), Note(1)});
    mode->OnValidCallBack(Miss(5, {100.0f, 200.5f}));
    // This miss is still reported to the mode, which is why three misses leave only two entries in
    // the data.
    mode->OnValidCallBack(Miss(6));  // no wrong frequencies: no entry
    mode->OnValidCallBack(Miss(7, {330.0f}));
    EXPECT_TRUE(mode->gameMissData.empty());  // posted
    Tick();
    EXPECT_EQ(mode->misses, (std::vector<int32_t>{5, 6, 7}));
    ASSERT_EQ(mode->gameMissData.size(), 2u);
    const std::string text = mode->GetMissDataJson();
    // Whole numbers are written without a decimal part, and each entry lists its frequencies
    // before its index.
    EXPECT_EQ(text, R"([{"freq":[100,200.5],"index":5},{"freq":[330],"index":7}])");
    auto back = json::Decode(text);
    ASSERT_TRUE(back.isArray());
    EXPECT_EQ(back.asArray()->size(), 2u);
}

TEST_F(JudgingTest, UpdateScoreIgnoresUnknownAndJudgedBeats) {
    Build({Note(1), Note(3)});
    mode->updateScore(2, 50);  // a lead-in beat: not judged
    mode->updateScore(4, 50);
    // The first score stands: the beat is already judged, so 70 is ignored and no second hit is
    // queued.
    mode->updateScore(4, 70);
    EXPECT_EQ(mode->validResultsArray[0].score, 50);
    EXPECT_EQ(mode->beatHitQueueList, (std::deque<int32_t>{4}));
}

TEST_F(JudgingTest, FirstChordLightsItsPressedStrings) {
    Build({Note(1), Chord(1, "G7", {0, 0, 0, 3}), Chord(2, "C")});
    devices.calls.clear();
    mode->SendFirstChord();
    // The search skips the note in front and stops at G7, the first chord. Of its shape {0, 0, 0,
    // 3} only string 4 is pressed, so the open strings are not listed.
    EXPECT_EQ(devices.calls, (std::vector<std::string>{"left [4:3] 1"}));
}

TEST_F(JudgingTest, FingerColours) {
    const auto& c = TestMode::FINGERCOLORS();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c.at(1), (Color{1.0f, 149 / 255.0f, 131 / 255.0f, 1.0f}));
    EXPECT_EQ(c.at(3), (Color{144 / 255.0f, 205 / 255.0f, 1.0f, 1.0f}));
    // The same address on the second call shows that one shared table is returned, not a new copy.
    EXPECT_EQ(&c, &TestMode::FINGERCOLORS());
}

TEST_F(JudgingTest, AnalyserIsStartedWithTheConfigurationAndReceiverClearedOnStop) {
    Build({Note(1), Note(3)});
    mode->currentSdata = "latency_ms=0";
    mode->StartValidate();
    // The text in currentSdata is handed to the analyser as the last part of the start call.
    EXPECT_EQ(devices.calls[0], "start 8000 2048 1 latency_ms=0");
    ASSERT_TRUE(devices.receiver);
    mode->isValiding = true;
    // Calling the receiver the way the analyser would must end up in the mode's verdict handling,
    // which records the pass at once.
    devices.receiver(Pass(4));
    EXPECT_EQ(mode->lastPassIndex, 4);
    mode->StopValidate();
    EXPECT_EQ(devices.calls.back(), "stop");
    // An empty receiver after stopping means a late verdict can no longer reach the mode.
    EXPECT_FALSE(devices.receiver);
}

}  // namespace
}  // namespace zimbrel::playtest

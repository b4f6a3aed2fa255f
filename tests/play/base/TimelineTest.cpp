// The chart timeline and the game clock.
#include <functional>
#include <map>

#include "platform/core/Log.h"
#include "tests/play/base/Fixture.h"

namespace zimbrel::playtest {
namespace {

// One chart with the timeline expected from it. The chart is a function, so it is built when the
// test runs. starts and lengths run in parallel and need the same number of entries, because the
// test walks both with one index.
struct TimelineCase {
    const char* name;
    bool leadIn;
    std::function<Ref<model>()> chart;
    std::vector<float> starts;   // every timeline beat, lead-in included
    std::vector<float> lengths;  // beat units, with the rests that follow
    // Start times in seconds. With a lead-in, key 0 is the lead-in and measure 1 has key 1;
    // without one, measure 1 has key 0.
    std::map<int32_t, float> measureStarts;
    std::map<std::string, int32_t> chordStarts;
    int errorLines = 0;
};

class TimelineTest : public PlayBaseTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(TimelineTest, BuildsStartsLengthsMeasuresAndChordStarts) {
    const auto& c = GetParam();
    mode->leadIn = c.leadIn;
    LogCapture log;
    ASSERT_TRUE(mode->Init(c.chart()));
    // The loop below indexes beatsArray by the expected count, so a different size has to stop the
    // test here.
    ASSERT_EQ(mode->beatsArray.size(), c.starts.size());
    for (size_t i = 0; i < c.starts.size(); ++i) {
        EXPECT_FLOAT_EQ(mode->beatsStartTimeMap[int32_t(i)], c.starts[i]) << "beat " << i;
        EXPECT_FLOAT_EQ(mode->beatsLengthMap[int32_t(i)], c.lengths[i]) << "beat " << i;
        // Looking a beat up by its pointer must give back its place in the timeline.
        EXPECT_EQ(mode->IndexOf(mode->beatsArray[i].get()), int32_t(i));
    }
    EXPECT_EQ(mode->measureStartTimeMap, c.measureStarts);
    // chordMaxCount holds the expected number of starts for each chord type, while chordCountMap,
    // checked next, has an entry at 0 for each of them before play begins.
    EXPECT_EQ(mode->chordMaxCount, c.chordStarts);
    for (const auto& [type, n] : c.chordStarts) EXPECT_EQ(mode->chordCountMap.at(type), 0);
    EXPECT_EQ(int(mode->chordArray.size()), int(mode->beatToChordMap.size()));
    EXPECT_EQ(log.Count("[error]"), c.errorLines);
    // One judged record per chart beat, at its start.
    for (const auto& v : mode->validResultsArray) {
        EXPECT_FLOAT_EQ(v.startTime, mode->beatsStartTimeMap[v.index]);
        EXPECT_FALSE(v.validated);
    }
}

// At 120 bpm a quarter lasts 0.5 s, so a unit is 0.5 s in 4:4 and 0.25 s in 6:8. A lead-in adds
// one measure of single units in front: six in 6:8, so measure 1 starts at 1.5. Rests get no entry
// and lengthen the beat before them: in NotePlusRest, Note(1) at 2.0 grows to 2 units and the next
// note starts at 3.0.
INSTANTIATE_TEST_SUITE_P(
    Charts, TimelineTest,
    ::testing::Values(
        TimelineCase{"SixEightAt120",
                     true,
                     [] { return Chart(120, "6:8", "1", {Measure(1, {Note(6)})}); },
                     {0, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f},
                     {1, 1, 1, 1, 1, 1, 6},
                     {{0, 0.0f}, {1, 1.5f}},
                     {}},
        TimelineCase{"NotePlusRest",
                     true,
                     [] { return Chart(120, "4:4", "1", {Measure(1, {Note(1), Rest(1), Note(2)})}); },
                     {0, 0.5f, 1, 1.5f, 2.0f, 3.0f},
                     {1, 1, 1, 1, 2, 2},
                     {{0, 0.0f}, {1, 2.0f}},
                     {}},
        TimelineCase{"LeadingRests",
                     true,
                     [] {
                         // The rest that opens measure 1 lengthens the last lead-in beat to 2
                         // units, so the first note starts at 2.5. That note takes in the rest of
                         // measure 2 as well: 3 + 2 = 5 units, up to 5.0. Measure 2 still starts
                         // at 4.0, although no beat does.
                         return Chart(120, "4:4", "1@|@2",
                                      {Measure(1, {Rest(1), Note(3)}), Measure(2, {Rest(2), Note(2)})});
                     },
                     {0, 0.5f, 1, 1.5f, 2.5f, 5.0f},
                     {1, 1, 1, 2, 5, 2},
                     {{0, 0.0f}, {1, 2.0f}, {2, 4.0f}},
                     {}},
        TimelineCase{"ChordAcrossTheBarLine",
                     true,
                     [] {
                         // Three C beats, at 3.5, 4.0 and 5.0, count as two chord starts. Each of
                         // them keeps its own entry in the timeline.
                         return Chart(120, "4:4", "1@|@2",
                                      {Measure(1, {Note(3), Chord(1, "C")}),
                                       Measure(2, {Chord(2, "C"), Chord(2, "C")})});
                     },
                     {0, 0.5f, 1, 1.5f, 2.0f, 3.5f, 4.0f, 5.0f},
                     {1, 1, 1, 1, 3, 1, 2, 2},
                     {{0, 0.0f}, {1, 2.0f}, {2, 4.0f}},
                     {{"C", 2}}},
        TimelineCase{"SingAlongWithoutLeadIn",
                     false,
                     [] {
                         // Without a lead-in there is no beat before the opening rest to lengthen.
                         // The first beat starts at 0.5, after the rest, while measure 1 still
                         // starts at 0.
                         return Chart(120, "4:4", "1@|@2", {Measure(1, {Rest(1), Note(3)}), Measure(2, {Note(4)})});
                     },
                     {0.5f, 2.0f},
                     {3, 4},
                     {{0, 0.0f}, {1, 2.0f}},
                     {}},
        TimelineCase{"MissingMeasure",
                     true,
                     [] {
                         // The unknown entry 7 costs one error line and takes up no time: measure
                         // 2 follows directly at 4.0, and Init still succeeds.
                         return Chart(120, "4:4", "1@|@7@|@2", {Measure(1, {Note(4)}), Measure(2, {Note(4)})});
                     },
                     {0, 0.5f, 1, 1.5f, 2, 4},
                     {1, 1, 1, 1, 4, 4},
                     {{0, 0.0f}, {1, 2.0f}, {2, 4.0f}},
                     {},
                     1},
        TimelineCase{"EmptyLoopPlaysStoredOrder",
                     true,
                     [] { return Chart(120, "4:4", "", {Measure(1, {Note(4)}), Measure(2, {Chord(4, "G")})}); },
                     {0, 0.5f, 1, 1.5f, 2, 4},
                     {1, 1, 1, 1, 4, 4},
                     {{0, 0.0f}, {1, 2.0f}, {2, 4.0f}},
                     {{"G", 1}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayBaseTest, TimeValuesFollowTheSignature) {
    ASSERT_TRUE(mode->Init(Chart(120, "6:8", "1", {Measure(1, {Note(6)})})));
    // A 6:8 unit is an eighth: 60 / 120 * 4 / 8 = 0.25 s. Six of them make the measure of 1.5 s,
    // and the note of 6 units lasts as long.
    EXPECT_FLOAT_EQ(mode->OneBpmTime(), 0.25f);
    EXPECT_FLOAT_EQ(mode->OneMeasureTime(), 1.5f);
    EXPECT_FLOAT_EQ(mode->BeatSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(mode->OneBeatLength(*mode->beatsArray.back()), 1.5f);
    // The chart's first measure has mesureId 0 even behind a lead-in, although its start time is
    // stored under key 1.
    EXPECT_EQ(mode->beatsArray.back()->mesureId, 0);
}

TEST_F(PlayBaseTest, MissingMeasureLogsItsNumber) {
    LogCapture log;
    ASSERT_TRUE(mode->Init(Chart(120, "4:4", "1@|@7", {Measure(1, {Note(4)})})));
    EXPECT_TRUE(log.Contains("[error]  Not Found MeasureInfo Index:7"));
}

struct RefusedCase {
    const char* name;
    std::function<Ref<model>()> chart;
};

class RefusedChartTest : public PlayBaseTest, public ::testing::WithParamInterface<RefusedCase> {};

// A refused chart must not leave a half-built timeline behind: Init returns false, logs an error,
// and the beats, judged records and measure starts are all empty.
TEST_P(RefusedChartTest, IsLoggedAndLeavesNoTimeline) {
    LogCapture log;
    EXPECT_FALSE(mode->Init(GetParam().chart()));
    EXPECT_TRUE(log.Contains("[error]"));
    EXPECT_TRUE(mode->beatsArray.empty());
    EXPECT_TRUE(mode->validResultsArray.empty());
    EXPECT_TRUE(mode->measureStartTimeMap.empty());
}

// The cases cover a tempo or signature that gives no usable beat time, a loop that names a measure
// twice, a chart without a single note, a negative length and a null chart. The OnlyRests chart is
// refused although the lead-in is switched on.
INSTANTIATE_TEST_SUITE_P(
    Charts, RefusedChartTest,
    ::testing::Values(RefusedCase{"BpmZero", [] { return Chart(0, "4:4", "1", {Measure(1, {Note(4)})}); }},
                      RefusedCase{"NoColon", [] { return Chart(120, "4", "1", {Measure(1, {Note(4)})}); }},
                      RefusedCase{"ZeroDivision", [] { return Chart(120, "4:0", "1", {Measure(1, {Note(4)})}); }},
                      RefusedCase{"NotNumbers", [] { return Chart(120, "x:4", "1", {Measure(1, {Note(4)})}); }},
                      RefusedCase{"ThreeParts", [] { return Chart(120, "4:4:4", "1", {Measure(1, {Note(4)})}); }},
                      RefusedCase{"RepeatedLoopEntry",
                                  [] { return Chart(120, "4:4", "1@|@2@|@1", {Measure(1, {Note(4)}), Measure(2, {Note(4)})}); }},
                      RefusedCase{"OnlyRests", [] { return Chart(120, "4:4", "1", {Measure(1, {Rest(4)})}); }},
                      RefusedCase{"NegativeLength", [] { return Chart(120, "4:4", "1", {Measure(1, {Note(-1)})}); }},
                      RefusedCase{"NoChart", [] { return Ref<model>(); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayBaseTest, LongFrameMovesOneBeatPerStep) {
    ASSERT_TRUE(mode->Init(Chart(120, "4:4", "1", {Measure(1, {Note(1), Note(1), Note(1), Note(1)})})));
    // The clock is now past the end of the song at 4.0 s, yet the index goes from -1 just to 1.
    mode->OnUpdate(5.0f);  // past every beat
    EXPECT_EQ(mode->currentBeatIndex, 1);
    // A step of no time still moves on by one beat, so the index catches up over the following
    // frames.
    mode->OnUpdate(0);
    EXPECT_EQ(mode->currentBeatIndex, 2);
    EXPECT_EQ(mode->currentMeasureIndex, 1);  // one measure key per step
    // Being late on the clock is not enough to end the game; the index has to pass the remaining
    // beats first.
    EXPECT_FALSE(mode->isGameEnd);
}

TEST_F(PlayBaseTest, StepPastTheLastBeatEndsTheGame) {
    ASSERT_TRUE(mode->Init(Chart(120, "4:4", "1", {Measure(1, {Note(4)})})));
    // Init leaves this flag false. It is set by hand so that the loop can see the end of the game
    // clear it.
    mode->isPlaying = true;
    int steps = 0;
    // The step limit equals 20 seconds of play and keeps the loop finite if the end is not
    // reached.
    while (mode->isPlaying && steps < 1000) {
        mode->OnUpdate(0.02f);
        ++steps;
    }
    // At the end the index equals the size, one past the last beat, so it must not be used to read
    // beatsArray any more.
    EXPECT_EQ(mode->currentBeatIndex, int32_t(mode->beatsArray.size()));
    EXPECT_FALSE(mode->isPlaying);
    EXPECT_TRUE(mode->isGameEnd);
    // Four lead-in units and a note of four units, at 0.5 s each, end at 4.0 s. The tolerance is a
    // little more than one step of 0.02 s.
    EXPECT_NEAR(mode->elapsedTime, 4.0f, 0.03f);
}

TEST_F(PlayBaseTest, ClockFollowsMeasuresAndBeatUnits) {
    ASSERT_TRUE(mode->Init(Chart(120, "4:4", "1@|@2", {Measure(1, {Note(4)}), Measure(2, {Note(4)})})));
    // Both counters stand at -1 until the clock first moves.
    EXPECT_EQ(mode->currentBeatIndex, -1);
    EXPECT_EQ(mode->currentMeasureIndex, -1);
    for (int i = 0; i < 130; ++i) mode->OnUpdate(0.02f);  // 2.6 s
    // At 2.6 s the clock is in measure 1, which runs from 2.0 to 4.0, and on beat 4, the first
    // after the four lead-in beats. It is 0.6 s into the measure, and at 0.5 s per unit that is
    // unit 1, counted from 0.
    EXPECT_EQ(mode->currentMeasureIndex, 1);
    EXPECT_EQ(mode->currentBeatIndex, 4);
    EXPECT_EQ(mode->currentBMPIndex, 1);
}

TEST_F(PlayBaseTest, MeasureCounterStaysBeforeAGapInTheKeys) {
    // Measure 3 is missing: keys 0, 1, 2 and 4; the counter stops at 2.
    ASSERT_TRUE(mode->Init(Chart(120, "4:4", "1@|@2@|@4",
                                 {Measure(1, {Note(4)}), Measure(2, {Note(4)}), Measure(4, {Note(4)})})));
    for (int i = 0; i < 350; ++i) mode->OnUpdate(0.02f);  // 7 s
    // The last measure starts at 6.0, so at 7 s the counter would have had time to reach it. It
    // waits for key 3, which does not exist.
    EXPECT_EQ(mode->currentMeasureIndex, 2);
}

TEST_F(PlayBaseTest, InitResetsTheRun) {
    auto chart = [] { return Chart(120, "4:4", "1", {Measure(1, {Note(4)})}); };
    ASSERT_TRUE(mode->Init(chart()));
    // The flags, the clock and the hit queue are all moved off their starting values, so that the
    // second Init has something to reset.
    mode->isPlaying = mode->isGameStart = mode->isPause = true;
    mode->OnUpdate(3);
    mode->beatHitQueueList.push_back(4);
    ASSERT_TRUE(mode->Init(chart()));
    EXPECT_FALSE(mode->isPlaying || mode->isGameStart || mode->isPause || mode->isGameEnd);
    EXPECT_EQ(mode->elapsedTime, 0);
    EXPECT_EQ(mode->currentBeatIndex, -1);
    EXPECT_TRUE(mode->beatHitQueueList.empty());
    // Four lead-in beats and one note. Ten would mean that the second Init had added to the first
    // timeline instead of replacing it.
    EXPECT_EQ(mode->beatsArray.size(), 5u);
}

// Needs no Init: the pause flag follows the focus even before a chart is loaded.
TEST_F(PlayBaseTest, FocusPausesAndResumes) {
    mode->OnApplicationFocus(false);
    EXPECT_TRUE(mode->isPause);
    mode->OnApplicationFocus(true);
    EXPECT_FALSE(mode->isPause);
}

}  // namespace
}  // namespace zimbrel::playtest

// The strum lesson road: the first lesson of course level 2 ("down_strum",
// four down strokes at 90 bpm; its song is its own chart, C and G strummed
// down on every beat) opened through the loading screen in the whole app, in
// process, on the wall clock. The stage buttons are tapped as they show, as
// a finger would; the real device library hears a take rendered from the
// lesson and the song through the capture file. The right take passes every
// practice stroke and ends in the result window with 3 stars; the wrong one
// (Am for C, every song chord as another) passes none and gets no star.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/TapDriver.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Narration.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "play/strum/ModuleGameStrike.h"
#include "shell/boot/AppScenes.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/support/StrumLesson.h"
#include "tests/support/WholeAppTest.h"
#include "tools/chordsynth/ChordSynth.h"
#include "tools/samplesong/SampleSong.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;
using State = ModuleGameStrike::EGameStrikeState;

constexpr int kRate = 8000;
// The lesson: four down strokes of one beat at 90 bpm, a measure of 8/3 s.
constexpr double kBpm = 90;
constexpr double kMeasure = 240.0 / kBpm;
constexpr int kStrokes = 4;

// Where the take's parts stand, seconds from the capture's first sample
// (the analyser starts when the screen has appeared; the listen button is
// tapped in the next frame). Each stage waits frame by frame, so the app
// comes a little later than the nominal times: by about half a frame per
// wait and a frame per tap. The take is played that much later.
struct Road {
    double frame = 1.0 / 42;  // the trainer's frame rate
    double Listen() const { return 1.5 * frame; }
    // Listening (3 measures, each end waiting a frame), the tap, the count
    // (four waits), then the run's first frame.
    double Run1() const { return Listen() + 3 * kMeasure + 2 * frame + 3.5 + 3 * frame; }
    // Three loops, the 2-s step, the count.
    double Run2() const { return Run1() + 3 * kMeasure + 2 * frame + 2.0 + 3.5 + 3 * frame; }
    // Three loops, the song button, the 1-s step, the count: the song clock
    // starts with the lead-in measure.
    double Song() const { return Run2() + 3 * kMeasure + 2 * frame + 1.5 * frame + 1.0 + 3.5 + 3 * frame; }
};

std::vector<float> RenderTake(bool right, const samplesong::Song& song, const Road& road) {
    samplesong::Song practice;
    practice.bpm = kBpm;
    practice.beatUnit = kMeasure / 4;
    practice.measureTime = kMeasure;
    for (double run : {road.Run1(), road.Run2()})
        for (int loop = 0; loop < 3; ++loop)
            for (int k = 0; k < kStrokes; ++k) {
                samplesong::Event e;
                e.start = run + loop * kMeasure + k * kMeasure / kStrokes;
                e.length = kMeasure / kStrokes;
                e.strum = true;
                e.down = true;
                e.chord = "C";
                e.items = {{1, 3}, {2, 0}, {3, 0}, {4, 0}};
                practice.events.push_back(e);
            }
    practice.length = road.Song();
    const auto take = right ? samplesong::Take::Right : samplesong::Take::Wrong;
    std::vector<float> pcm = samplesong::RenderPlayed(practice, kRate, 0, 11, take);
    // The song after its lead-in measure.
    std::vector<float> sung = samplesong::RenderPlayed(song, kRate, road.Song() + song.measureTime, 13, take);
    if (sung.size() > pcm.size()) pcm.resize(sung.size(), 0.0f);
    for (size_t i = 0; i < sung.size(); ++i) pcm[i] += sung[i];
    return pcm;
}

struct RoadResult {
    bool reachedResult = false;
    int run1Passes = -1, run2Passes = -1;
    int keyShare = -1, passShare = -1;
    std::vector<std::string> taps;
    std::vector<double> strokes;  // when each practice stroke's window opened
    double songClock = -1;        // when the song clock started
};

class StrumLessonRoadTest : public test::WholeAppTest {
protected:
    StrumLessonRoadTest() : WholeAppTest(VALIDMANAGER_LIBRARY) {}
    std::vector<std::string> Matching(const std::string& text) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }

    // Renders the take, boots, opens the lesson and plays the road.
    RoadResult Play(bool right) {
        RoadResult out;
        auto chart =
            ReadFile(fs::path(ZIMBREL_SOURCE_DIR) / "package/Cource/lesson_down_strum.json", size_t(1) << 20);
        EXPECT_TRUE(chart);
        samplesong::Song song;
        std::string why;
        EXPECT_TRUE(chart && samplesong::ReadSong(*chart, song, &why)) << why;
        const Road road;
        const fs::path take = data_.path() / "strum_take.wav";
        EXPECT_TRUE(chordsynth::WriteWav(take.string(), RenderTake(right, song, road), kRate));
        ::setenv("VALIDMANAGER_CAPTURE", ("file:" + take.string()).c_str(), 1);
        ::setenv("VALIDMANAGER_CAPTURE_PACE", "realtime", 1);

        RegisterAppScenes();
        Engine::Get().LoadScene(0);
        for (int i = 0; i < 600 && !Said("sign-in screen opened"); ++i) Engine::Get().Tick(0.02);
        EXPECT_TRUE(Said("sign-in screen opened"));
        if (!Zimbrel::GETINSTANCE) return out;

        // Level 2, lesson 0, as the course map opens it: through the loading screen.
        auto request = test::StrumLessonRequest(2, 0, true);
        if (!request) return out;
        auto course = std::dynamic_pointer_cast<ModuleDataGameStrikeUk>(request->moduleToLoad)->ukStrikeData;
        EXPECT_EQ(course->name.value_or(""), "down_strum");
        EXPECT_EQ(course->beats.value_or(""), "-1,-1,-1,-1");
        EXPECT_EQ(course->gtp.value_or(""), "lesson_down_strum");  // the chart the take is rendered from
        auto* mm = Zimbrel::GETINSTANCE->modulemanager;
        mm->JumpModule(request, EModuleTransitionType::eFadeInOut);

        // The stage buttons, each tapped once it shows (UIPointer::Tap).
        TapDriver taps({"btnPriviewListen", "btnStartPlay", "btnGameStart"});
        double t0 = -1;
        int lastBeat = -1;
        bool wasFinished = false, wasPlayingSong = false;
        int maxPasses = 0;
        auto& engine = Engine::Get();
        const auto started = std::chrono::steady_clock::now();
        auto now = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
        int hook = engine.AddHook(Phase::AfterLateUpdate, [&] {
            auto* s = dynamic_cast<ModuleGameStrike*>(mm->Instance(31));
            if (!s || !s->gameObject()->activeInHierarchy()) return;
            // The analyser started when the pattern strip was drawn.
            if (t0 < 0 && !s->usingStroke.empty()) t0 = now();
            if (t0 < 0) return;
            if (s->currentState == State::ePractice && s->isPlaying) {
                maxPasses = std::max(maxPasses, s->passCount);
                if (s->currentBeatIndex != lastBeat && s->currentBeatIndex >= 0) out.strokes.push_back(now() - t0);
            }
            lastBeat = s->currentBeatIndex;
            if (s->finishChord && !wasFinished) {
                out.run1Passes = maxPasses;
                maxPasses = 0;
            }
            wasFinished = s->finishChord;
            if (s->currentState == State::ePractice && s->finishChord && !s->isPlaying && out.run2Passes < 0 &&
                s->GetUIButton("btnGameStart")->gameObject()->activeSelf())
                out.run2Passes = maxPasses;
            if (s->currentState == State::eGameStart && s->isPlaying && !wasPlayingSong) out.songClock = now() - t0;
            wasPlayingSong = s->currentState == State::eGameStart && s->isPlaying;
            // Taps last: a tap acts at once.
            taps.Step();
            UIBase* result = mm->Instance(6);
            if (result && result->gameObject()->activeInHierarchy()) {
                out.reachedResult = true;
                out.keyShare = s->KeyChordShare();
                out.passShare = s->PassShare();
                engine.Quit();
            }
        });
        engine.Run(road.Song() + 40, true);
        engine.RemoveHook(hook);
        for (const auto& l : lines)
            if (l.rfind("tap ", 0) == 0) out.taps.push_back(l.substr(4));
        std::printf("road: run 1 at %.3f (app), %.3f (take); run 2 at %.3f, %.3f; song clock %.3f, %.3f\n",
                    out.strokes.size() > 0 ? out.strokes[0] : -1.0, road.Run1(),
                    out.strokes.size() > 12 ? out.strokes[12] : -1.0, road.Run2(), out.songClock, road.Song());
        return out;
    }

};

TEST_F(StrumLessonRoadTest, TheRightTakePassesEveryPracticeStrokeAndEndsWithThreeStars) {
    RoadResult r = Play(true);
    EXPECT_EQ(r.taps, (std::vector<std::string>{"btnPriviewListen", "btnStartPlay", "btnGameStart"}));
    EXPECT_EQ(r.strokes.size(), 24u);
    EXPECT_EQ(r.run1Passes, 12);
    EXPECT_EQ(r.run2Passes, 12);
    ASSERT_TRUE(r.reachedResult);
    auto window = Matching("result window: ");
    ASSERT_EQ(window.size(), 1u);
    std::printf("%s\n", window[0].c_str());
    EXPECT_NE(window[0].find("3 stars"), std::string::npos) << window[0];
    // The result window shows the song's shares.
    EXPECT_NE(window[0].find("key chord C " + std::to_string(r.keyShare) + "% (needs 60%)"), std::string::npos)
        << window[0];
    EXPECT_NE(window[0].find("passes " + std::to_string(r.passShare) + "% (needs 60%)"), std::string::npos)
        << window[0];
}

TEST_F(StrumLessonRoadTest, TheWrongTakePassesNoStrokeAndGetsNoStar) {
    RoadResult r = Play(false);
    EXPECT_EQ(r.taps.size(), 3u);
    EXPECT_EQ(r.run1Passes, 0);
    EXPECT_EQ(r.run2Passes, 0);
    ASSERT_TRUE(r.reachedResult);
    auto window = Matching("result window: ");
    ASSERT_EQ(window.size(), 1u);
    std::printf("%s\n", window[0].c_str());
    EXPECT_NE(window[0].find("0 stars"), std::string::npos) << window[0];
}

}  // namespace
}  // namespace zimbrel

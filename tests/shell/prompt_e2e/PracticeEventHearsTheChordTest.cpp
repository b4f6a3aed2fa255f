// A lesson video's practice event judged by the real analyser, listening to
// a take rendered by the project's synthesiser (read from a WAV file in real
// time), on the engine's real clock: four strums of the chord end an event
// that wants three; four strums of a chord that shares no tone with it do not.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "device/plugins/JQZimbrelAudio.h"
#include "device/plugins/NativeLibrary.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/video/VirtualVideoPlayer.h"
#include "play/music/CourseVideoDevices.h"
#include "shell/config/Config.h"
#include "shell/prompt/PromptManager.h"
#include "tests/fakes/play/RecordingDevices.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "tests/support/LibraryAnalyser.h"
#include "tests/support/TestSupport.h"
#include "tools/chordsynth/ChordSynth.h"

namespace zimbrel {
namespace {

// The chord list's record of a synthesiser chord (its frets are G, C, E, A;
// the list's are string 1, the A string, first).
Ref<chorddata> ListChord(const char* name) {
    const chordsynth::Chord* c = chordsynth::FindChord(name);
    auto d = std::make_shared<chorddata>();
    d->chordType = std::string(name);
    d->defaultStrings = std::vector<int32_t>{c->frets[3], c->frets[2], c->frets[1], c->frets[0]};
    return d;
}

class PracticeEventHearsTheChordTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PromptWorld>();
        pm = std::make_unique<PromptManager>(world->modules.get());
        ASSERT_NE(pm->promptUI.get(), nullptr);
        Engine::Get().Pump(0.5);
        test::PromptWorld::AddRemoteVideo("lesson", VirtualVideoPlayer::Media{.frameCount = 600, .frameRate = 25});
        Config::allSimpleChord = {ListChord("C"), ListChord("D")};
        library.Open(VALIDMANAGER_LIBRARY, &lights);
        WindowPrompt::courseDevices = std::make_shared<CourseVideoDevices>();
    }
    void TearDown() override {
        WindowPrompt::courseDevices = nullptr;
        library.Close();
        Config::allSimpleChord.clear();
        pm.reset();
        world.reset();
        EngineTest::TearDown();
    }
    // Four down strums of `played`, one a second from 0.5 s, for the capture.
    void Listen(const char* played) {
        chordsynth::Renderer r(8000, 7);
        std::vector<float> pcm(8000 * 6, 0.0f);
        chordsynth::StrumOptions o;
        o.detuneCents = 10;
        for (int i = 0; i < 4; ++i) r.Strum(pcm, 4000 + int64_t(i) * 8000, *chordsynth::FindChord(played), o);
        r.Noise(pcm, 0.002);
        const std::string path = (dir.path() / "take.wav").string();
        ASSERT_TRUE(chordsynth::WriteWav(path, pcm, 8000));
        ::setenv("VALIDMANAGER_CAPTURE", ("file:" + path).c_str(), 1);
    }
    // Runs frames on the real clock until the event ends or `seconds` pass.
    void Run(double seconds) {
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        const auto giveUp = last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
        bool started = false;
        while (clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            auto now = clock::now();
            Engine::Get().Tick(std::chrono::duration<double>(now - last).count());
            last = now;
            WindowPrompt* w = pm->promptUI.get();
            if (w->activeEvent) started = true;
            else if (started) break;
        }
    }
    VirtualVideoPlayer* Player() {
        return dynamic_cast<VirtualVideoPlayer*>(world->nodes->FindVideoPlayer(pm->promptUI.get()->currentVideo));
    }
    Ref<videoCourseData> Lesson() {
        auto e = std::make_shared<videoEvent>();
        e->eventTime = 0;
        e->eventType = 2;
        e->eventData = std::string("C");
        e->numparam1 = 3;
        auto d = std::make_shared<videoCourseData>();
        d->videoName = std::string("lesson");
        d->videoEvents = std::vector<Ref<videoEvent>>{e};
        return d;
    }

    test::TempDir dir;
    std::unique_ptr<test::PromptWorld> world;
    std::unique_ptr<PromptManager> pm;
    test::LibraryAnalyser library;
    test::RecordingDevices lights;
};

TEST_F(PracticeEventHearsTheChordTest, ThreeStrumsOfTheChordEndTheEventAndTheVideoResumes) {
    Listen("C");
    LogCapture log;
    pm->PlayCourseVideo(Lesson(), nullptr);
    Run(8.0);
    WindowPrompt* w = pm->promptUI.get();
    EXPECT_EQ(w->activeEvent, nullptr);
    EXPECT_TRUE(log.Contains("3:3"));
    EXPECT_FALSE(w->IsShown("ChordNode"));
    Engine::Get().Tick(0.02);
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(Player()->isPlaying());
}

TEST_F(PracticeEventHearsTheChordTest, AChordWithNoToneInCommonDoesNotEndIt) {
    Listen("D");  // D, F sharp, A against C, E, G
    LogCapture log;
    pm->PlayCourseVideo(Lesson(), nullptr);
    Run(6.0);
    WindowPrompt* w = pm->promptUI.get();
    EXPECT_NE(w->activeEvent, nullptr);
    EXPECT_FALSE(log.Contains("1:3"));
    ASSERT_NE(Player(), nullptr);
    EXPECT_FALSE(Player()->isPlaying());
}

}  // namespace
}  // namespace zimbrel

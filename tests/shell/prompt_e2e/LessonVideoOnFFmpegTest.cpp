// A lesson video decoded by the FFmpeg player (a small MP4 from the video
// tests' writer, stored where the panel finds local videos), on the engine's
// real clock: its events start at the frames of their times.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/video/FFmpegVideoPlayer.h"
#include "platform/video/VideoPlayer.h"
#include "play/music/CourseVideoDevices.h"
#include "shell/config/Config.h"
#include "shell/prompt/PromptManager.h"
#include "tests/fakes/play/RecordingDevices.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "tests/platform/video/Mp4Writer.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

Ref<videoEvent> Ev(float time, int32_t type, const char* chord) {
    auto e = std::make_shared<videoEvent>();
    e->eventTime = time;
    e->eventType = type;
    e->eventData = std::string(chord);
    return e;
}

class LessonVideoOnFFmpegTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PromptWorld>();
        VideoPlayer::SetFactory([] { return std::make_unique<FFmpegVideoPlayer>(); });
        pm = std::make_unique<PromptManager>(world->modules.get());
        ASSERT_NE(pm->promptUI.get(), nullptr);
        Engine::Get().Pump(0.5);
        PlayDevices::Bind(&dev, &dev);
        WindowPrompt::courseDevices = std::make_shared<CourseVideoDevices>();
        auto c = std::make_shared<chorddata>();
        c->chordType = std::string("C");
        c->defaultStrings = std::vector<int32_t>{3, 0, 0, 0};
        Config::allSimpleChord = {c};
        const auto path = Paths::Data() / "Video" / "lesson.mp4";
        std::filesystem::create_directories(path.parent_path());
        std::string err;
        ASSERT_TRUE(test::WriteTestMp4(path.string(), test::Mp4Spec{.frames = 40, .fps = 10, .gop = 5}, &err)) << err;
    }
    void TearDown() override {
        WindowPrompt::courseDevices = nullptr;
        PlayDevices::Bind(nullptr, nullptr);
        Config::allSimpleChord.clear();
        pm.reset();
        world.reset();
        EngineTest::TearDown();
    }

    test::RecordingDevices dev;
    std::unique_ptr<test::PromptWorld> world;
    std::unique_ptr<PromptManager> pm;
};

TEST_F(LessonVideoOnFFmpegTest, EventsStartAtTheFramesOfTheirTimes) {
    auto d = std::make_shared<videoCourseData>();
    d->videoName = std::string("lesson");
    d->videoEvents = std::vector<Ref<videoEvent>>{Ev(1, 1, "C"), Ev(2, 3, "")};
    pm->PlayCourseVideo(d, nullptr);
    WindowPrompt* w = pm->promptUI.get();

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    const auto giveUp = last + std::chrono::seconds(6);
    int64_t litAt = -1;
    IVideoPlayer* p = nullptr;
    while (clock::now() < giveUp && !w->activeEvent) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        auto now = clock::now();
        Engine::Get().Tick(std::chrono::duration<double>(now - last).count());
        last = now;
        p = world->nodes->FindVideoPlayer("lesson");
        if (p && litAt < 0 && !dev.calls.empty()) litAt = p->frame();
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(dev.calls, std::vector<std::string>{"left [1:3] 1"});
    // The light goes out on the first frame of second 1 (frame 10), at most
    // a frame later when the check ran before that frame's step.
    EXPECT_GE(litAt, 10);
    EXPECT_LE(litAt, 11);
    // The pause event stops the video at the first frame of second 2.
    ASSERT_NE(w->activeEvent, nullptr);
    EXPECT_EQ(w->activeEvent->eventType, 3);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_GE(p->frame(), 20);
    EXPECT_LE(p->frame(), 21);
}

}  // namespace
}  // namespace zimbrel

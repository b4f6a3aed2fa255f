// The virtual player: the same contract on the engine's clock, frame by frame.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VirtualVideoPlayer.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// Drives a VideoPlayer component with virtual media and records its events as text in log_, so
// tests can compare both which events came and their order.
class VirtualPlayerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        VirtualVideoPlayer::ClearMedia();
        // Ten frames at 10 fps last 1 s, so the default Tick of 0.1 s is worth one frame.
        VirtualVideoPlayer::AddMedia("clip", {.frameCount = 10, .frameRate = 10, .width = 8, .height = 4});
        // Set before AddComponent, because the component below is created without a player of its
        // own and takes one from the factory.
        VideoPlayer::SetFactory([] { return std::make_unique<VirtualVideoPlayer>(); });
        auto go = GameObject::Create("video");
        vp_ = go->AddComponent<VideoPlayer>();
        p_ = &vp_->player();
        p_->prepareCompleted.Add([this](IVideoPlayer&) { log_.push_back("prepared"); });
        p_->seekCompleted.Add([this](IVideoPlayer& p) { log_.push_back("seek " + std::to_string(p.frame())); });
        p_->started.Add([this](IVideoPlayer&) { log_.push_back("started"); });
        p_->loopPointReached.Add([this](IVideoPlayer&) { log_.push_back("end"); });
        p_->errorReceived.Add([this](IVideoPlayer&, const std::string& e) { log_.push_back("error " + e); });
    }
    void TearDown() override {
        // The factory and the media list are static, so they are cleared to keep them out of later
        // tests.
        VideoPlayer::SetFactory(nullptr);
        VirtualVideoPlayer::ClearMedia();
        EngineTest::TearDown();
    }
    // Reads the frame number back from the picture: red holds the low byte and green the high
    // byte. Frame 300 would be red 44 and green 1, as 44 + 256 = 300. Adding 0.5 rounds the scaled
    // colour to the nearest whole number.
    static int FrameOnTexture(const IVideoPlayer& p) {
        auto c = p.targetTexture()->GetPixel(0, 0);
        return int(c.r * 255 + 0.5f) + 256 * int(c.g * 255 + 0.5f);
    }
    void Tick(double dt = 0.1) { Engine::Get().Tick(dt); }

    VideoPlayer* vp_ = nullptr;
    IVideoPlayer* p_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(VirtualPlayerTest, FactoryMakesTheVirtualPlayer) {
    EXPECT_NE(dynamic_cast<VirtualVideoPlayer*>(p_), nullptr);
}

TEST_F(VirtualPlayerTest, StartHandlerOnPrepareAndSeekResumesPlayback) {
    // The pattern of callers that start playback themselves once ready.
    auto start = [](IVideoPlayer& p) { p.Play(); };
    p_->prepareCompleted.Add(start);
    p_->seekCompleted.Add(start);
    p_->SetUrl("clip");
    p_->Prepare();
    EXPECT_FALSE(p_->isPrepared());
    Tick();
    EXPECT_TRUE(p_->isPrepared());
    EXPECT_TRUE(p_->isPlaying());
    EXPECT_EQ(p_->frameCount(), 10u);
    EXPECT_EQ(p_->length(), 1.0);
    Tick(0.1);  // started; the clock runs from here
    Tick(0.2);
    // The two ticks add up to 0.3 s, which at 10 fps is frame 3; the texture must show the same
    // frame.
    EXPECT_EQ(p_->frame(), 3);
    EXPECT_EQ(FrameOnTexture(*p_), 3);
    // Pause, seek to a share of the length, prepare again: the seek's
    // handler resumes.
    p_->Pause();
    // 10 / 10 * 0.5 is 0.5 s, hence frame 5.
    p_->SetTime(double(p_->frameCount()) / p_->frameRate() * 0.5);
    p_->Prepare();
    Tick();
    EXPECT_EQ(p_->frame(), 5);
    EXPECT_TRUE(p_->isPlaying());
    // The second "prepared" comes before "seek 5". No second "started" has arrived by the end of
    // this tick, although the player already reports that it is playing.
    EXPECT_EQ(log_, (std::vector<std::string>{"prepared", "started", "prepared", "seek 5"}));
}

TEST_F(VirtualPlayerTest, EndsOnceOrLoops) {
    struct Case {
        bool loop;
        bool playingAfter;
        int ends;
    };
    // 32 ticks are 3.2 s: three full passes of the 1 s clip with a little left for preparing.
    // Without looping the end is reported once and playback stops.
    for (const Case c : {Case{false, false, 1}, Case{true, true, 3}}) {
        log_.clear();
        p_->Stop();
        p_->SetUrl("clip");
        p_->SetLooping(c.loop);
        p_->Play();
        for (int i = 0; i < 32; ++i) Tick();
        EXPECT_EQ(p_->isPlaying(), c.playingAfter);
        EXPECT_EQ(std::count(log_.begin(), log_.end(), "end"), c.ends) << c.loop;
    }
}

TEST_F(VirtualPlayerTest, RestartAfterTheEndRewinds) {
    p_->SetUrl("clip");
    p_->Play();
    // 13 ticks cover preparing and the whole second of the clip; the last frame then stays
    // current.
    for (int i = 0; i < 13; ++i) Tick();
    ASSERT_FALSE(p_->isPlaying());
    EXPECT_EQ(p_->frame(), 9);
    p_->SetFrame(0);
    p_->Play();
    // The first tick after the restart shows frame 0 without moving the clock, so the time is
    // still exactly 0.
    Tick();
    EXPECT_EQ(p_->frame(), 0);
    EXPECT_EQ(p_->time(), 0.0);
}

TEST_F(VirtualPlayerTest, UnknownMediaIsAnError) {
    LogCapture log;
    p_->SetUrl("nothing");
    p_->Play();
    Tick();
    // The error is the only event: neither "prepared" nor "started" may appear for media that
    // cannot be opened.
    EXPECT_EQ(log_, (std::vector<std::string>{"error cannot open: nothing"}));
    EXPECT_FALSE(p_->isPrepared());
    EXPECT_TRUE(log.Contains("[error] Video error"));
}

TEST_F(VirtualPlayerTest, SoundFollowsTheClock) {
    VirtualVideoPlayer::AddMedia("tone", {.frameCount = 10, .frameRate = 10, .hasAudio = true});
    int64_t frames = 0;
    p_->SetAudioSink([&](const VideoAudioChunk& c) { frames += c.frames; });
    p_->SetUrl("tone");
    p_->Play();
    for (int i = 0; i < 20; ++i) Tick();
    // One second of media gives 44100 sample frames. The 20 ticks cover 2 s, so sound delivered
    // past the end would push the count too high.
    EXPECT_EQ(frames, 44100);
}

}  // namespace
}  // namespace zimbrel

// A video's sound through the audio engine (null device on the engine clock).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"
#include "platform/video/FFmpegVideoPlayer.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VirtualVideoPlayer.h"
#include "tests/platform/video/Mp4Writer.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class VideoSoundTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioListener::pause = false;
        AudioListener::volume = 1.0f;
        AudioSettings::Reset(AudioConfiguration{});
        VirtualVideoPlayer::ClearMedia();
    }
    void TearDown() override {
        VirtualVideoPlayer::ClearMedia();
        EngineTest::TearDown();
    }
    VideoPlayer* Make(std::unique_ptr<IVideoPlayer> p) {
        auto go = GameObject::Create("video");
        auto* src = go->AddComponent<AudioSource>();
        src->playOnAwake = false;
        auto* vp = go->AddComponent<VideoPlayer>(std::move(p));
        vp->SetAudioOutput(src);
        return vp;
    }
    // Left channel of the capture, one value per frame.
    static std::vector<float> Left(const std::vector<float>& stereo) {
        std::vector<float> l(stereo.size() / 2);
        for (size_t i = 0; i < l.size(); ++i) l[i] = stereo[i * 2];
        return l;
    }
};

TEST_F(VideoSoundTest, SoundPlaysInStepWithTheVirtualClock) {
    VirtualVideoPlayer::AddMedia("tone", {.frameCount = 50, .frameRate = 50, .hasAudio = true, .audioValue = 0.25f});
    auto* vp = Make(std::make_unique<VirtualVideoPlayer>());
    vp->player().SetUrl("tone");
    AudioSystem::Get().StartCapture(44100 * 3);
    vp->player().Play();
    Engine::Get().Pump(0.5);
    // Paused for a while: silence, and the sound goes on where it stopped.
    vp->player().Pause();
    Engine::Get().Pump(0.3);
    vp->player().Play();
    Engine::Get().Pump(1.0);
    auto left = Left(AudioSystem::Get().TakeCapture());
    ASSERT_GE(left.size(), size_t(44100 * 1.7));
    auto countNear = [&](size_t from, size_t to, float v) {
        size_t n = 0;
        for (size_t i = from; i < to && i < left.size(); ++i) n += std::fabs(left[i] - v) < 1e-3f;
        return n;
    };
    const size_t f = 882;  // one frame of 0.02 s
    // Frame 1 prepares; the sound then runs for the first 0.48 s of playing.
    EXPECT_EQ(countNear(2 * f, 25 * f, 0.25f), 23 * f);
    EXPECT_EQ(countNear(26 * f, 40 * f, 0.0f), 14 * f);  // paused
    EXPECT_EQ(countNear(42 * f, 65 * f, 0.25f), 23 * f);
    // After the end the source is paused: silence.
    EXPECT_EQ(countNear(70 * f, 90 * f, 0.0f), 20 * f);
    EXPECT_FALSE(vp->audioOutput()->isPlaying());
}

TEST_F(VideoSoundTest, DecodedSoundReachesTheOutput) {
    test::TempDir dir;
    std::string path = (dir / "tone.mp4").string();
    std::string err;
    ASSERT_TRUE(test::WriteTestMp4(path, {.frames = 10, .fps = 10, .audio = true}, &err)) << err;
    auto* vp = Make(std::make_unique<FFmpegVideoPlayer>());
    int ended = 0;
    vp->player().loopPointReached.Add([&](IVideoPlayer&) { ++ended; });
    vp->player().SetUrl(path);
    AudioSystem::Get().StartCapture(44100 * 30);
    vp->player().Play();
    for (int i = 0; i < 20000 && !ended; ++i) {
        Engine::Get().Tick(0.02);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(ended, 1);
    auto left = Left(AudioSystem::Get().TakeCapture());
    float peak = 0;
    size_t loud = 0;
    for (float v : left) {
        peak = std::max(peak, std::fabs(v));
        loud += std::fabs(v) > 0.05f;
    }
    EXPECT_GT(peak, 0.3f);
    // Most of the second of sound was heard.
    EXPECT_GT(loud, size_t(44100 * 0.5));
}

}  // namespace
}  // namespace zimbrel

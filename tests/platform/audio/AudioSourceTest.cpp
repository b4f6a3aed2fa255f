/*
 * Plays generated clips through sources and checks positions, levels and cleanup against the
 * engine clock. Pumping the engine renders audio for the same span of time, so positions can be
 * worked out as seconds times the clip's rate. Levels come from captures of the final output or
 * from a source's own tap. The last tests switch to the SDL device through the settings and the
 * environment, which must be in place before the output is reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "tests/fakes/audio/AudioTestKit.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class AudioSourceTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // Pause and volume are static and shared by all listeners, so a value left by one test
        // would silence or scale the next.
        AudioListener::pause = false;
        AudioListener::volume = 1.0f;
        AudioSettings::Reset(AudioConfiguration{});
    }
    // The source starts on an explicit Play only. The local handle ends with this function, so the
    // returned pointer relies on the engine keeping the object alive.
    AudioSource* NewSource(AudioClipPtr clip) {
        auto go = GameObject::Create("src");
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->SetClip(std::move(clip));
        return s;
    }
};

TEST_F(AudioSourceTest, NullDeviceRendersTheEngineClockExactly) {
    auto* s = NewSource(test::SineClip("a", 440, 5));
    s->Play();
    Engine::Get().Pump(1.0, 0.02);
    EXPECT_EQ(s->timeSamples(), 44100);
    EXPECT_EQ(AudioSystem::Get().framesRendered(), 44100);
    // Frames of odd length still add up to the clock.
    for (int i = 0; i < 7; ++i) Engine::Get().Tick(1.0 / 60);
    // 7/60 s is 5145 frames, which gives 49245 in total; rounding takes out the floating-point
    // error of the product.
    EXPECT_EQ(s->timeSamples(), 44100 + std::llround(7.0 / 60 * 44100));
    EXPECT_STREQ(AudioSystem::Get().deviceName(), "null");
}

TEST_F(AudioSourceTest, TimeScaleDoesNotHoldAudio) {
    auto* s = NewSource(test::SineClip("a", 440, 5));
    s->Play();
    // A time scale of 0 halts scaled game time, yet the half second pumped still plays 22050
    // frames.
    Engine::Get().SetTimeScale(0);
    Engine::Get().Pump(0.5);
    EXPECT_EQ(s->timeSamples(), 22050);
}

TEST_F(AudioSourceTest, PitchIsThePlaybackRate) {
    struct Case {
        float pitch;
        int64_t after1s;
    } cases[] = {{1.0f, 44100}, {2.0f, 88200}, {0.5f, 22050}, {1.3f, 57330}};
    for (auto c : cases) {
        auto* s = NewSource(test::SineClip("a", 440, 5));
        s->pitch = c.pitch;
        s->Play();
        Engine::Get().Pump(1.0);
        // The position counts clip frames consumed, so it grows with pitch: 1.3 * 44100 = 57330.
        // One frame of tolerance covers fractional stepping.
        EXPECT_NEAR(double(s->timeSamples()), double(c.after1s), 1.0) << c.pitch;
        s->Stop();
    }
}

TEST_F(AudioSourceTest, ClipRateIsResampled) {
    auto* s = NewSource(test::SineClip("a", 440, 5, 22050));
    s->Play();
    Engine::Get().Pump(1.0);
    // The position is in the clip's own frames: one second uses 22050 of them, while the output
    // renders 44100.
    EXPECT_EQ(s->timeSamples(), 22050);
    EXPECT_FLOAT_EQ(s->time(), 1.0f);
}

TEST_F(AudioSourceTest, EndOfClipStopsAndRewindsUnlessLooping) {
    auto* once = NewSource(test::SineClip("a", 440, 0.5f));
    auto* looped = NewSource(test::SineClip("b", 440, 0.5f));
    looped->loop = true;
    once->Play();
    looped->Play();
    Engine::Get().Pump(0.8);
    EXPECT_FALSE(once->isPlaying());
    // A clip that ran to its end is rewound to 0, not left at its last frame.
    EXPECT_EQ(once->timeSamples(), 0);
    EXPECT_TRUE(looped->isPlaying());
    // 0.8 s into a 0.5 s loop is 0.3 s into the second pass, frame 13230.
    EXPECT_EQ(looped->timeSamples(), std::llround(0.3 * 44100));
}

TEST_F(AudioSourceTest, PauseKeepsThePositionAndPlayContinues) {
    auto* s = NewSource(test::SineClip("a", 440, 5));
    s->Play();
    Engine::Get().Pump(0.5);
    s->Pause();
    Engine::Get().Pump(0.5);
    // The half second pumped while paused adds nothing.
    EXPECT_EQ(s->timeSamples(), 22050);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    Engine::Get().Pump(0.5);
    EXPECT_EQ(s->timeSamples(), 44100);
    s->Stop();
    // Stop rewinds, where Pause keeps the position.
    EXPECT_EQ(s->timeSamples(), 0);
}

TEST_F(AudioSourceTest, PositionSettersClampAndNeedAClip) {
    auto* s = NewSource(test::SineClip("a", 440, 2));
    s->SetTime(10);
    // The clip is 2 s long, so times past it clamp to the end and negative ones to 0.
    EXPECT_FLOAT_EQ(s->time(), 2.0f);
    s->SetTime(-1);
    EXPECT_EQ(s->timeSamples(), 0);
    s->SetTimeSamples(12345);
    EXPECT_EQ(s->timeSamples(), 12345);
    EXPECT_FLOAT_EQ(s->time(), 12345.0f / 44100);
    s->SetTimeSamples(1 << 30);
    // The same clamp in frames: 2 * 44100 = 88200.
    EXPECT_EQ(s->timeSamples(), 88200);
    s->SetClip(nullptr);
    // Without a clip there is no length to clamp to, so the setter has no effect and both
    // positions read 0.
    s->SetTime(1);
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(s->timeSamples(), 0);
}

TEST_F(AudioSourceTest, SourceTapHoldsItsLatestOutput) {
    auto* s = NewSource(test::RampClip("r", 44100));
    s->volume = 0.5f;
    s->Play();
    Engine::Get().Pump(0.1);
    std::vector<float> out(20);
    s->GetOutputData(out, 1);
    int64_t last = s->timeSamples() - 1;  // the frame mixed last
    // The ramp's frame n holds n / 1e6, so each value tells which frame it came from. The tap is
    // ordered oldest first: after 4410 frames, out[19] is frame 4409 and out[0] is frame 4390,
    // both halved by the volume.
    for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(out[size_t(i)], 0.5f * float(last - 19 + i) / 1e6f);
}

TEST_F(AudioSourceTest, OneShotAtPointCleansUpAfterItself) {
    AudioSource::PlayClipAtPoint(test::SineClip("a", 440, 0.2f), Vec3{});
    ASSERT_NE(Engine::Get().Find("One shot audio"), nullptr);
    AudioSystem::Get().StartCapture(4410);
    Engine::Get().Pump(0.1);
    EXPECT_GT(test::Rms(test::Channel(AudioSystem::Get().TakeCapture(), 0)), 0.3f);
    // 0.4 s have now passed, well beyond the 0.2 s clip, so the temporary object must be gone.
    Engine::Get().Pump(0.3);
    EXPECT_EQ(Engine::Get().Find("One shot audio"), nullptr);
}

TEST_F(AudioSourceTest, PlayOneShotOverlaysWithoutMovingTheClip) {
    auto* s = NewSource(nullptr);
    s->PlayOneShot(test::SineClip("a", 440, 0.2f), 0.5f);
    s->PlayOneShot(test::SineClip("b", 440, 0.2f), 0.5f);
    AudioSystem::Get().StartCapture(4410);
    Engine::Get().Pump(0.1);
    auto cap = test::Channel(AudioSystem::Get().TakeCapture(), 0);
    EXPECT_NEAR(test::Rms(cap), 0.5 / std::sqrt(2.0), 0.01);  // two sines at 0.25 each
    // One-shots don't count as playing; that state belongs to the source's own clip, and here
    // there is none.
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ListenerMuteAndVolume) {
    auto cam = GameObject::Create("Camera");
    auto* listener = cam->AddComponent<AudioListener>();
    auto* s = NewSource(test::SineClip("a", 440, 5));
    s->loop = true;
    s->Play();
    // Captures the next 0.05 s (2205 frames at 44100 Hz), so each call measures the listener state
    // set just before it.
    auto level = [] {
        AudioSystem::Get().StartCapture(2205);
        Engine::Get().Pump(0.05);
        return test::Rms(test::Channel(AudioSystem::Get().TakeCapture(), 0));
    };
    EXPECT_NEAR(level(), 0.5 / std::sqrt(2.0), 0.01);
    listener->SetEnabled(false);
    EXPECT_EQ(level(), 0.0f);
    listener->SetEnabled(true);
    AudioListener::pause = true;
    EXPECT_EQ(level(), 0.0f);
    AudioListener::pause = false;
    AudioListener::volume = 0.5f;
    // Half the listener volume halves the level, from about 0.354 to 0.177.
    EXPECT_NEAR(level(), 0.25 / std::sqrt(2.0), 0.01);
    // The source's own tap is taken before the listener.
    std::vector<float> out(64);
    listener->SetEnabled(false);
    Engine::Get().Pump(0.05);
    s->GetOutputData(out, 0);
    EXPECT_GT(test::Rms(out), 0.1f);
}

TEST_F(AudioSourceTest, OutputResetAppliesOrRefuses) {
    AudioConfiguration c = AudioSettings::GetConfiguration();
    EXPECT_EQ(c.sampleRate, 44100);
    EXPECT_EQ(c.dspBufferSize, 1024);
    EXPECT_EQ(c.speakerMode, AudioSpeakerMode::Stereo);
    c.sampleRate = 48000;
    c.dspBufferSize = 512;
    ASSERT_TRUE(AudioSettings::Reset(c));
    auto* s = NewSource(test::SineClip("a", 440, 5));
    s->Play();
    Engine::Get().Pump(1.0);
    // Output frames follow the new device rate, while the clip position below still follows the
    // clip's rate.
    EXPECT_EQ(AudioSystem::Get().framesRendered(), 48000);
    EXPECT_EQ(s->timeSamples(), 44100);  // still one second of the clip
    LogCapture log;
    c.sampleRate = 0;
    EXPECT_FALSE(AudioSettings::Reset(c));
    EXPECT_TRUE(log.Contains("[error] audio: refused output configuration"));
    // A refused configuration leaves the earlier one in force.
    EXPECT_EQ(AudioSettings::outputSampleRate(), 48000);
}

TEST_F(AudioSourceTest, SdlWithoutASoundCardFallsBackAndLogsOnce) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Settings::Set("audio.device", "sdl");
    LogCapture log;
    AudioSettings::Reset(AudioConfiguration{});
    AudioSettings::Reset(AudioConfiguration{});
    EXPECT_STREQ(AudioSystem::Get().deviceName(), "null");
    // Both resets fail to open the device, but the message isn't repeated.
    EXPECT_EQ(log.Count("audio: no sound device"), 1);
    auto* s = NewSource(test::SineClip("a", 440, 5));
    s->Play();
    Engine::Get().Pump(0.5);
    // The fallback device keeps time, so playback advances as usual.
    EXPECT_EQ(s->timeSamples(), 22050);
    // Settings outlive the test, so the device choice is cleared for those that follow.
    Settings::Clear("audio.device");
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace zimbrel

namespace zimbrel {
namespace {

TEST_F(AudioSourceTest, SdlDeviceQueuesAFewBuffersAhead) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Settings::Set("audio.device", "sdl");
    LogCapture log;
    ASSERT_TRUE(AudioSettings::Reset(AudioConfiguration{}));
    // An SDL build may lack the dummy driver; the output then isn't SDL and there is no queue to
    // check.
    if (std::string(AudioSystem::Get().deviceName()) != "sdl") GTEST_SKIP() << "no SDL dummy audio driver";
    auto* s = NewSource(test::SineClip("a", 440, 5));
    s->Play();
    // 0.02 s alone would need only 882 frames; the rest of the position comes from filling the
    // queue ahead.
    Engine::Get().Tick(0.02);
    // Three device buffers are queued at once; later frames top the queue up.
    EXPECT_GE(s->timeSamples(), 3 * 1024);
    // At most one more 1024-frame buffer may have been mixed on top of the three.
    EXPECT_LE(s->timeSamples(), 4 * 1024);
    EXPECT_FALSE(log.Contains("no sound device"));
    Settings::Clear("audio.device");
    // Reset after the setting is cleared, so that the default device is the one opened again.
    AudioSettings::Reset(AudioConfiguration{});
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace zimbrel

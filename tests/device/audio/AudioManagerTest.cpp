/*
 * Drives an AudioManager by hand-stepped engine time and checks its pool slots, backing tracks,
 * volumes, sample positions and rendered output after each step. The fixture serves synthesized
 * clips from maps and calls back before the load returns, so a play call has claimed its slot by
 * the next line. The manager is built by the first M() call, so bindings and switches its
 * construction should see must be set before that. Clip lengths are known, so each release can be
 * placed in time by adding up the pumped seconds. The later tests replace these bindings with the
 * default ones, then with a resource manager whose loads need real waiting.
 */
#include <gtest/gtest.h>

#include <map>

#include "device/audio/AudioBindings.h"
#include "device/audio/AudioManager.h"
#include "device/audio/AudioRender.h"
#include "device/audio/AudioWave.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "shell/config/Config.h"
#include "shell/config/Language.h"
#include "shell/config/UserDataUk.h"
#include "shell/root/Zimbrel.h"
#include "tests/fakes/audio/AudioTestKit.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// gtest builds a new fixture for each test, so the maps, request logs and manager start empty.
// What lives in statics is put back by SetUp and TearDown instead.
class AudioManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        PlayerPrefs::Reopen();
        AudioSettings::Reset(AudioConfiguration{});
        AudioListener::pause = false;
        AudioListener::volume = 1.0f;
        Zimbrel::ISPUBLISH = true;
        AudioBindings::Reset();
        auto& b = AudioBindings::Get();
        // An unknown name or a type other than Audio delivers null, which is how the tests reach
        // the missing-sound path. The name is logged before the lookup, so requests also shows
        // failed loads and the name after any translation.
        b.loadClip = [this](const std::string& n, AudioResType t, AudioBindings::ClipCallback cb) {
            requests.push_back(n);
            auto it = clips.find(n);
            cb(it == clips.end() || t != AudioResType::Audio ? nullptr : it->second);
        };
        // The lookup ignores the type and only records it, so a test can tell which kind of
        // backing track was asked for.
        b.loadClipSync = [this](const std::string& n, AudioResType t) -> AudioClipPtr {
            syncTypes.push_back(t);
            auto it = tracks.find(n);
            return it == tracks.end() ? nullptr : it->second;
        };
        b.soundsOff = [this] { return soundsOff; };
        root = GameObject::Create("Camera");
        root->dontDestroyOnLoad = true;
        b.staticUIParent = [this] { return root.get(); };
        // Eleven names, one more than the pool's ten slots. Each clip lasts 1 s, the figure behind
        // the release times in the tests below.
        for (const char* n : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"})
            clips[n] = test::SineClip(n, 440, 1.0f);
        tracks["1"] = test::SineClip("1", 440, 20.0f, 44100, 2);
        tracks["4"] = test::SineClip("4", 660, 20.0f, 44100, 2);
    }
    // The manager goes first, while the bindings and the root object it was built on still exist.
    // GETINSTANCE is cleared because the wave meter test points it at an object that dies with
    // that test.
    void TearDown() override {
        manager.reset();
        AudioBindings::Reset();
        Zimbrel::GETINSTANCE = nullptr;
        Zimbrel::ISPUBLISH = true;
        test::EngineTest::TearDown();
    }
    // Creates the manager on first use. After manager.reset() the next call builds a fresh one,
    // which is how a restart is played out.
    AudioManager& M() {
        if (!manager) manager = std::make_unique<AudioManager>();
        return *manager;
    }
    // Slots in use: audioIndex holds one entry for each occupied pool slot, in the order they were
    // taken.
    int Busy() { return int(M().audioIndex.size()); }

    std::map<std::string, AudioClipPtr> clips, tracks;
    std::vector<std::string> requests;
    std::vector<AudioResType> syncTypes;
    bool soundsOff = false;
    std::shared_ptr<GameObject> root;
    std::unique_ptr<AudioManager> manager;
};

TEST_F(AudioManagerTest, CreationBuildsTracksPoolAndMixer) {
    auto& m = M();
    ASSERT_EQ(m.BGMTracks.size(), 2u);
    EXPECT_EQ(m.Track(1)->gameObject()->name, "BGM_1");
    EXPECT_EQ(m.Track(4)->gameObject()->parent(), root.get());
    ASSERT_EQ(m.audioPool.size(), 10u);
    for (auto& s : m.audioPool) {
        EXPECT_FALSE(s->playOnAwake);
        EXPECT_EQ(s->gameObject()->parent(), root.get());
    }
    ASSERT_TRUE(m.audiomixer);
    EXPECT_EQ(m.audiomixer->name(), "PitchMixer");
    LogCapture log;
    // Adding a number that exists is refused with an error line; asking for an unknown number
    // gives null.
    m.AddBGMTrack(4);
    EXPECT_TRUE(log.Contains("[error] backing track 4 exists already"));
    EXPECT_EQ(m.Track(7), nullptr);
}

TEST_F(AudioManagerTest, PoolDropsTheEleventhAndTheSameName) {
    auto& m = M();
    int finished = 0;
    for (const char* n : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}) m.PlaySoundCallback(n, [&] { ++finished; });
    EXPECT_EQ(Busy(), 10);
    // With all ten slots taken the sound is dropped, completion included: a call would add 100 to
    // the count.
    m.PlaySoundCallback("k", [&] { finished += 100; });
    EXPECT_FALSE(m.audioname2index.count("k"));
    m.StopAudio("j");
    // Stopping j has left a slot free, so only the name still being registered can turn this play
    // away. The count stays at 9 and a keeps slot 0.
    m.PlaySoundCallback("a", [&] { finished += 100; });  // still playing
    EXPECT_EQ(Busy(), 9);
    EXPECT_EQ(m.audioname2index.at("a"), 0);
    Engine::Get().Pump(1.1);
    EXPECT_EQ(finished, 10);  // j's release still calls its completion
    EXPECT_EQ(Busy(), 0);
}

// The time scale is 0 throughout, so a release timed on scaled time would never come. The 1 s clip
// must still be playing at 0.9 s and be released by 1.1 s.
TEST_F(AudioManagerTest, SlotIsFreedAfterTheClipOnUnscaledTime) {
    auto& m = M();
    int finished = 0;
    Engine::Get().SetTimeScale(0);
    m.PlaySoundCallback("a", [&] {
        ++finished;
        // The completion runs before the name is unregistered, so a sound can't restart itself
        // from its own completion. Code that wants a repeat has to ask for it later, as the last
        // play of this test does.
        M().PlaySoundCallback("a", [&] { finished += 100; });  // still registered: dropped
    });
    AudioSource* src = m.audioPool[0].get();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->volume, 1.0f);
    Engine::Get().Pump(0.9);
    EXPECT_EQ(finished, 0);
    Engine::Get().Pump(0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Busy(), 0);
    EXPECT_EQ(src->clip(), nullptr);
    m.PlaySoundCallback("a", nullptr);
    EXPECT_EQ(m.audioname2index.at("a"), 0);
}

// a, b and c take slots 0, 1 and 2. Stopping b frees slot 1 and d gets it, but d joins the end of
// audioIndex, so the order reads 0, 2, 1: order of taking, not of slot number.
TEST_F(AudioManagerTest, FirstFreeSlotIsTaken) {
    auto& m = M();
    for (const char* n : {"a", "b", "c"}) m.PlaySoundCallback(n, nullptr);
    m.StopAudio("b");
    m.PlaySoundCallback("d", nullptr);
    EXPECT_EQ(m.audioname2index.at("d"), 1);
    EXPECT_EQ(m.audioIndex, (std::vector<int>{0, 2, 1}));
}

// StopAudio leaves the pending release in place, so two releases overlap here. The first play
// starts at 0 s and is due at 1.0 s; the replay starts at 0.5 s and is due at 1.5 s. At 1.1 s only
// the first completion has run (1) and the replay must still sound; at 1.6 s the second has added
// 10, making 11.
TEST_F(AudioManagerTest, AnEarlierPlaysReleaseDoesNotCutAReplay) {
    auto& m = M();
    int finished = 0;
    m.PlaySoundCallback("a", [&] { ++finished; });
    Engine::Get().Pump(0.3);
    m.StopAudio("a");
    Engine::Get().Pump(0.2);
    m.PlaySoundCallback("a", [&] { finished += 10; });
    Engine::Get().Pump(0.6);  // the first play's release has run
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(m.audioname2index.count("a"));
    EXPECT_TRUE(m.audioPool[size_t(m.audioname2index.at("a"))]->isPlaying());
    Engine::Get().Pump(0.5);
    EXPECT_EQ(finished, 11);
    EXPECT_FALSE(m.audioname2index.count("a"));
}

TEST_F(AudioManagerTest, MissingMutedAndLocalisedSounds) {
    auto& m = M();
    {
        LogCapture log;
        bool called = false;
        // Each of the three ways to play logs the missing name once, and the completion is not
        // called, so a caller can't rely on it to go on.
        m.PlaySoundCallback("nope", [&] { called = true; });
        m.PlaySound("nope");
        m.PlayLoopSound("nope");
        EXPECT_EQ(log.Count("[error] can't find sound is name =='nope '........."), 3);
        Engine::Get().Pump(0.1);
        EXPECT_FALSE(called);
        EXPECT_EQ(Busy(), 0);
    }
    {
        // The switch is consulted before the loader: no request is made and nothing is logged.
        soundsOff = true;
        LogCapture log;
        requests.clear();
        m.PlaySoundCallback("a", nullptr);
        m.PlaySound("a");
        m.PlayLoopSound("a");
        EXPECT_TRUE(requests.empty());
        EXPECT_TRUE(log.Lines().empty());
        soundsOff = false;
    }
    // The sound is registered under its translated name, while callers keep using the plain one.
    // StopAudio therefore has to translate as well, or it would not find combo10_en.
    AudioBindings::Get().audioName = [](const std::string& n) { return n == "combo10" ? n + "_en" : n; };
    clips["combo10_en"] = test::SineClip("c", 440, 1);
    m.PlaySoundCallback("combo10", nullptr);
    EXPECT_TRUE(m.audioname2index.count("combo10_en"));
    m.StopAudio("combo10");
    EXPECT_EQ(Busy(), 0);
    m.PlayLoopSound("combo10");  // looping sounds keep their name
    EXPECT_EQ(requests.back(), "combo10");
}

// One-shots bypass the pool: each gets an object of its own among the scene's roots, so the same
// name can overlap itself. They also ignore the volume of 0.1 set here and play at 1.
TEST_F(AudioManagerTest, OneShotsOverlapAtFullVolume) {
    auto& m = M();
    m.SetVolume(0.1f);
    m.PlaySound("a");
    m.PlaySound("a");
    int shots = 0;
    for (auto& r : Engine::Get().roots())
        if (r->name == "One shot audio") {
            ++shots;
            EXPECT_FLOAT_EQ(r->GetComponent<AudioSource>()->volume, 1.0f);
        }
    EXPECT_EQ(shots, 2);
    EXPECT_EQ(Busy(), 0);
    // The clips last 1 s, so by 1.2 s their temporary objects have to be gone.
    Engine::Get().Pump(1.2);
    EXPECT_EQ(Engine::Get().Find("One shot audio"), nullptr);
}

TEST_F(AudioManagerTest, LoopSoundsKeepOneSourcePerName) {
    auto& m = M();
    m.PlayLoopSound("a");
    m.PlayLoopSound("a");
    // Ten pooled sources, two backing tracks and one loop make 13; the second call for the same
    // name adds none.
    EXPECT_EQ(root->GetComponentsInChildren<AudioSource>().size(), 13u);
    // Well past the clip's 1 s, so a source still playing has really looped.
    Engine::Get().Pump(2.5);
    auto* loopSrc = root->transform().Find("a")->gameObject()->GetComponent<AudioSource>();
    EXPECT_TRUE(loopSrc->isPlaying());
    EXPECT_TRUE(loopSrc->loop);
    m.StopLoopSound("a");
    // A second stop of the same name must do no harm.
    m.StopLoopSound("a");
    Engine::Get().Tick(0.02);
    EXPECT_EQ(root->transform().Find("a"), nullptr);
}

// Track 1 is the time base. After 1.0 s it stands at sample 44100, and track 4 must start there
// rather than at 0. The check 0.77 s later shows that the two stay on the same sample.
TEST_F(AudioManagerTest, VoiceTrackStartsAtTheBaseSample) {
    auto& m = M();
    m.PlayBGM("1", true, 1, 1);
    Engine::Get().Pump(1.0);
    ASSERT_EQ(m.GetBgmSample(), 44100);
    m.PlayBGM("4", true, 4, 0.01f);
    EXPECT_EQ(m.Track(4)->timeSamples(), 44100);
    EXPECT_FLOAT_EQ(m.Track(4)->volume, 0.01f);
    Engine::Get().Pump(0.77);
    EXPECT_EQ(m.Track(4)->timeSamples(), m.GetBgmSample());
    EXPECT_EQ(syncTypes, (std::vector<AudioResType>{AudioResType::WavBGM, AudioResType::WavBGM}));
    // The second argument picks the resource type: true asks for WavBGM, false for BGM.
    m.PlayBGM("1", false, 1, 1);
    EXPECT_EQ(syncTypes.back(), AudioResType::BGM);
}

// A failed load must leave the running track alone: the clip stays and the position is 0.5 s, or
// 22050 samples.
TEST_F(AudioManagerTest, MissingBackingTrackChangesNothing) {
    auto& m = M();
    m.PlayBGM("1", true, 1, 1);
    Engine::Get().Pump(0.5);
    LogCapture log;
    m.PlayBGM("zz", true, 1, 1);
    EXPECT_TRUE(log.Contains("[error]can't find bgm is name =='zz '........."));
    EXPECT_EQ(m.Track(1)->clip(), tracks["1"]);
    EXPECT_EQ(m.GetBgmSample(), 22050);
}

TEST_F(AudioManagerTest, PauseAndResumeRules) {
    auto& m = M();
    m.PlayBGM("1", true, 1, 1);
    {
        LogCapture log;
        m.PauseBGM(4);  // not playing
        EXPECT_TRUE(log.Lines().empty());
    }
    m.PlayBGM("4", true, 4, 1);
    {
        LogCapture log;
        // Pausing track 4 only lowers its volume to 0.0001. It runs on silently, so it is still in
        // step with track 1 when its volume comes back. Pausing track 1 really stops it.
        m.PauseBGM(4);
        EXPECT_TRUE(log.Contains("PauseBGM:4"));
        EXPECT_TRUE(m.Track(4)->isPlaying());
        EXPECT_FLOAT_EQ(m.Track(4)->volume, 0.0001f);
        m.PauseBGM(1);
        EXPECT_TRUE(log.Contains("PauseBGM:1"));
        EXPECT_EQ(log.Lines().back().level, LogLevel::Error);
        EXPECT_FALSE(m.Track(1)->isPlaying());
    }
    // Track 4 still has its clip, so nothing is loaded or restarted, and track 1 stays paused.
    m.ResumeBGM("4", 4);  // loaded: only the volume
    EXPECT_FLOAT_EQ(m.Track(4)->volume, 1.0f);
    EXPECT_FALSE(m.Track(1)->isPlaying());
    m.ResumeBGM("1", 1);
    EXPECT_TRUE(m.Track(1)->isPlaying());
    // With -1 both tracks really pause, track 4 included, unlike a pause of track 4 alone.
    m.PauseBGM(-1);
    EXPECT_FALSE(m.Track(1)->isPlaying());
    EXPECT_FALSE(m.Track(4)->isPlaying());
    int64_t at = m.GetBgmSample();
    m.ResumeBGM();
    Engine::Get().Pump(0.1);
    // 0.1 s at 44100 Hz is 4410 samples, counted from where the pause left the track.
    EXPECT_EQ(m.GetBgmSample(), at + 4410);  // resumed where it was
    m.StopBGM();
    EXPECT_EQ(m.Track(1)->clip(), nullptr);
    EXPECT_EQ(m.GetBgmSample(), 0);
    m.ResumeBGM("4", 4);  // no clip: loads it and starts every track
    EXPECT_EQ(m.Track(4)->clip(), tracks["4"]);
    EXPECT_TRUE(m.Track(4)->isPlaying());
    m.Clear();
    EXPECT_EQ(m.Track(4)->clip(), nullptr);
}

// Without a clip the queries answer zero, a seek is ignored and the meter gives 20 zeros, so
// callers need no check of their own.
TEST_F(AudioManagerTest, SeeksAreClampedAndQueriesAnswerZeroWithoutAClip) {
    auto& m = M();
    EXPECT_EQ(m.GetBGMPos(), 0.0f);
    m.SetBGMPos(5);
    EXPECT_EQ(m.GetBGMPos(), 0.0f);
    EXPECT_EQ(m.GetBGMLength(), 0.0f);
    EXPECT_EQ(m.GetBGMSampleLength(), 0);
    EXPECT_EQ(m.GetBGMPlayedPercent(), 0.0f);
    EXPECT_EQ(m.GetBGMAudioData(), std::vector<float>(20, 0.0f));
    // 200 s at 1000 Hz gives 200000 samples, which makes the expected values easy to reckon.
    tracks["long"] = test::SineClip("long", 100, 200.0f, 1000);
    m.PlayBGM("long", true, 1, 1);
    struct Case {
        float to, expect;
    } cases[] = {{1000, 200}, {-5, 0}, {50, 50}, {199.5f, 199.5f}};
    // Both ways of seeking clamp to the clip: 1000 ends at 200 and -5 at 0, while values inside
    // the range are kept.
    for (auto c : cases) {
        m.SetBGMPos(c.to);
        EXPECT_FLOAT_EQ(m.GetBGMPos(), c.expect) << c.to;
        m.SetDymanicBGMPos(c.to);
        EXPECT_FLOAT_EQ(m.GetBGMPos(), c.expect) << c.to;
    }
    m.SetBGMPos(50);
    EXPECT_FLOAT_EQ(m.GetBGMLength(), 200.0f);
    EXPECT_EQ(m.GetBGMSampleLength(), 200000);
    EXPECT_FLOAT_EQ(m.GetBGMPlayedPercent(), 0.25f);
    m.SetBgmSample(1, 1234);
    EXPECT_EQ(m.GetBgmSample(), 1234);
}

// While ISPUBLISH is false, starting a track and setting its volume both leave it at 0; only
// SetBgmUnmute raises it. The flag is read at each call, so switching it back takes effect on the
// same manager.
TEST_F(AudioManagerTest, UnpublishedBuildPlaysTracksSilent) {
    Zimbrel::ISPUBLISH = false;
    auto& m = M();
    m.PlayBGM("1", true, 1, 1);
    EXPECT_EQ(m.Track(1)->volume, 0.0f);
    m.SetBGMVolume(0.8f);
    EXPECT_EQ(m.Track(1)->volume, 0.0f);
    m.SetBgmUnmute();
    EXPECT_EQ(m.Track(1)->volume, 1.0f);
    Zimbrel::ISPUBLISH = true;
    m.SetBGMVolume(0.8f);
    EXPECT_FLOAT_EQ(m.Track(1)->volume, 0.8f);
    // Muting reaches both tracks through their volume alone, so they go on playing and keep their
    // positions.
    m.SetBgmMute();
    EXPECT_FLOAT_EQ(m.Track(1)->volume, 0.0001f);
    EXPECT_FLOAT_EQ(m.Track(4)->volume, 0.0001f);
    EXPECT_TRUE(m.Track(1)->isPlaying());
}

TEST_F(AudioManagerTest, MeterDataIsTheBaseTracksSecondChannel) {
    std::vector<float> d(44100 * 2);
    // The first channel is a constant 0.9 and the second a ramp, so a value read from the wrong
    // channel or sample shows at once.
    for (size_t i = 0; i < 44100; ++i) d[i * 2] = 0.9f, d[i * 2 + 1] = float(i) / 1e6f;
    tracks["1"] = std::make_shared<AudioClip>("1", 2, 44100, std::move(d));
    auto& m = M();
    m.PlayBGM("1", true, 1, 1);
    Engine::Get().Pump(0.1);
    auto data = m.GetBGMAudioData();
    ASSERT_EQ(data.size(), 20u);
    // After 0.1 s the track stands at sample 4410. The 20 values are the samples just before it,
    // oldest first: 4390 to 4409.
    int64_t last = m.GetBgmSample() - 1;
    for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(data[size_t(i)], float(last - 19 + i) / 1e6f);
}

// SETMUTE serves as an integer for the mute state (1 muted, 0 not) and as a float for the volume,
// so whichever is written last decides what both reads find. SetMute also switches the listener.
TEST_F(AudioManagerTest, SetMuteAndIsMuteShareTheKeyWithTheVolume) {
    auto& m = M();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SETMUTE", 1), 1.0f);
    // Asking is not free of effects: with no key stored, IsMute writes 1 and so answers muted.
    EXPECT_TRUE(m.IsMute());  // absent: stored as 1 first
    EXPECT_EQ(PlayerPrefs::GetInt("SETMUTE"), 1);
    auto* listener = root->AddComponent<AudioListener>();
    m.SetMute(true);
    EXPECT_FALSE(listener->enabled());
    EXPECT_TRUE(m.IsMute());
    m.SetMute(false);
    EXPECT_TRUE(listener->enabled());
    EXPECT_FALSE(m.IsMute());
    EXPECT_EQ(PlayerPrefs::GetInt("SETMUTE", -1), 0);
    // A float written last: the integer read finds no integer and answers "not muted".
    m.SetVolume(0.5f);
    EXPECT_FALSE(m.IsMute());
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SETMUTE"), 0.5f);
    // The next manager starts with that volume for its pooled sounds.
    manager.reset();
    M().PlaySoundCallback("a", nullptr);
    EXPECT_FLOAT_EQ(M().audioPool[0]->volume, 0.5f);
}

TEST_F(AudioManagerTest, MuteSilencesTheOutput) {
    root->AddComponent<AudioListener>();
    auto& m = M();
    m.PlayBGM("1", true, 1, 1);
    m.SetMute(true);
    // 4410 frames are the 0.1 s pumped next. Silence is judged on the rendered output, not on the
    // manager's flags.
    AudioSystem::Get().StartCapture(4410);
    Engine::Get().Pump(0.1);
    EXPECT_EQ(test::Rms(test::Channel(AudioSystem::Get().TakeCapture(), 0)), 0.0f);
    m.SetMute(false);
    AudioSystem::Get().StartCapture(4410);
    Engine::Get().Pump(0.1);
    EXPECT_GT(test::Rms(test::Channel(AudioSystem::Get().TakeCapture(), 0)), 0.3f);
}

// The track's pitch is 1 + speed / 100, so -15 gives 0.85. Only 30, -15 and -30 have a mixer
// snapshot of their own; other speeds use normal. Track 4 keeps pitch 1 and no mixer group at
// every speed.
TEST_F(AudioManagerTest, SetBgmSpeedTable) {
    auto& m = M();
    m.PlayBGM("1", true, 1, 1);
    m.PlayBGM("4", true, 4, 1);
    struct Case {
        int speed;
        float pitch;
        const char* snapshot;
    } cases[] = {{30, 1.3f, "speed1-3"}, {-15, 0.85f, "speed0-85"}, {-30, 0.7f, "speed0-7"},
                 {20, 1.2f, "normal"},   {0, 1.0f, "normal"},       {-20, 0.8f, "normal"}};
    auto master = m.audiomixer->FindMatchingGroups("Master")[0];
    for (auto c : cases) {
        m.SetBgmSpeed(c.speed);
        EXPECT_FLOAT_EQ(m.Track(1)->pitch, c.pitch) << c.speed;
        EXPECT_EQ(m.audiomixer->currentSnapshot(), c.snapshot) << c.speed;
        // The snapshot must be in force at once; a fade would leave track and mixer out of step
        // for a while.
        EXPECT_FALSE(m.audiomixer->inTransition());
        EXPECT_EQ(m.Track(1)->outputAudioMixerGroup, master);
        EXPECT_FLOAT_EQ(m.Track(4)->pitch, 1.0f);
        EXPECT_EQ(m.Track(4)->outputAudioMixerGroup, nullptr);
    }
    // Starts from a speed with its own snapshot, so that the return to normal can be seen.
    m.SetBgmSpeed(30);
    m.StopDymanicBGM();
    EXPECT_EQ(m.audiomixer->currentSnapshot(), "normal");
    EXPECT_FLOAT_EQ(master->params().pitch, 1.0f);
    EXPECT_FLOAT_EQ(m.Track(1)->pitch, 1.0f);
    EXPECT_EQ(m.Track(1)->outputAudioMixerGroup, nullptr);
}

// At a paired speed the mixer's pitch undoes the shift from the faster or slower track, so 440 Hz
// stays 440. Speed 20 has no pair and is heard at 440 * 1.2 = 528 Hz.
TEST_F(AudioManagerTest, SpeedKeepsThePitchOnlyAtThePairedRates) {
    tracks["1"] = test::SineClip("1", 440, 30.0f, 44100, 2);
    auto& m = M();
    m.PlayBGM("1", true, 1, 1);
    auto heard = [&] {
        // Lets the sound of the previous speed run out, so the capture holds only the new one.
        Engine::Get().Pump(0.4);  // settle
        AudioSystem::Get().StartCapture(22050);
        Engine::Get().Pump(0.5);
        return test::DominantFrequency(test::Channel(AudioSystem::Get().TakeCapture(), 1), 44100);
    };
    EXPECT_NEAR(heard(), 440, 3);
    struct Case {
        int speed;
        double hz;
    } cases[] = {{30, 440}, {-15, 440}, {-30, 440}, {20, 528}};
    for (auto c : cases) {
        m.SetBgmSpeed(c.speed);
        int64_t before = m.GetBgmSample();
        EXPECT_NEAR(heard(), c.hz, 4) << c.speed;
        // The track itself runs at the new rate.
        EXPECT_NEAR(double(m.GetBgmSample() - before), 0.9 * 44100 * (1 + c.speed / 100.0), 2) << c.speed;
    }
    m.StopDymanicBGM();
    EXPECT_NEAR(heard(), 440, 3);
}

TEST_F(AudioManagerTest, WaveMeterShowsOneToSixNodesPerColumn) {
    std::vector<float> d(44100 * 2);
    // Bars are the sample value times 25. The column shows the whole bars up to a limit of six:
    // 0.1 gives 2.5 and shows 2, 0.3 gives 7.5 and shows 6. The first channel stays 0 because the
    // meter reads the second.
    for (size_t i = 0; i < 44100; ++i) d[i * 2 + 1] = i % 40 < 20 ? 0.1f : 0.3f;  // 2.5 and 7.5 bars
    tracks["1"] = std::make_shared<AudioClip>("1", 2, 44100, std::move(d));
    auto& m = M();
    auto rootObj = GameObject::Create("Root");
    auto* z = rootObj->AddComponent<Zimbrel>();
    // The wave is handed no manager; it gets to this one through the Zimbrel instance, which has
    // to be in place before the first frame.
    Zimbrel::GETINSTANCE = z;
    z->audiomanager = &m;
    auto meter = GameObject::Create("Wave");
    std::vector<std::vector<GameObject*>> columns;
    for (int c = 0; c < 20; ++c) {
        auto col = GameObject::Create("col" + std::to_string(c), meter.get());
        std::vector<GameObject*> nodes{col.get()};
        GameObject* parent = col.get();
        for (int k = 0; k < 6; ++k) {
            auto n = GameObject::Create("n" + std::to_string(k), parent);
            nodes.push_back(n.get());
            parent = n.get();  // nested: shown in hierarchy order
        }
        columns.push_back(nodes);
    }
    auto* wave = meter->AddComponent<AudioWave>();
    // The first frame collects the columns. Each has seven nodes: the column object itself and the
    // six nested in it.
    Engine::Get().Tick(0.02);
    ASSERT_EQ(wave->waves.size(), 20u);
    EXPECT_EQ(wave->waves[0].size(), 7u);
    m.PlayBGM("1", true, 1, 1);
    Engine::Get().Tick(0.02);
    auto data = m.GetBGMAudioData();  // what the next update reads: audio renders after it
    Engine::Get().Tick(0.02);         // the third frame redraws
    for (size_t c = 0; c < 20; ++c) {
        int shown = 0;
        // Counts each node's own flag. In a nested chain one hidden node makes those below it
        // inactive in the hierarchy, which would hide a wrong flag further down.
        for (auto* n : columns[c]) shown += n->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, data[c] > 0.2f ? 6 : 2) << c;
    }
}

TEST_F(AudioManagerTest, AudioRenderResetsTheOutput) {
    // Starts from values unlike those AudioRender sets. Rate, buffer size and speaker mode must be
    // replaced, while the 7 real voices must survive, so it has to change the current
    // configuration rather than a blank one.
    AudioConfiguration c;
    c.sampleRate = 48000;
    c.dspBufferSize = 256;
    c.speakerMode = AudioSpeakerMode::Mono;
    c.numRealVoices = 7;
    ASSERT_TRUE(AudioSettings::Reset(c));
    auto go = GameObject::Create("render");
    auto* src = go->AddComponent<AudioSource>();
    src->SetClip(tracks["1"]);
    auto* r = go->AddComponent<AudioRender>();
    Engine::Get().Tick(0.02);
    auto now = AudioSettings::GetConfiguration();
    EXPECT_EQ(now.sampleRate, 44100);
    EXPECT_EQ(now.dspBufferSize, 1024);
    EXPECT_EQ(now.speakerMode, AudioSpeakerMode::Stereo);
    EXPECT_EQ(now.numRealVoices, 7);
    EXPECT_FALSE(src->isPlaying());
    ASSERT_TRUE(r->auiomixer);
    EXPECT_EQ(r->auiomixer->name(), "PitchMixer");
    EXPECT_EQ(r->timepos, -1.0f);
}

}  // namespace
}  // namespace zimbrel

namespace zimbrel {
namespace {

TEST_F(AudioManagerTest, DefaultBindingsPlayThePackageSounds) {
    // Drops the fixture's loaders before the manager exists; only the parent object is supplied,
    // so clip and mixer come through the defaults.
    AudioBindings::Reset();
    AudioBindings::Get().staticUIParent = [this] { return root.get(); };
    auto& m = M();
    bool done = false;
    m.PlaySoundCallback("button1", [&] { done = true; });
    ASSERT_TRUE(m.audioname2index.count("button1"));
    AudioSource* src = m.audioPool[0].get();
    ASSERT_TRUE(src->clip());
    EXPECT_EQ(src->clip()->frequency(), 22050);
    LogCapture log;
    // A name that climbs out of the sound folder is answered like a missing one: one error line
    // and no sound.
    m.PlaySound("../settings");
    m.PlaySound("no-such-sound");
    EXPECT_EQ(log.Count("[error] can't find sound is name =="), 2);
    Engine::Get().Pump(0.2);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace zimbrel

namespace zimbrel {
namespace {

TEST_F(AudioManagerTest, DefaultBindingsFollowTheSoundSwitchAndTheLanguage) {
    AudioBindings::Reset();
    auto& b = AudioBindings::Get();
    b.staticUIParent = [this] { return root.get(); };
    // Only the loader is replaced, to record the names asked for. The sound switch and the name
    // translation remain the defaults under test.
    b.loadClip = [this](const std::string& n, AudioResType, AudioBindings::ClipCallback cb) {
        requests.push_back(n);
        cb(test::SineClip(n, 440, 1));
    };
    bool foreign = Zimbrel::ISFOREIGN;
    Zimbrel::ISFOREIGN = true;
    Language::Set("English");
    ConfigData::ResetForTests();
    auto& m = M();
    m.PlaySoundCallback("combo10", nullptr);
    m.PlaySoundCallback("button1", nullptr);
    // Only combo10 has an English variant here; button1 passes through unchanged.
    EXPECT_EQ(requests, (std::vector<std::string>{"combo10_en", "button1"}));
    // With the mute flag set, neither call may reach the loader, so the count stays at two. The
    // flag and ISFOREIGN are put back by hand below, since TearDown does not touch them.
    UserDataUk::audiomute = true;
    m.PlaySound("win");
    m.PlayLoopSound("level1Bgm");
    EXPECT_EQ(requests.size(), 2u);
    UserDataUk::audiomute = false;
    Zimbrel::ISFOREIGN = foreign;
    ConfigData::ResetForTests();
}

}  // namespace
}  // namespace zimbrel

#include <chrono>
#include <thread>

#include "device/audio/AudioResources.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Paths.h"
#include "shell/resources/ResourceManager.h"

namespace zimbrel {
namespace {

TEST_F(AudioManagerTest, ThroughTheResourceManager) {
    auto table = ReadFile(std::filesystem::path(ZIMBREL_SOURCE_DIR) / "package/Config/config_res_path_config.json");
    ASSERT_TRUE(table);
    // The path table and the track are put into the data folder before the resource manager is
    // made, so its lookups can find them.
    ASSERT_TRUE(WriteFileAtomic(Paths::Data() / "Config/config_res_path_config.json", *table));
    auto wav = ReadFile(std::string(ZIMBREL_FIXTURES) + "/resources/short.wav");
    ASSERT_TRUE(wav);
    ASSERT_TRUE(WriteFileAtomic(Paths::Data() / "Wav/1.wav", *wav));
    ResourceManager rm;
    AudioBindings::Reset();
    AudioBindings::Get().staticUIParent = [this] { return root.get(); };
    // Has to come before M(), because the manager asks for its mixer while it is being built.
    BindAudioToResources(rm);
    auto& m = M();
    ASSERT_TRUE(m.audiomixer);  // the package mixer, delivered at once
    EXPECT_EQ(m.audiomixer->name(), "PitchMixer");
    // Loading the mixer again must give the same object, not a second copy whose snapshots the
    // manager would not follow.
    EXPECT_EQ(rm.LoadSync("PitchMixer", int32_t(EResType::Audiomixer)).Get<AudioMixer>(), m.audiomixer);
    bool done = false;
    m.PlaySoundCallback("button2", [&] { done = true; });
    ASSERT_TRUE(m.audioname2index.count("button2"));
    {
        LogCapture log;
        m.PlayBGM("1", true, 1, 1);  // not cached yet: a persistent file loads only asynchronously
        EXPECT_TRUE(log.Contains("[error]can't find bgm is name =='1 '........."));
    }
    bool cached = false;
    // Brings the track into the cache. A failed load leaves cached false, and the wait below then
    // ends at its time limit.
    rm.LoadRes("1", EResType::WavBGM, [&](const ResHandlePtr& h) { cached = h && h->Ref.Is<AudioClip>(); });
    // The limit is in real time because the load does not follow the engine's clock. Each round
    // ticks the engine so the result can be delivered, and sleeps briefly to give the load time.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!cached && std::chrono::steady_clock::now() < end) {
        Engine::Get().Tick(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(cached);
    // The same call that failed above now succeeds, as the synchronous load finds the cached clip.
    m.PlayBGM("1", true, 1, 1);
    ASSERT_TRUE(m.Track(1)->clip());
    EXPECT_TRUE(m.Track(1)->isPlaying());
    EXPECT_GT(m.GetBGMLength(), 0.0f);
    // button2 was started before the wait, whose ticks count towards its length too; this adds
    // enough time for its release even if the load came at once.
    Engine::Get().Pump(0.2);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace zimbrel

/*
 * Loads mixers from JSON, moves them between snapshots and plays sources through their groups.
 * Transitions advance as the engine is pumped and audio is rendered, so tests pump a known time
 * and then read group parameters or captured output. A capture is started before the pump that
 * fills it and taken afterwards. Assets that break a rule must give a null mixer and an error in
 * the log.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "tests/fakes/audio/AudioTestKit.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class AudioMixerTest : public test::EngineTest {
protected:
    // The output goes back to the default configuration before each test, so a rate or buffer size
    // set elsewhere doesn't carry over.
    void SetUp() override {
        test::EngineTest::SetUp();
        AudioSettings::Reset(AudioConfiguration{});
    }
};

// Snapshot "a" overrides the Music volume of 0.5 with 1.0 and leaves Master at its defaults.
// Snapshot "b" silences Master and doubles its pitch, so a move between the two shows in both
// Master parameters.
const char* kTwoGroups = R"({"name": "M",
  "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volume": 0.5}],
  "snapshots": [{"name": "a", "groups": {"Music": {"volume": 1.0}}},
                {"name": "b", "groups": {"Master": {"volume": 0.0, "pitch": 2.0}}}],
  "startSnapshot": "a"})";

TEST_F(AudioMixerTest, PackageAssetHasTheSpeedSnapshots) {
    auto m = AudioMixer::LoadFile(Paths::Package() / "Audio" / "PitchMixer.json");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name(), "PitchMixer");
    ASSERT_EQ(m->FindMatchingGroups("Master").size(), 1u);
    EXPECT_EQ(m->currentSnapshot(), "normal");
    struct Case {
        const char* name;
        float rate;
    } cases[] = {{"normal", 1.0f}, {"speed1-3", 1.3f}, {"speed0-85", 0.85f}, {"speed0-7", 0.7f}};
    for (auto c : cases) {
        auto s = m->FindSnapshot(c.name);
        // Each snapshot stores the reciprocal of its rate: for 1.3 the Master pitch is about
        // 0.769, and the product is 1.
        ASSERT_TRUE(s) << c.name;
        // The shifter undoes the playback rate.
        EXPECT_NEAR(s->values().at("Master").pitch * c.rate, 1.0, 1e-5) << c.name;
    }
}

TEST_F(AudioMixerTest, GroupsMatchBySubPathAndSnapshotsStartAsAsked) {
    auto m = AudioMixer::LoadFromText(kTwoGroups);
    ASSERT_TRUE(m);
    auto all = m->FindMatchingGroups("Master");
    // The child matches as well, because its path "Master/Music" contains the text searched for.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->path(), "Master");
    EXPECT_EQ(all[1]->path(), "Master/Music");
    EXPECT_EQ(all[1]->audioMixer(), m);
    EXPECT_TRUE(m->FindMatchingGroups("Nope").empty());
    EXPECT_EQ(m->currentSnapshot(), "a");
    EXPECT_FLOAT_EQ(all[1]->params().volume, 1.0f);  // from snapshot a, not the default 0.5
}

TEST_F(AudioMixerTest, TransitionMovesOverRenderedTime) {
    auto m = AudioMixer::LoadFromText(kTwoGroups);
    ASSERT_TRUE(m);
    auto master = m->FindMatchingGroups("Master")[0];
    m->FindSnapshot("b")->TransitionTo(1.0f);
    // The target's name is reported as soon as the transition begins.
    EXPECT_EQ(m->currentSnapshot(), "b");
    EXPECT_TRUE(m->inTransition());
    Engine::Get().Pump(0.5);
    // Half of the 1 s transition: volume goes from 1 to 0 and stands at 0.5, pitch goes from 1 to
    // 2 and stands at 1.5.
    EXPECT_NEAR(master->params().volume, 0.5, 0.03);
    EXPECT_NEAR(master->params().pitch, 1.5, 0.03);
    Engine::Get().Pump(0.6);
    EXPECT_FALSE(m->inTransition());
    EXPECT_FLOAT_EQ(master->params().pitch, 2.0f);
    m->FindSnapshot("a")->TransitionTo(0);
    EXPECT_FLOAT_EQ(master->params().pitch, 1.0f);  // at once
    // Weights are relative: the pitch becomes (1 * 1 + 3 * 2) / 4 = 1.75. Snapshot "b", with the
    // larger weight, is then reported as current.
    m->TransitionToSnapshots({m->FindSnapshot("a"), m->FindSnapshot("b")}, {1, 3}, 0);
    EXPECT_FLOAT_EQ(master->params().pitch, 1.75f);
    EXPECT_EQ(m->currentSnapshot(), "b");
}

TEST_F(AudioMixerTest, BadAssetsAreRefusedWithALog) {
    // The rules broken, in order: valid JSON, an object at the top, at least one group, a
    // non-empty group name, unique group names, a known parent, a single root, pitch within range,
    // a numeric volume, snapshots naming known groups, unique snapshot names, and a start snapshot
    // that exists.
    const char* bad[] = {
        "not json",
        "[]",
        R"({"groups": []})",
        R"({"groups": [{"name": ""}]})",
        R"({"groups": [{"name": "A"}, {"name": "A", "parent": "A"}]})",
        R"({"groups": [{"name": "A"}, {"name": "B", "parent": "C"}]})",
        R"({"groups": [{"name": "A"}, {"name": "B"}]})",
        R"({"groups": [{"name": "A", "pitch": 9}]})",
        R"({"groups": [{"name": "A", "volume": "loud"}]})",
        R"({"groups": [{"name": "A"}], "snapshots": [{"name": "s", "groups": {"X": {}}}]})",
        R"({"groups": [{"name": "A"}], "snapshots": [{"name": "s"}, {"name": "s"}]})",
        R"({"groups": [{"name": "A"}], "startSnapshot": "none"})",
    };
    for (const char* text : bad) {
        // A new capture for each text, so an error logged for an earlier one can't satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(AudioMixer::LoadFromText(text, "t"), nullptr) << text;
        EXPECT_TRUE(log.Contains("[error] audio mixer t: ")) << text;
    }
    LogCapture log;
    EXPECT_EQ(AudioMixer::LoadFile(Paths::Package() / "Audio" / "Missing.json"), nullptr);
    EXPECT_TRUE(log.Contains("[error] audio mixer: cannot read"));
}

TEST_F(AudioMixerTest, RoutedSourcesPassThroughGroupVolumes) {
    auto m = AudioMixer::LoadFromText(kTwoGroups);
    ASSERT_TRUE(m);
    m->FindSnapshot("a")->TransitionTo(0);
    auto go = GameObject::Create("s");
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(test::SineClip("a", 440, 5));
    s->outputAudioMixerGroup = m->FindMatchingGroups("Music")[0];
    s->Play();
    AudioSystem::Get().StartCapture(4410);
    Engine::Get().Pump(0.1);
    // Snapshot "a" has both groups at volume 1, so the 0.5 here is the amplitude of the test sine,
    // not the Music default. A sine's RMS is its amplitude over the square root of 2, about 0.354.
    EXPECT_NEAR(test::Rms(test::Channel(AudioSystem::Get().TakeCapture(), 0)), 0.5 / std::sqrt(2.0), 0.01);
    // A mixer nobody holds any more: its groups route straight out.
    auto group = s->outputAudioMixerGroup;
    // The source keeps the group alive, but the group doesn't keep its mixer alive, so dropping
    // this handle turns audioMixer() null.
    m.reset();
    EXPECT_EQ(group->audioMixer(), nullptr);
    AudioSystem::Get().StartCapture(4410);
    Engine::Get().Pump(0.1);
    EXPECT_NEAR(test::Rms(test::Channel(AudioSystem::Get().TakeCapture(), 0)), 0.5 / std::sqrt(2.0), 0.01);
}

TEST_F(AudioMixerTest, PitchShifterKeepsTheTempoAndUndoesTheRate) {
    auto m = AudioMixer::LoadFile(Paths::Package() / "Audio" / "PitchMixer.json");
    ASSERT_TRUE(m);
    auto go = GameObject::Create("s");
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(test::SineClip("a", 440, 10));
    // The rate alone would raise 440 Hz to 572 Hz; the snapshot's pitch of 1/1.3 brings it back.
    s->pitch = 1.3f;
    s->outputAudioMixerGroup = m->FindMatchingGroups("Master")[0];
    m->FindSnapshot("speed1-3")->TransitionTo(0);
    s->Play();
    Engine::Get().Pump(0.5);  // let the shifter settle
    // 22050 frames cover the half second pumped next, after the settling time.
    AudioSystem::Get().StartCapture(22050);
    Engine::Get().Pump(0.5);
    EXPECT_NEAR(double(s->timeSamples()), 44100 * 1.3, 1.0);  // the clip still runs 1.3 times as fast
    auto cap = test::Channel(AudioSystem::Get().TakeCapture(), 0);
    EXPECT_NEAR(test::DominantFrequency(cap, 44100), 440.0, 4.0);
}

}  // namespace
}  // namespace zimbrel

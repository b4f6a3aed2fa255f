// The sing-along screen's take through the recorder facade, on the stand-in
// media library that counts its calls and raises events from its own
// threads; the recording window is a stand-in that keeps its record.
#include <dlfcn.h>

#include <atomic>
#include <thread>

#include "device/audio/AudioManager.h"
#include "device/plugins/JQZimbrelRecord.h"
#include "device/plugins/NativeLibrary.h"
#include "device/plugins/PluginManager.h"
#include "platform/core/Settings.h"
#include "tests/device/plugins_record/fake/FakeMediaCalls.h"
#include "tests/play/singalong/SingFixture.h"

namespace zimbrel {
namespace {
using namespace singtest;

using namespace test::fakemedia;

// The recording window: keeps the records it was opened with.
class RecordingWindowStandIn : public Cloneable<RecordingWindowStandIn, UIBaseWindow> {
public:
    static inline std::vector<UIDataPtr> opened;
    void LoadModule(UIDataPtr moduledata) override {
        SetModuleActive(true);
        opened.push_back(moduledata);
    }
    bool UnloadModule(bool destroy) override {
        Unload(destroy);
        return true;
    }
    int32_t moduleID() const override { return 28; }
};

class SingRecorderTest : public SingTest {
protected:
    void SetUp() override {
        SingTest::SetUp();
        NativeLibrary::Get().Unload();
        Settings::Set("validmanager.path", FAKE_MEDIA_LIBRARY);
        Fake<void()>("fakeReset")();
        plugins = std::make_unique<PluginManager>();
        world->prompt.root->pluginmanager = plugins.get();
        RecordingWindowStandIn::opened.clear();
        UITemplate::Register("RecordingWindowStandIn", [](GameObject& go, const nlohmann::json&, TemplateContext&) {
            return static_cast<Component*>(go.AddComponent<RecordingWindowStandIn>());
        });
        world->prompt.templates["UI_Recording"] = UITemplate::Parse(
            R"({"name": "UI_Recording", "components": [{"type": "RecordingWindowStandIn"}]})", "UI_Recording");
    }
    void TearDown() override {
        JQZimbrelRecord::callBackA.Set(nullptr);
        world->prompt.root->pluginmanager = nullptr;
        plugins.reset();
        NativeLibrary::Get().Unload();
        SingTest::TearDown();
    }
    // Ten bars at 120 bpm (20 s) on a 25 s track.
    Sing* OpenSong(int bars = 10) {
        Track(25);
        std::vector<std::vector<B>> m;
        for (int i = 0; i < bars; ++i) m.push_back(Bar(i % 2 ? "G" : "C"));
        Song(Chart(m));
        Sing* s = Open();
        if (s) Tasks::Stop(s->counterDownTask);
        return s;
    }
    // Arms the take before the count-down and runs to the clock's start.
    void StartTake(Sing* s) {
        s->OnClickRecord();
        s->OnClickRestartSong();
        Run(4.1);
        ASSERT_TRUE(s->isPlaying);
    }
    float Volume(int track) {
        AudioSource* t = world->audio->Track(track);
        return t ? t->volume : -1;
    }

    std::unique_ptr<PluginManager> plugins;
};

TEST_F(SingRecorderTest, SingRecorderTakeStartsWithTheMusic) {
    Sing* s = OpenSong();
    ASSERT_NE(s, nullptr);
    LogCapture log;
    StartTake(s);
    EXPECT_EQ(Count("startKivMixerRecorder"), 1);
    EXPECT_EQ(LastInt(0), 44100);
    EXPECT_EQ(LastInt(1), 4096);
    EXPECT_EQ(Count("isKivMixerHeadSetOn"), 1);
    EXPECT_EQ(Count("setKivMixerCallBack"), 1);
    EXPECT_EQ(Count("startKivMixer"), 1);
    EXPECT_TRUE(log.Contains("HeadSetOn  : True"));
    EXPECT_TRUE(log.Contains("PstartKivMixer"));
    EXPECT_TRUE(Active(s, "signLight"));
    // Pause and resume reach the recorder.
    s->OnClickPause();
    EXPECT_EQ(Count("pauseKivMixer"), 1);
    s->OnClickPlay();
    Run(3.1);
    EXPECT_EQ(Count("resumeKivMixer"), 1);
    EXPECT_TRUE(s->isPlaying);
}

TEST_F(SingRecorderTest, SingRecorderRecordWhilePlayingRestartsWithTheTake) {
    Sing* s = OpenSong();
    ASSERT_NE(s, nullptr);
    s->OnClickRestartSong();
    Run(6);
    ASSERT_TRUE(s->isPlaying);
    ASSERT_GT(s->elapsedTime, 1.0f);
    s->OnClickRecord();
    EXPECT_TRUE(s->recordingState);
    EXPECT_FALSE(s->isPlaying);
    EXPECT_FLOAT_EQ(s->elapsedTime, 0);
    EXPECT_EQ(Count("startKivMixerRecorder"), 1);
    EXPECT_EQ(Count("startKivMixer"), 0);
    Run(4.1);
    EXPECT_TRUE(s->isPlaying);
    EXPECT_EQ(Count("startKivMixer"), 1);
    // A second press stops the take and restarts the song without it.
    s->OnClickRecord();
    EXPECT_FALSE(s->recordingState);
    EXPECT_EQ(Count("stopKivMixer"), 1);
    EXPECT_FALSE(s->isPlaying);
    EXPECT_TRUE(Tasks::Running(s->counterDownTask));
}

TEST_F(SingRecorderTest, SingRecorderEventCodes) {
    Sing* s = OpenSong();
    ASSERT_NE(s, nullptr);
    UserDataUk::currentCourceMusicName_Voice = "";
    StartTake(s);
    LogCapture log;
    // 4 then 3: silent, then track 1 loud again with the vocal track as its toggle says.
    Raise(4);
    EXPECT_TRUE(log.Contains("OnCallBack  Event  : 4"));
    Run(0.02);
    EXPECT_NEAR(Volume(1), 0.0001f, 1e-6);
    Raise(3);
    Run(0.02);
    EXPECT_FLOAT_EQ(Volume(1), 1);
    EXPECT_TRUE(log.Contains("PlayTracks:17"));
    EXPECT_EQ(s->reciveEventType->load(), -1);
    // The take's file: path and existence logged.
    Raise(2);
    Run(0.02);
    EXPECT_TRUE(log.Contains("_record"));
    EXPECT_TRUE(log.Contains("  Exist:False"));
    // Two codes before one frame: the second replaces the first, logged.
    EXPECT_FALSE(log.Contains("[error] More Than One CallBack Event Recive"));
    Raise(4);
    Raise(3);
    EXPECT_TRUE(log.Contains("[error] More Than One CallBack Event Recive"));
    EXPECT_EQ(s->reciveEventType->load(), 3);
    Run(0.02);
    EXPECT_FLOAT_EQ(Volume(1), 1);
    EXPECT_EQ(s->reciveEventType->load(), -1);
}

TEST_F(SingRecorderTest, SingRecorderCodesFromTheLibraryThreadWhileTheMainThreadDrains) {
    Sing* s = OpenSong();
    ASSERT_NE(s, nullptr);
    StartTake(s);
    std::atomic<bool> done{false};
    std::thread library([&] {
        for (int i = 0; i < 200; ++i) Raise(i % 2 ? 3 : 4);
        done = true;
    });
    int frames = 0;
    while (!done && frames < 5000) {
        Run(0.02);
        ++frames;
    }
    library.join();
    Run(0.02);
    EXPECT_EQ(s->reciveEventType->load(), -1);
    EXPECT_TRUE(s->recordingState);
}

TEST_F(SingRecorderTest, SingRecorderReceiverOutlivesTheScreen) {
    Sing* s = OpenSong();
    ASSERT_NE(s, nullptr);
    StartTake(s);
    std::weak_ptr<std::atomic<int32_t>> slot = s->reciveEventType;
    world->modules().GoBack();
    Run(1.5);
    // The library may still call the receiver it was given.
    Raise(4);
    auto held = slot.lock();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->load(), 4);
}

TEST_F(SingRecorderTest, SingRecorderTheEndOpensTheRecordingWindow) {
    Sing* s = OpenSong(2);
    ASSERT_NE(s, nullptr);
    StartTake(s);
    Weak<Sing> screen(s);
    int guard = 0;
    while (RecordingWindowStandIn::opened.empty() && ++guard < 1000) Run(0.02);
    ASSERT_EQ(RecordingWindowStandIn::opened.size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<ModuledataRecordingUk>(RecordingWindowStandIn::opened[0]), nullptr);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->recordingState);
    EXPECT_FALSE(screen->isGameStart);
    EXPECT_FALSE(Active(screen.get(), "signLight"));
    EXPECT_EQ(Count("stopKivMixer"), 1);
    // The screen stays under the window: no going back.
    EXPECT_TRUE(screen->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace zimbrel

// The recording window on the package's template, over a stand-in of the
// sing-along screen: the slider readings, the preview's lead between tracks
// 1 and 4, the recorder's events from another thread, the save (mix into
// "temp.wav", then MP3) on small fixtures, and the share hand-over.
#include "screens/recording/ModuleRecording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "device/audio/AudioBindings.h"
#include "device/plugins/JQZimbrelRecord.h"
#include "device/plugins/PluginManager.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UITemplate.h"
#include "screens/recording/RecordingMix.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/prompt/PromptManager.h"
#include "shell/prompt/WindowPrompt.h"
#include "shell/resources/ResourceManager.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/fakes/play/PlayWorld.h"
#include "webclient/api/JQZimbrelServer.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

// The share window's stand-in: keeps the record it was opened with.
class TestShareWindow : public Cloneable<TestShareWindow, UIBaseWindow> {
public:
    // Stays null when the window is opened with another kind of data, so tests check it before
    // reading the share id.
    std::shared_ptr<ModuleDataViZovir> record;
    void LoadModule(UIDataPtr data) override {
        SetModuleActive(true);
        record = std::dynamic_pointer_cast<ModuleDataViZovir>(data);
    }
    bool UnloadModule(bool destroy) override {
        Unload(destroy);
        return true;
    }
    int32_t moduleID() const override { return 22; }
};

// The rate of the take and of the accompaniments that are accepted for mixing. Leads are counted
// in frames at this rate, so 88200 frames are 2 seconds.
constexpr int kRate = 44100;

// The fixtures' samples: the accompaniment's left and right, the take's.
int16_t AccL(int i) { return int16_t((i % 1000) * 10); }
// Negative where the left channel is positive, and repeating every 997 frames instead of 1000.
// Swapped channels or a shifted start therefore change the expected values.
int16_t AccR(int i) { return int16_t(-(i % 997) * 10); }
// Runs from -10000 to 9980: frame 0 gives -10000 and frame 1 gives 7 * 20 - 10000 = -9860. The
// step of 7 shares no factor with 1000, so a value returns only after 1000 frames.
int16_t Take(int i) { return int16_t(((i * 7) % 1000) * 20 - 10000); }

// Appends the lowest bytes of v, least significant first: 44100 in 4 bytes becomes 44 AC 00 00.
// Signed samples are cast to uint16_t by the callers, so -10 is written as F6 FF.
void Put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}
// Builds the 44-byte header of 16-bit PCM. The first size field is 36 + dataBytes, the whole file
// without its first 8 bytes. For stereo at 44100 Hz the byte rate is 176400 and a frame takes 4
// bytes.
std::string WavHeader(int rate, int channels, uint32_t dataBytes) {
    std::string s = "RIFF";
    Put(s, 36 + dataBytes, 4);
    s += "WAVEfmt ";
    Put(s, 16, 4);
    Put(s, 1, 2);
    Put(s, uint32_t(channels), 2);
    Put(s, uint32_t(rate), 4);
    Put(s, uint32_t(rate * channels * 2), 4);
    Put(s, uint32_t(channels * 2), 2);
    Put(s, 16, 2);
    s += "data";
    Put(s, dataBytes, 4);
    return s;
}
// The inverse of a two-byte Put: F0 D8 reads as 0xD8F0, which is -10000. The uint8_t casts stop a
// low byte of 0x80 or more from filling the high byte with ones. The byte at at + 1 must exist.
int16_t S16At(const std::string& s, size_t at) { return int16_t(uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8))); }

// Runs the real recording window over a play world with its own resource, prompt and plugin
// managers. The helpers write a take and an accompaniment with computable samples, so tests can
// compare the preview and the mix value by value.
class RecordingTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        published = Zimbrel::ISPUBLISH;
        Zimbrel::ISPUBLISH = true;
        world = std::make_unique<test::PlayWorld>();
        resources = std::make_unique<ResourceManager>();
        prompts = std::make_unique<PromptManager>(world->prompt.modules.get());
        plugins = std::make_unique<PluginManager>();
        root()->resourcemanager = resources.get();
        root()->promptmanager = prompts.get();
        root()->pluginmanager = plugins.get();
        ResourceManager* rm = resources.get();
        // Clips are looked up through this fixture's resource manager. The lambda holds a plain
        // pointer, so it may be called only while that manager lives.
        AudioBindings::Get().loadClipSync = [rm](const std::string& n, AudioResType t) {
            return rm->LoadSync(n, int32_t(t)).Get<AudioClip>();
        };
        ModuleRecording::RegisterTemplate();
        // Has to be registered before the share panel is created, since the template below names
        // this type.
        UITemplate::Register("TestShareWindow", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
            return go.AddComponent<TestShareWindow>();
        });
        world->prompt.templates["UI_SharePanel"] = UITemplate::Parse(
            R"({"name":"UI_SharePanel","active":false,"components":[{"type":"UIPanel","depth":80},)"
            R"({"type":"TestShareWindow"},{"type":"RefDicObj","auto":true}]})",
            "UI_SharePanel");
        // The music name decides the file of the recording, song_record.mp3. The other two are the
        // title and id that are stored with it and sent along with an upload.
        UserDataUk::currentCourceMusicName = "song";
        UserDataUk::currentCourceName = "A Song";
        UserDataUk::currentCourceId = "42";
        world->Pump(0.5);  // the prompt window's opening fade
        // The main menu, then the stand-in of the sing-along screen.
        world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eDirectOpen);
        world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::tune), EModuleTransitionType::eDirectOpen);
    }
    void TearDown() override {
        // A save still running ends before the world goes.
        test::PumpUntil([this] { return !prompts->IsLoading(); }, 10);
        // A test's upload hook may capture its local variables by reference, and those are gone by
        // now. The hook is static, so it must not reach the next test.
        ModuleRecording::uploadFile = nullptr;
        JQZimbrelRecord::callBackA.Set(nullptr);
        // The root belongs to the world, which is destroyed after the prompt and plugin managers,
        // so its pointers are cleared first.
        root()->resourcemanager = nullptr;
        root()->promptmanager = nullptr;
        root()->pluginmanager = nullptr;
        plugins.reset();
        // Goes before the world because it was built on the world's module manager. The resource
        // manager goes after the world, whose tracks get their clips through it.
        prompts.reset();
        world.reset();
        resources.reset();
        UserDataUk::currentCourceMusicName.clear();
        UserDataUk::currentCourceName.clear();
        UserDataUk::currentCourceId = " ";
        Zimbrel::ISPUBLISH = published;
        EngineTest::TearDown();
    }
    Zimbrel* root() { return world->prompt.root; }
    fs::path Data(const std::string& rel) const { return Paths::Data() / rel; }

    // WAV "1": `frames` frames at `rate`, `channels` channels.
    void WriteAccompaniment(int frames, int rate = kRate, int channels = 2) {
        std::string data;
        for (int i = 0; i < frames; ++i) {
            Put(data, uint16_t(AccL(i)), 2);
            // A mono file leaves the right samples out, so a frame shrinks from 4 bytes to 2. The
            // header is made from the finished data and agrees with it in either case.
            if (channels == 2) Put(data, uint16_t(AccR(i)), 2);
        }
        ASSERT_TRUE(WriteFileAtomic(Data("Wav/1.wav"), WavHeader(rate, channels, uint32_t(data.size())) + data));
    }
    // The recorder's raw take: mono 16-bit.
    void WriteTake(int frames) {
        std::string data;
        // No header is written, so rate and channel count cannot be learned from this file.
        for (int i = 0; i < frames; ++i) Put(data, uint16_t(Take(i)), 2);
        ASSERT_TRUE(WriteFileAtomic(JQZimbrelRecord::GetMp3FilePath() + "/mix.pcm", data));
    }
    // "1" in the cache, as the screens before the window leave it.
    void PreloadAccompaniment() {
        bool done = false;
        resources->Load(std::make_shared<ResHandle>("1", int32_t(EResType::WavBGM)), [&](const ResHandlePtr&) { done = true; });
        // The load ends in a later frame. The wait stays in this function because the callback
        // writes to the local flag.
        ASSERT_TRUE(test::PumpUntil([&] { return done; }));
    }
    // Gives null when the current window is of another type. The short pump lets the opening
    // settle before the test goes on.
    ModuleRecording* Open() {
        auto* w = dynamic_cast<ModuleRecording*>(world->modules().OpenWindow(std::make_shared<ModuledataRecordingUk>(),
                                                                           EModuleTransitionType::eDirectOpen));
        world->Pump(0.1);
        // Drops the sounds made so far, so a test sees just those that follow the opening.
        world->sounds.clear();
        return w;
    }
    // Setting a value is not the end of a drag, so the handler is called by hand. The window moves
    // tracks and changes volumes at the drag's end, while the label already follows the value.
    static void Slide(UISlider* s, float v) {
        s->SetValue(v);
        if (s->onDragFinished) s->onDragFinished();
    }
    // Looks for the node below the window first and then in the two panels. It reads the node's
    // own flag, not that of its parents, and an absent node counts as hidden.
    bool Shown(ModuleRecording* w, const char* node) {
        Transform* t = w->gameObject()->transform().Find(node);
        if (!t) {
            for (const char* panel : {"RecordSetting/", "RecordFinish/"})
                if (!t) t = w->gameObject()->transform().Find(std::string(panel) + node);
        }
        return t && t->gameObject()->activeSelf();
    }
    std::string Label(ModuleRecording* w) { return w->GetUILabel("OffsetLabel")->text(); }
    AudioSource* Track(int id) { return world->audio->Track(id); }
    // In sample frames: above 0 when the take on track 4 is ahead of the accompaniment on track 1,
    // below 0 when it is behind.
    int64_t Lead() { return Track(4)->timeSamples() - Track(1)->timeSamples(); }
    bool PromptShows(const std::string& key) {
        WindowPrompt* p = prompts->promptUI.get();
        UILabel* l = p ? p->GetUILabel("AttentionText1") : nullptr;
        return l && l->text() == Localization::Get(key);
    }
    // Needs the take's file and the accompaniment in place beforehand. It gives null if the window
    // does not open or track 4 gets no clip within the wait.
    ModuleRecording* OpenAndPreview() {
        ModuleRecording* w = Open();
        if (!w) return nullptr;
        w->OnClickRecondPlay();
        if (!test::PumpUntil([this] { return Track(4)->clip() != nullptr; })) return nullptr;
        return w;
    }
    // Saves and waits for the worker's end.
    bool Save(ModuleRecording* w) {
        w->GetUIButton("BtnSave")->OnClick();
        // The overlay has to be up right after the click, because the wait below ends as soon as
        // it is gone. A true result therefore means that the worker has ended, not that the save
        // succeeded.
        EXPECT_TRUE(prompts->IsLoading());
        return test::PumpUntil([this] { return !prompts->IsLoading(); }, 20);
    }
    fs::path RecordingFile() { return Data("Record/song_record.mp3"); }

    std::unique_ptr<test::PlayWorld> world;
    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<PromptManager> prompts;
    std::unique_ptr<PluginManager> plugins;
    bool published = true;
};

TEST_F(RecordingTest, TheSlidersReadTheLabelTheLeadsAndTheWeight) {
    ModuleRecording* w = Open();
    ASSERT_TRUE(w);
    EXPECT_EQ(Label(w), "0mm");
    EXPECT_FLOAT_EQ(w->GetSlideGuitarVolume(), 0.2f);
    EXPECT_TRUE(Shown(w, "RecordSetting"));
    EXPECT_FALSE(Shown(w, "RecordFinish"));
    EXPECT_TRUE(Shown(w, "BtnPreview"));
    EXPECT_FALSE(Shown(w, "BtnPreviewPause"));
    struct Offset {
        float v;
        const char* label;
        float recordPosAdd, bgmPosAdd;
    };
    // The label follows (v - 0.5) * 2000, so 0.75 reads 500mm and 0.25 reads -500mm. The lead is
    // the distance from the middle times two, given to the take above 0.5 and to the accompaniment
    // below it, so one of the two is 0 each time.
    for (Offset c : {Offset{0, "-1000mm", 0, 1}, Offset{0.5f, "0mm", 0, 0}, Offset{0.75f, "500mm", 0.5f, 0},
                     Offset{1, "1000mm", 1, 0}, Offset{0.25f, "-500mm", 0, 0.5f}}) {
        Slide(w->slGuitarOffset.get(), c.v);
        EXPECT_EQ(Label(w), c.label) << c.v;
        EXPECT_FLOAT_EQ(w->recordPosAdd, c.recordPosAdd) << c.v;
        EXPECT_FLOAT_EQ(w->bgmPosAdd, c.bgmPosAdd) << c.v;
        EXPECT_TRUE(w->recordPosAdd == 0 || w->bgmPosAdd == 0);
    }
    // The weight of the accompaniment falls from 0.4 to 0 as the slider rises: 0.4 * (1 - v),
    // which gives 0.2 in the middle.
    for (auto [v, weight] : {std::pair{0.0f, 0.4f}, {0.5f, 0.2f}, {1.0f, 0.0f}}) {
        Slide(w->slGuitarVolume.get(), v);
        EXPECT_FLOAT_EQ(w->GetSlideGuitarVolume(), weight) << v;
    }
}

TEST_F(RecordingTest, ThePreviewPlaysTheTakeAgainstTheAccompanimentWithTheChosenLead) {
    // Six seconds leave room for leads of 2 seconds either way and for a seek, without a track
    // running out during the test.
    WriteAccompaniment(6 * kRate);
    WriteTake(6 * kRate);
    PreloadAccompaniment();
    LogCapture log;
    ModuleRecording* w = OpenAndPreview();
    ASSERT_TRUE(w);
    EXPECT_TRUE(log.Contains("Mp3Loaded"));
    EXPECT_FALSE(Shown(w, "BtnPreview"));
    EXPECT_TRUE(Shown(w, "BtnPreviewPause"));
    // The take as a 16-bit stereo WAV at 44100 Hz: each sample twice.
    auto mix = ReadFile(Data("Wav/mix.wav"));
    ASSERT_TRUE(mix);
    // Each take frame becomes 4 bytes, so the data size is 264600 * 4 = 1,058,400.
    EXPECT_EQ(mix->substr(0, 44), WavHeader(kRate, 2, uint32_t(6 * kRate * 4)));
    for (int i : {0, 1, 12345}) {
        EXPECT_EQ(S16At(*mix, 44 + size_t(i) * 4), Take(i));
        EXPECT_EQ(S16At(*mix, 46 + size_t(i) * 4), Take(i));
    }
    EXPECT_FLOAT_EQ(Track(1)->volume, 0.2f);
    EXPECT_FLOAT_EQ(Track(4)->volume, 1.0f);
    EXPECT_EQ(Lead(), 0);
    // v and the lead of track 4 over track 1 in frames; the lead holds
    // while both play.
    for (auto [v, lead] : {std::pair{0.75f, 44100}, {1.0f, 88200}, {0.5f, 0}, {0.0f, -88200}}) {
        // A full lead of 1 stands for 88200 frames. At 0.75 the take's lead is 0.5, which makes
        // 44100 frames, and at 0 the accompaniment leads by 88200, hence the negative sign.
        Slide(w->slGuitarOffset.get(), v);
        EXPECT_EQ(Lead(), lead) << v;
        world->Pump(0.1);
        EXPECT_EQ(Lead(), lead) << v;
    }
    // While dragging the label follows; the tracks move at the drag's end.
    w->slGuitarOffset->SetValue(1.0f);
    EXPECT_EQ(Label(w), "1000mm");
    EXPECT_EQ(Lead(), -88200);
    w->slGuitarOffset->onDragFinished();
    EXPECT_EQ(Lead(), 88200);
    // A seek puts track 1 at the slider's share of its clip and keeps the lead.
    Slide(w->slPlayprocessSlider.get(), 0.25f);
    // A quarter of the 6 second clip is 1.5 s. The tolerance covers playback that has moved on
    // since the seek.
    EXPECT_NEAR(Track(1)->time(), 1.5, 0.05);
    EXPECT_EQ(Lead(), 88200);
    // Every frame the progress slider follows track 1.
    world->Pump(0.5);
    EXPECT_NEAR(w->slPlayprocessSlider->value(), Track(1)->time() / 6.0f, 0.01);
    // The volume slider sets the accompaniment's weight at the drag's end.
    Slide(w->slGuitarVolume.get(), 0.0f);
    EXPECT_FLOAT_EQ(Track(1)->volume, 0.4f);
    EXPECT_FLOAT_EQ(Track(4)->volume, 1.0f);

    // Pause stops both; a second preview reuses the take's WAV.
    w->GetUIButton("BtnPreviewPause")->OnClick();
    EXPECT_EQ(Track(1)->clip(), nullptr);
    EXPECT_TRUE(Shown(w, "BtnPreview"));
    // With the raw take gone, the second preview can work only from the WAV made by the first.
    fs::remove(JQZimbrelRecord::GetMp3FilePath() + "/mix.pcm");
    w->GetUIButton("BtnPreview")->OnClick();
    ASSERT_TRUE(test::PumpUntil([this] { return Track(4)->clip() != nullptr; }));
    EXPECT_TRUE(fs::exists(Data("Wav/mix.wav")));
    // The first preview was started by calling the handler directly, the other two by button
    // clicks. All three give the sound, so it belongs to the handlers.
    EXPECT_EQ(world->sounds, (std::vector<std::string>{"button1", "button1", "button1"}));
}

TEST_F(RecordingTest, AMissingTakePlaysNothingAndAnUnpublishedBuildPreviewsSilently) {
    WriteAccompaniment(kRate);
    PreloadAccompaniment();
    ModuleRecording* w = Open();
    ASSERT_TRUE(w);
    w->OnClickRecondPlay();
    world->Pump(0.3);
    // The accompaniment is in the cache but is not played alone. The buttons still change over to
    // the pause state.
    EXPECT_EQ(Track(1)->clip(), nullptr);
    EXPECT_EQ(Track(4)->clip(), nullptr);
    EXPECT_TRUE(Shown(w, "BtnPreviewPause"));
    EXPECT_FALSE(fs::exists(Data("Wav/mix.wav")));
    EXPECT_TRUE(w->mixisconvert);  // made once per opening, even when there was nothing

    w->OnClickRecondExit();
    world->Pump(0.6);
    Zimbrel::ISPUBLISH = false;
    WriteTake(kRate);
    PreloadAccompaniment();  // closing dropped it
    ASSERT_TRUE(OpenAndPreview());
    // In an unpublished build both tracks run at volume 0.
    EXPECT_EQ(Track(1)->volume, 0.0f);
    EXPECT_EQ(Track(4)->volume, 0.0f);
    // The window opened by OpenAndPreview is fetched again from the module manager, because the
    // assertion above did not keep the pointer.
    auto* again = dynamic_cast<ModuleRecording*>(world->modules().currentUIWindow.get());
    ASSERT_TRUE(again);
    // In a published build this position would set the accompaniment to 0.4.
    Slide(again->slGuitarVolume.get(), 0.0f);
    EXPECT_EQ(Track(1)->volume, 0.0f);
}

TEST_F(RecordingTest, ExitAndReRecordCloseTheWindowAndDropTheCachedTracks) {
    WriteAccompaniment(kRate);
    WriteTake(kRate);
    PreloadAccompaniment();
    ModuleRecording* w = OpenAndPreview();
    ASSERT_TRUE(w);
    w->GetUIButton("BtnRerecord")->OnClick();
    world->Pump(0.6);
    EXPECT_FALSE(w->gameObject()->activeSelf());
    // Recording again returns to the sing-along screen, while the exit further down leads to the
    // main menu.
    EXPECT_EQ(world->modules().CurrentActiveModule->moduleID(), int32_t(EModuleLayerUk::tune));
    EXPECT_EQ(Track(1)->clip(), nullptr);
    // Both cached tracks go when the window closes, so a new recording cannot be previewed from
    // the old samples.
    EXPECT_EQ(resources->GetCached("1", int32_t(EResType::WavBGM)), nullptr);
    EXPECT_EQ(resources->GetCached("mix", int32_t(EResType::WavBGM)), nullptr);

    w = Open();
    ASSERT_TRUE(w);
    w->GetUIButton("BtnExit")->OnClick();
    world->Pump(0.6);
    EXPECT_FALSE(w->gameObject()->activeSelf());
    EXPECT_EQ(world->modules().CurrentActiveModule->moduleID(), int32_t(EModuleLayerUk::mainUI));
    // One entry only, since the second Open emptied the list and with it whatever the first button
    // had added.
    EXPECT_EQ(world->sounds, (std::vector<std::string>{"button2"}));
}

TEST_F(RecordingTest, RecorderEventsFromAnotherThreadAreActedOnAtTheNextFrameTheLaterOneWinning) {
    ModuleRecording* w = Open();
    ASSERT_TRUE(w);
    auto receiver = JQZimbrelRecord::callBackA.Get();
    ASSERT_TRUE(receiver);
    w->OpenRecordFinishUI();
    // The buttons are put into the playing state by hand, the opposite of what the events should
    // leave behind. Without this the checks could pass with no event handled.
    w->GetUIButton("BtnFinishPlay")->gameObject()->SetActive(false);
    w->GetUIButton("BtnFinishPause")->gameObject()->SetActive(true);
    w->GetUIButton("BtnPreview")->gameObject()->SetActive(false);
    w->GetUIButton("BtnPreviewPause")->gameObject()->SetActive(true);
    LogCapture log;
    std::thread recorder([receiver] {
        (*receiver)(5);
        (*receiver)(1);
    });
    // Joining before the next frame makes sure that both events are waiting when it runs, so the
    // outcome does not depend on thread timing.
    recorder.join();
    EXPECT_TRUE(w->GetUIButton("BtnPreviewPause")->gameObject()->activeSelf());  // nothing before the frame
    world->Pump(0.06);
    EXPECT_TRUE(log.Contains("OnCallBack  Event  : 5"));
    EXPECT_TRUE(log.Contains("OnCallBack  Event  : 1"));
    // Two events within one frame are reported once as an error. Both are still logged, although
    // only the later one takes effect.
    EXPECT_EQ(log.Count("[error] More Than One CallBack Event Recive"), 1);
    // Only 1 was acted on: the preview's buttons, not the finish panel's.
    EXPECT_TRUE(w->GetUIButton("BtnPreview")->gameObject()->activeSelf());
    EXPECT_FALSE(w->GetUIButton("BtnPreviewPause")->gameObject()->activeSelf());
    EXPECT_FALSE(w->GetUIButton("BtnFinishPlay")->gameObject()->activeSelf());
    // The value -1 says that no event is waiting. It is back in place once the frame has handled
    // one.
    EXPECT_EQ(w->reciveEventType, -1);

    std::thread([receiver] { (*receiver)(5); }).join();
    world->Pump(0.06);
    EXPECT_TRUE(w->GetUIButton("BtnFinishPlay")->gameObject()->activeSelf());
    EXPECT_FALSE(w->GetUIButton("BtnFinishPause")->gameObject()->activeSelf());

    // 2 closes the loading overlay and logs the recording's state.
    prompts->ShowLoading();
    // Three bytes, which is the size expected in the log below.
    ASSERT_TRUE(WriteFileAtomic(RecordingFile(), "mp3"));
    std::thread([receiver] { (*receiver)(2); }).join();
    world->Pump(0.06);
    EXPECT_FALSE(prompts->IsLoading());
    EXPECT_TRUE(log.Contains("Path:" + RecordingFile().string() + "  Exist:True"));
    EXPECT_TRUE(log.Contains("FileSize:3"));
    // The count is unchanged, because the later events each arrived alone in their frame.
    EXPECT_EQ(log.Count("[error] More Than One CallBack Event Recive"), 1);

    // A receiver of an earlier opening acts on nothing after the window reopened.
    w->OnClickRecondExit();
    world->Pump(0.6);
    ModuleRecording* again = Open();
    ASSERT_TRUE(again);
    std::thread([receiver] { (*receiver)(1); }).join();
    world->Pump(0.06);
    // The one entry comes from the first part of the test. The old receiver no longer even logs,
    // although it can still be called.
    EXPECT_EQ(log.Count("OnCallBack  Event  : 1"), 1);
}

// Expected mix of frame j as the window's mixer makes it: blocks of 256
// frames, the take only in the blocks where it gives as many as the
// accompaniment.
std::pair<int16_t, int16_t> Mixed(int j, float w, int accLead, int takeLead, int accFrames, int takeFrames) {
    // Follows the mixer's float steps instead of shortening them, since a different rounding could
    // move a truncated sample by one. The sum is 1 in exact arithmetic.
    const float V = w + (1 - w);
    const float s0 = w / V, s1 = (1 - w) / V;
    // Each part is truncated before it is added. At frame 1 with a weight of 0.2 and no leads, the
    // left side is 0.3 * 0.2 * 10, cut to 0, plus 0.7 * 0.8 * -9860, cut to -5521. The right side
    // is -1 and -2366, together -2367.
    int32_t l = int32_t(0.3f * (s0 * float(AccL(j + accLead))));
    int32_t r = int32_t(0.7f * (s0 * float(AccR(j + accLead))));
    // Integer division finds the first frame of the block, so frame 777 belongs to the block that
    // starts at 768.
    const int start = j / 256 * 256;
    // A take that ends inside a block is left out of that whole block. With a take lead of 88200,
    // 44100 frames of 132300 remain. The block at 44032 would get 68 of them against 256 from the
    // accompaniment, so the take is heard up to frame 44031.
    if (takeFrames - takeLead - start >= std::min(256, accFrames - accLead - start)) {
        l += int32_t(0.7f * (s1 * float(Take(j + takeLead))));
        r += int32_t(0.3f * (s1 * float(Take(j + takeLead))));
    }
    // The lower limit is -32766, two above the smallest 16-bit value, and must match the mixer for
    // loud samples to compare equal.
    return {int16_t(std::clamp(l, -32766, 32767)), int16_t(std::clamp(r, -32766, 32767))};
}

TEST_F(RecordingTest, SaveMixesWithTheChosenLeadAndWeightAndEncodesAPlayableRecording) {
    const int accFrames = 3 * kRate, takeFrames = 3 * kRate;
    WriteAccompaniment(accFrames);
    WriteTake(takeFrames);
    PreloadAccompaniment();
    struct Case {
        float offset, volume;
        int accLead, takeLead;
    };
    std::string previous;
    // The middle case uses a weight of 0.4 and skips 2 seconds of the take. The last one has a
    // weight of 0, so the accompaniment is silent but still sets the length.
    for (Case c : {Case{0.5f, 0.5f, 0, 0}, Case{1.0f, 0.0f, 0, 88200}, Case{0.0f, 1.0f, 88200, 0}}) {
        SCOPED_TRACE(c.offset);
        ModuleRecording* w = OpenAndPreview();
        ASSERT_TRUE(w);
        Slide(w->slGuitarOffset.get(), c.offset);
        Slide(w->slGuitarVolume.get(), c.volume);
        const float weight = w->GetSlideGuitarVolume();
        LogCapture log;
        ASSERT_TRUE(Save(w));
        EXPECT_TRUE(Shown(w, "RecordFinish"));
        EXPECT_FALSE(Shown(w, "RecordSetting"));
        EXPECT_FALSE(PromptShows(ModuleRecording::kSaveFailedTextKey));
        EXPECT_TRUE(log.Contains("SavePath:song_record.mp3"));
        // "temp.wav": as long as the accompaniment from its lead, the take added while it lasts.
        auto mixed = ReadFile(Data("temp.wav"));
        ASSERT_TRUE(mixed);
        // A lead shortens the mix, because the frames skipped at the start are not made up at the
        // end. In the last case 132300 - 88200 = 44100 frames remain.
        const int frames = accFrames - c.accLead;
        ASSERT_EQ(mixed->size(), 44 + size_t(frames) * 4);
        // The picks cover the first block, a frame inside a later block, the middle and the last
        // frame. In the second case frame 40000 still has the take, while frame 66150 has the
        // accompaniment alone.
        for (int j : {0, 1, 777, 40000, frames / 2, frames - 1}) {
            auto [l, r] = Mixed(j, weight, c.accLead, c.takeLead, accFrames, takeFrames);
            EXPECT_EQ(S16At(*mixed, 44 + size_t(j) * 4), l) << j;
            EXPECT_EQ(S16At(*mixed, 46 + size_t(j) * 4), r) << j;
        }
        // The MP3 decodes at the WAV's rate and channels and lasts as long.
        auto mp3 = ReadFile(RecordingFile());
        ASSERT_TRUE(mp3);
        EXPECT_NE(*mp3, previous);  // replaced
        previous = *mp3;
        std::string why;
        auto clip = AudioDecoder::DecodeMp3("rec", reinterpret_cast<const uint8_t*>(mp3->data()), mp3->size(), &why);
        ASSERT_TRUE(clip) << why;
        EXPECT_EQ(clip->frequency(), kRate);
        EXPECT_EQ(clip->channels(), 2);
        // An MP3 is made of whole frames of 1152 samples and the encoder adds some silence, so the
        // length may differ. The allowance of 1728 samples is about 39 ms.
        EXPECT_NEAR(double(clip->samples()), double(frames), 576 + 1152);
        EXPECT_EQ(PlayerPrefs::GetString("song_record"), "A Song");
        EXPECT_EQ(PlayerPrefs::GetString("song_record_id"), "42");

        // The finish panel plays it on track 1 through "temp_record".
        w->GetUIButton("BtnFinishPlay")->OnClick();
        ASSERT_TRUE(test::PumpUntil([this] { return Track(1)->clip() != nullptr; }));
        // The finish panel does not play the recording in place but a copy, which must have the
        // same bytes.
        EXPECT_EQ(ReadFile(Data("Cource/temp_record.mp3")), mp3);
        EXPECT_NEAR(Track(1)->clip()->length(), float(frames) / kRate, 0.05);
        EXPECT_FALSE(Shown(w, "BtnFinishPlay"));
        w->GetUIButton("BtnFinishPause")->OnClick();
        EXPECT_EQ(Track(1)->clip(), nullptr);
        w->GetUIButton("BtnFinishExit")->OnClick();
        world->Pump(0.6);
        // The exit went to the main menu and closing dropped the cached accompaniment, so both are
        // restored for the next case.
        world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::tune), EModuleTransitionType::eDirectOpen);
        PreloadAccompaniment();
    }
    // No temporary file is left in the recordings' folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(Data("Record")), fs::directory_iterator()), 1);
}

TEST_F(RecordingTest, SaveWithoutAPreviewMakesTheTakesWavFirst) {
    WriteAccompaniment(kRate);
    // The take is half as long as the accompaniment, and neither has been loaded or previewed. The
    // save has to prepare everything by itself.
    WriteTake(kRate / 2);
    ModuleRecording* w = Open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Save(w));
    EXPECT_TRUE(fs::exists(Data("Wav/mix.wav")));
    EXPECT_TRUE(fs::exists(RecordingFile()));
    EXPECT_FALSE(PromptShows(ModuleRecording::kSaveFailedTextKey));
}

TEST_F(RecordingTest, AnAccompanimentOfAnotherFormatIsRefusedWithThePromptAndTheOldRecordingKept) {
    struct Case {
        int rate, channels;
    };
    // One case differs from the accepted format only in its channels, the other only in its rate,
    // so each check is tested alone.
    for (Case c : {Case{44100, 1}, Case{48000, 2}}) {
        SCOPED_TRACE(std::to_string(c.rate) + "/" + std::to_string(c.channels));
        WriteAccompaniment(kRate, c.rate, c.channels);
        WriteTake(kRate);
        ASSERT_TRUE(WriteFileAtomic(RecordingFile(), "the earlier recording"));
        // Starts without the stored title and id, so their absence further down shows that a
        // refused save does not write them.
        PlayerPrefs::DeleteAll();
        ModuleRecording* w = Open();
        ASSERT_TRUE(w);
        LogCapture log;
        // Passes although the save fails, since it tells only that the loading overlay has gone.
        // The prompt and the log show the outcome.
        ASSERT_TRUE(Save(w));
        EXPECT_TRUE(log.Contains("only 16-bit stereo at 44100 Hz mixes with the take"));
        EXPECT_TRUE(PromptShows(ModuleRecording::kSaveFailedTextKey));
        EXPECT_EQ(ReadFile(RecordingFile()).value_or(""), "the earlier recording");
        EXPECT_FALSE(PlayerPrefs::HasKey("song_record"));
        EXPECT_FALSE(PlayerPrefs::HasKey("song_record_id"));
        prompts->promptUI.get()->GetUIButton("1AttentionBtnYes")->OnClick();
        world->Pump(0.6);
        // Closing by the exit and reopening the tune screen gives the next case the same starting
        // point.
        w->OnClickFinishExit();
        world->Pump(0.6);
        world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::tune), EModuleTransitionType::eDirectOpen);
    }
}

TEST_F(RecordingTest, ASongNameOutsideThePathRulesSavesNothing) {
    WriteAccompaniment(kRate);
    WriteTake(kRate);
    for (const char* name : {"../escape", "/abs", "a\\b"}) {
        UserDataUk::currentCourceMusicName = name;
        ModuleRecording* w = Open();
        ASSERT_TRUE(w);
        LogCapture log;
        // Clicks directly instead of calling Save, which expects the loading overlay to appear.
        // These names are refused before any overlay or worker starts.
        w->GetUIButton("BtnSave")->OnClick();
        world->Pump(0.1);
        EXPECT_FALSE(prompts->IsLoading()) << name;
        EXPECT_TRUE(log.Contains("[error] Recording: refused")) << name;
        EXPECT_TRUE(PromptShows(ModuleRecording::kSaveFailedTextKey)) << name;
        // The mix has a fixed name, so its absence shows that the refusal came before mixing and
        // not just before the final write.
        EXPECT_FALSE(fs::exists(Data("temp.wav"))) << name;
        prompts->promptUI.get()->GetUIButton("1AttentionBtnYes")->OnClick();
        world->Pump(0.6);
        w->OnClickFinishExit();
        world->Pump(0.6);
        world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::tune), EModuleTransitionType::eDirectOpen);
    }
    EXPECT_FALSE(fs::exists(Paths::Data().parent_path() / "escape_record.mp3"));
}

TEST(RecordingMixTest, AFailedEncodeKeepsTheOldRecording) {
    test::TempDir dir;
    // A mix at a rate no MP3 carries.
    std::string data(4000, '\0');
    ASSERT_TRUE(WriteFileAtomic(dir / "temp.wav", WavHeader(44000, 2, uint32_t(data.size())) + data));
    ASSERT_TRUE(WriteFileAtomic(dir / "rec.mp3", "the earlier recording"));
    RecordingMix job;
    job.mixed = (dir / "temp.wav").string();
    job.recording = (dir / "rec.mp3").string();
    LogCapture log;
    // Calls the encoding step alone on a WAV that is already there, so no mixing takes part in the
    // failure.
    EXPECT_FALSE(job.Encode());
    EXPECT_TRUE(log.Contains("[error] Recording: cannot encode"));
    EXPECT_EQ(ReadFile(dir / "rec.mp3").value_or(""), "the earlier recording");
    // Just the WAV and the old recording are left, so the failed encode has removed any partial
    // output.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    // A missing mix fails before the encoder starts.
    job.mixed = (dir / "none.wav").string();
    // Runs the whole job this time, with a source that does not exist.
    EXPECT_FALSE(job.Run());
    EXPECT_EQ(ReadFile(dir / "rec.mp3").value_or(""), "the earlier recording");
}

TEST_F(RecordingTest, ShareUploadsTheRecordingAndOpensTheShareWindowWithTheUrlAsReturned) {
    struct Upload {
        std::string title, id, bytes;
        // Kept so that the test can answer the upload itself, at a moment of its choosing.
        ModuleRecording::UploadFinish finish;
    };
    std::vector<Upload> uploads;
    ModuleRecording::uploadFile = [&](const std::string& t, const std::string& i, std::string b,
                                      ModuleRecording::UploadFinish f) {
        uploads.push_back({t, i, std::move(b), std::move(f)});
    };
    ModuleRecording* w = Open();
    ASSERT_TRUE(w);
    w->OpenRecordFinishUI();
    // No recording: nothing is uploaded.
    w->GetUIButton("BtnShare")->OnClick();
    EXPECT_TRUE(uploads.empty());
    EXPECT_FALSE(prompts->IsLoading());

    // The length is given because the text contains a zero byte, at which a plain literal would
    // end after 3 of its 16 bytes. The zero and the bytes above 0x7f show that the upload is
    // passed on as binary data.
    ASSERT_TRUE(WriteFileAtomic(RecordingFile(), std::string("ID3\0\xff\xfb mp3 bytes", 16)));
    PlayerPrefs::DeleteAll();
    w->GetUIButton("BtnShare")->OnClick();
    // An assertion, because the lines below read the first element.
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].title, "A Song");
    EXPECT_EQ(uploads[0].id, "42");
    EXPECT_EQ(uploads[0].bytes, std::string("ID3\0\xff\xfb mp3 bytes", 16));
    EXPECT_TRUE(prompts->IsLoading());
    // Title and id are stored at the click, before the upload has answered.
    EXPECT_EQ(PlayerPrefs::GetString("song_record"), "A Song");
    EXPECT_EQ(PlayerPrefs::GetString("song_record_id"), "42");
    // Until the upload answers (a failed one never does) the window stays.
    world->Pump(0.5);
    EXPECT_EQ(world->modules().currentUIWindow.get(), w);
    EXPECT_FALSE(w->shareUrl.has_value());

    // Holds an escaped slash, a space and a non-ASCII letter. Decoding or escaping it once more on
    // the way to the share window would change the text.
    const std::string url = "https://share.test/share/view/Ab%2F9?x=1&y= \xc3\xa9";
    uploads[0].finish(url);
    world->Pump(1.0);
    EXPECT_FALSE(prompts->IsLoading());
    auto* share = dynamic_cast<TestShareWindow*>(world->modules().currentUIWindow.get());
    ASSERT_TRUE(share);
    ASSERT_TRUE(share->record);
    EXPECT_EQ(share->record->shareId.value_or(""), url);
    // The recording window has given way to the share window, with the main menu as the module
    // beneath it.
    EXPECT_EQ(world->modules().CurrentActiveModule->moduleID(), int32_t(EModuleLayerUk::mainUI));
}

// Share through the web client against a local upload endpoint: the share
// window gets the address made of the returned id, byte for byte; a failed
// upload shows the transfer prompt and never finishes the upload.
TEST_F(RecordingTest, ShareAgainstALocalUploadEndpoint) {
    test::LocalHttpServer server;
    ASSERT_TRUE(server.running());
    // These addresses are static and the fixture's TearDown does not touch them, so the test puts
    // them back at its end.
    const std::vector<std::string> saved = {JQZimbrelServer::serverUrl, JQZimbrelServer::uploadUrl};
    JQZimbrelServer::serverUrl = server.Url("/api");
    JQZimbrelServer::uploadUrl = server.Url("/upload");
    // Connects the window's hook to the real web client, so the request travels over HTTP to the
    // local server.
    ModuleRecording::uploadFile = [this](const std::string& t, const std::string& i, std::string b,
                                         ModuleRecording::UploadFinish f) {
        plugins->zimbrelServer->UploadFile(t, i, std::move(b), std::move(f));
    };
    server.Route("/api/user/getuptoken", test::CannedReply{200, R"({"success":true,"userObj":"up-token"})"});
    // Eleven bytes with a zero in the middle, hence the explicit length.
    const std::string take("ID3\0\xff\xfb take", 11);
    ASSERT_TRUE(WriteFileAtomic(RecordingFile(), take));
    struct Case {
        const char* what;
        test::CannedReply upload;
        bool shared;
    } cases[] = {
        {"accepted", test::CannedReply{200, R"({"success":true,"userObj":{"id":"Ab9-\u00e9"}})"}, true},
        {"refused", test::CannedReply{503, "busy"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces the answer on the same path, while the token route keeps succeeding.
        // The refusal therefore comes from the upload itself.
        server.Route("/upload", c.upload);
        ModuleRecording* w = Open();
        ASSERT_TRUE(w);
        w->OpenRecordFinishUI();
        w->GetUIButton("BtnShare")->OnClick();
        WindowPrompt* prompt = prompts->promptUI.get();
        // An empty text stands for no prompt, which lets the wait below use it as one of its two
        // possible ends.
        auto promptText = [&] {
            UILabel* l = prompt ? prompt->GetUILabel("AttentionText1") : nullptr;
            return l ? l->text() : std::string();
        };
        // Waits for either outcome, the share window or a prompt, so both cases share the same
        // code.
        ASSERT_TRUE(test::PumpUntil(
            [&] { return dynamic_cast<TestShareWindow*>(world->modules().currentUIWindow.get()) || !promptText().empty(); },
            10));
        world->Pump(0.5);
        auto* share = dynamic_cast<TestShareWindow*>(world->modules().currentUIWindow.get());
        bool sentTake = false;
        // Searches inside the body instead of comparing it whole, so the take may be surrounded by
        // other form data.
        for (auto& r : server.Requests()) sentTake = sentTake || (r.path == "/upload" && r.body.find(take) != std::string::npos);
        EXPECT_TRUE(sentTake);
        if (c.shared) {
            ASSERT_TRUE(share && share->record);
            // The server's JSON writes the last letter as an escape, and the expected id has it as
            // the two UTF-8 bytes C3 A9.
            EXPECT_EQ(share->record->shareId.value_or(""), JQZimbrelServer::ShareFileUrl("Ab9-\xc3\xa9"));
        } else {
            EXPECT_EQ(share, nullptr);
            EXPECT_EQ(world->modules().currentUIWindow.get(), w) << "the upload never finished";
            EXPECT_EQ(promptText(), Localization::Get("key277"));
            // Its OK closes the window and the loading overlay, and goes to the main menu.
            UIButton* ok = prompt->GetUIButton("1AttentionBtnYes");
            ASSERT_TRUE(ok);
            ok->OnClick();
            world->Pump(1.0);
            EXPECT_FALSE(prompts->IsLoading());
            // A closed window may still be recorded as the current one, so an inactive window is
            // counted here as none.
            EXPECT_EQ(world->modules().currentUIWindow.get() && world->modules().currentUIWindow->gameObject()->activeSelf()
                          ? world->modules().currentUIWindow.get()
                          : nullptr,
                      nullptr);
            EXPECT_EQ(world->modules().CurrentActiveModule->moduleID(), int32_t(EModuleLayerUk::mainUI));
        }
        world->Pump(0.5);
        // The share window is closed so that the next case does not find it and end its wait too
        // early.
        if (share) world->modules().CloseWindow(false, EModuleTransitionType::eDirectOpen);
        world->Pump(0.5);
    }
    JQZimbrelServer::serverUrl = saved[0];
    JQZimbrelServer::uploadUrl = saved[1];
}

}  // namespace
}  // namespace zimbrel

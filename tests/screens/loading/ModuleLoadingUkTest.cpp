/*
 * Drives the loading screen frame by frame through the engine clock and checks what it leaves on
 * disk, in its labels and in the module stack. One fixture hangs the screen on a bare root and
 * calls LoadModule directly, which suits questions of timing, order and cancelling. The other
 * builds a small app around a prompt world, points the download addresses at a local HTTP server
 * and opens requests through the module manager. A request there runs through downloads, track
 * conversions and finally the completion action, which tests see as a counter reaching one. The
 * static settings touched along the way outlive a test, so each fixture resets its own in
 * TearDown.
 */
#include "screens/loading/ModuleLoadingUk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "device/plugins/JQZimbrelRecord.h"
#include "device/plugins/PluginManager.h"
#include "device/wav/SavWav.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Widgets.h"
#include "platform/zip/Zip.h"
#include "shell/config/Config.h"
#include "shell/modules/UIData.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/prompt/PromptManager.h"
#include "shell/prompt/WindowPrompt.h"
#include "shell/ui/UINodeManager.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/fakes/prompt/PlainScriptScreens.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "webclient/api/JQZimbrelServer.h"
#include "tests/support/ZipFiles.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// The screen is added as a plain component, with no template and no module manager opening it. No
// opening transition runs by itself here, so a test that needs one to end calls
// DidfinishTransition.
class LoadingTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rootObj = GameObject::Create("root");
        root = rootObj->AddComponent<Zimbrel>();
        // The root gets plain pointers to managers the fixture owns as members, so they last as
        // long as the test body does.
        root->modulemanager = &mm;
        root->resourcemanager = &rm;
        screenObj = GameObject::Create("UI_Loading");
        screen = screenObj->AddComponent<ModuleLoadingUk>();
    }
    void TearDown() override {
        // GETINSTANCE is static and would otherwise carry a pointer into the next test, after this
        // root is gone.
        Zimbrel::GETINSTANCE = nullptr;
        EngineTest::TearDown();
    }
    std::shared_ptr<ModuleDataUkLoading> Request() { return std::make_shared<ModuleDataUkLoading>(); }
    std::shared_ptr<GameObject> rootObj, screenObj;
    Zimbrel* root = nullptr;
    ModuleManager mm;
    ResourceManager rm;
    ModuleLoadingUk* screen = nullptr;
};

// The two waits bracket half a second whether it is counted from LoadModule or from finishLoading.
// After the first Pump 0.48 s or 0.46 s have passed, and after the second 0.54 s or 0.52 s.
TEST_F(LoadingTest, EmptyListHandsOverHalfASecondLaterAndRunsTheAction) {
    int ran = 0;
    auto req = Request();
    req->CallBack = [&] { ++ran; };
    screen->LoadModule(req);
    Engine::Get().Tick(0.02);  // no transition needed for an empty list
    EXPECT_TRUE(screen->finishLoading);
    Engine::Get().Pump(0.46);
    EXPECT_EQ(ran, 0);
    Engine::Get().Pump(0.06);
    EXPECT_EQ(ran, 1);
    Engine::Get().Pump(1.0);
    EXPECT_EQ(ran, 1);  // once
}

// With a, b, c queued, the first loading frame takes c and leaves b at the back, and the next
// takes b and leaves a. The frame before DidfinishTransition takes nothing.
TEST_F(LoadingTest, LoadsFromTheEndOfTheListOnePerFrameAfterTheTransition) {
    auto req = Request();
    for (const char* n : {"a", "b", "c"}) req->loadList.push_back(std::make_shared<ResHandle>(n, 2));
    screen->LoadModule(req);
    Engine::Get().Tick(0.02);
    EXPECT_EQ(screen->needLoad.size(), 3u);  // waits for the opening transition
    screen->DidfinishTransition();
    Engine::Get().Tick(0.02);
    // The size is asserted rather than expected because back() on an empty list is undefined; a
    // failure has to end the test here.
    ASSERT_EQ(screen->needLoad.size(), 2u);
    EXPECT_EQ(screen->needLoad.back()->Name, "b");
    Engine::Get().Tick(0.02);
    ASSERT_EQ(screen->needLoad.size(), 1u);
    EXPECT_EQ(screen->needLoad.back()->Name, "a");
}

// The request carries both a target module and an action. One second is twice the hand-over delay,
// so an action that survived the cancel would have run by the check.
TEST_F(LoadingTest, BackCancelsTheJumpAndTheAction) {
    int ran = 0;
    auto req = Request();
    req->CallBack = [&] { ++ran; };
    req->moduleToLoad = std::make_shared<ModuleDataUkMain>();
    screen->LoadModule(req);
    screen->OnClickBack();
    EXPECT_TRUE(screen->cancel);
    Engine::Get().Pump(1.0);
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace zimbrel

// ---- the whole request in a small app: downloads from a local content
// server, conversions of the sample song, the prompt window ----------------

namespace zimbrel {
namespace {

namespace fs = std::filesystem;
using test::CannedReply;
using test::LocalHttpServer;


// A read that yields nothing becomes an empty string, so an absent file and an empty one look
// alike here. Tests that care about absence ask fs::exists instead. The second argument comes to
// 268,435,456.
std::string Bytes(const fs::path& p) { return ReadFile(p, size_t(256) << 20).value_or(""); }

// Reads four bytes as a little-endian number, from the highest address down: 24 08 00 00 gives
// 0x0824, or 2084. The uint8_t cast keeps bytes of 0x80 and above from being sign-extended into
// the upper bits. The caller must make sure that at + 4 does not pass the end of the string.
uint32_t U32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(s[at + size_t(i)]);
    return v;
}

// Requests go through the module manager here, so transitions, prompts and returns to another
// screen take part. The members are built in SetUp in the order of their dependencies and taken
// down in reverse.
class LoadingFlowTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.running());
        published = Zimbrel::ISPUBLISH;
        // Downloads are ignored while this is false, so the tests turn it on. The earlier value is
        // kept because the flag is static and must be put back for the tests that follow.
        Zimbrel::ISPUBLISH = true;
        world = std::make_unique<test::PromptWorld>();
        if (auto text = ReadFile(Paths::Package() / "Config" / "config.json", size_t(1) << 20)) Config::Init(*text);
        prompts = std::make_unique<PromptManager>(world->modules.get());
        resources = std::make_unique<ResourceManager>();
        plugins = std::make_unique<PluginManager>();
        world->root->promptmanager = prompts.get();
        world->root->resourcemanager = resources.get();
        world->root->pluginmanager = plugins.get();
        ModuleLoadingUk::RegisterTemplate();
        test::UsePlainScriptScreens({{4, "UI_Main"}});
        // Both addresses lead to the local server. Course files are asked for below /course, which
        // is why the tests register routes such as /course/pack.zip.
        JQZimbrelServer::serverUrl = server.Url();
        JQZimbrelServer::courseUrl = server.Url("/course");
        Engine::Get().Pump(0.5);  // the prompt window's opening fade
    }
    void TearDown() override {
        // Comes before the wait below, since a download held up by a stalled reply could keep the
        // list from emptying until the 5 second limit.
        server.ReleaseStalls();
        // Work still queued ends before the world goes.
        PumpUntil([] { return JQZimbrelServer::DownloadVideoList.empty(); }, 5);
        // The receiver stays registered after its screen is gone, so it has to be removed by hand.
        JQZimbrelRecord::callBackA.Set(nullptr);
        JQZimbrelServer::serverUrl.clear();
        JQZimbrelServer::DownloadVideoList.clear();
        test::ClearPlainScriptScreens();
        // The root lives until world.reset(), longer than the managers, so its plain pointers are
        // cleared before the managers are destroyed.
        world->root->promptmanager = nullptr;
        world->root->resourcemanager = nullptr;
        world->root->pluginmanager = nullptr;
        plugins.reset();
        resources.reset();
        // Must come before world.reset(), because the prompt manager was built on the world's
        // module manager.
        prompts.reset();
        world.reset();
        // The configuration is a shared instance. A fresh object drops what SetUp read from the
        // package.
        Config::Instance() = std::make_shared<Config>();
        Zimbrel::ISPUBLISH = published;
        EngineTest::TearDown();
    }
    static bool PumpUntil(const std::function<bool()>& pred, double seconds = 20, double dt = 0.02) { return test::PumpUntil(pred, seconds, dt); }
    // Gives null when the opened module is not the loading screen, so callers assert the result
    // before using it.
    ModuleLoadingUk* Open(const std::shared_ptr<ModuleDataUkLoading>& req) {
        return dynamic_cast<ModuleLoadingUk*>(world->modules->OpenModule(req, EModuleTransitionType::eDirectOpen));
    }
    // Gives 0 when no module is active, which lets a wait compare ids without a null check.
    int32_t Current() const {
        auto& cur = world->modules->CurrentActiveModule;
        return cur ? cur->moduleID() : 0;
    }
    // The marker text for an absent label keeps it apart from a label whose text is empty.
    std::string Label(ModuleLoadingUk* s, const char* node) {
        UILabel* l = s->GetUILabel(node);
        return l ? l->text() : "<none>";
    }
    // False while the prompt window or its label does not exist, so it can be polled from the
    // first frame. It compares against the localized text of the key, not the key itself.
    bool PromptShows(const std::string& key) {
        WindowPrompt* w = prompts->promptUI.get();
        UILabel* l = w ? w->GetUILabel("AttentionText1") : nullptr;
        return l && l->text() == Localization::Get(key);
    }
    fs::path Data(const std::string& rel) const { return Paths::Data() / rel; }
    // Puts the sample song where a track of that name is looked up: "song" becomes
    // Cource/song.mp3. Overwriting lets a test place the same name again.
    void PlaceSong(const std::string& name) {
        fs::create_directories(Data("Cource"));
        fs::copy_file(SAMPLE_SONG_MP3, Data("Cource/" + name + ".mp3"), fs::copy_options::overwrite_existing);
    }
    static ResHandlePtr Bgm(const std::string& name) { return std::make_shared<ResHandle>(name, int32_t(EResType::BGM)); }
    // A request that opens nothing and counts its completion action.
    std::shared_ptr<ModuleDataUkLoading> Request() {
        auto r = std::make_shared<ModuleDataUkLoading>();
        // The action captures the fixture, so the count is shared by all requests of one test. A
        // test that runs several cases to completion sets it back to 0 itself.
        r->CallBack = [this] { ++ran; };
        return r;
    }
    std::string Package(const std::vector<std::pair<std::string, std::string>>& entries) {
        return test::ZipBytes(entries, data_ / "scratch.zip.tmp");
    }
    fs::path VideoPath(const std::string& key) {
        fs::path p;
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one. On failure the caller gets whatever path was left in p.
        EXPECT_TRUE(UINodeManager::VideoLocalPath(key, p));
        return p;
    }
    // Whole 16-bit samples the sample song decodes to.
    static size_t SongPcmBytes() {
        std::string why;
        auto clip = DecodeMp3Clip(SAMPLE_SONG_MP3, &why);
        EXPECT_TRUE(clip) << why;
        // samples() counts per channel, so 1000 samples in stereo are 1000 * 2 * 2 = 4000 bytes.
        // The size_t casts come before the product, so a long song cannot overflow a 32-bit int. A
        // failed decode gives 0 along with the failed expectation above.
        return clip ? size_t(clip->samples()) * size_t(clip->channels()) * 2 : 0;
    }

    LocalHttpServer server;
    std::unique_ptr<test::PromptWorld> world;
    std::unique_ptr<PromptManager> prompts;
    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<PluginManager> plugins;
    bool published = true;
    int ran = 0;
};

// The request asks for a download, yet the screen drops that flag on opening, contacts no server
// and still reaches its completion action.
TEST_F(LoadingFlowTest, AnUnpublishedBuildIgnoresDownloadRes) {
    Zimbrel::ISPUBLISH = false;
    auto req = Request();
    req->downloadRes = true;
    req->downVideo = true;
    req->downLoadID = std::string("lesson");
    ModuleLoadingUk* s = Open(req);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->downLoadRes);
    ASSERT_TRUE(PumpUntil([&] { return ran == 1; }));
    EXPECT_EQ(server.RequestCount(), 0u);
}

// The video is already on disk, so the single request must be for the second package. The
// unchanged bytes show that the stored video was not written again.
TEST_F(LoadingFlowTest, AStoredVideoIsSkippedAndTheSecondPackageStillFetched) {
    const fs::path video = VideoPath("lesson");
    fs::create_directories(video.parent_path());
    ASSERT_TRUE(WriteFileAtomic(video, "stored video"));
    server.Route("/course/pack.zip", CannedReply{200, Package({{"pk.json", "{\"a\":1}"}}), "application/zip"});
    auto req = Request();
    req->downloadRes = true;
    req->downVideo = true;
    req->downLoadID = std::string("lesson");
    req->doadLoadID2 = std::string("pack");
    ModuleLoadingUk* s = Open(req);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->downLoadRes);
    ASSERT_TRUE(PumpUntil([&] { return ran == 1; }));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/course/pack.zip");
    EXPECT_EQ(Bytes(video), "stored video");
    EXPECT_EQ(Bytes(Data("Cource/pk.json")), "{\"a\":1}");
    EXPECT_FALSE(s->downLoadRes);
    // After the work the second id is present but empty. The "?" would show up if it had been
    // reset to no value at all.
    EXPECT_EQ(s->downloadId2.value_or("?"), "");
}

TEST_F(LoadingFlowTest, TheLabelsReadZeroAtTheStartWholePercentsWhileDownloadingAndZeroAfterClosing) {
    // The long stall keeps the real download from ending while the test feeds progress values by
    // hand.
    server.Route("/course/slow.zip", CannedReply{200, "x", "application/zip", 30});
    auto req = Request();
    req->downloadRes = true;
    req->downCourseData = true;
    req->downLoadID = std::string("slow");
    ModuleLoadingUk* s = Open(req);
    ASSERT_TRUE(s);
    EXPECT_EQ(Label(s, "LoadingPercent"), "0.00%");
    struct Case {
        float p;
        const char* text;
    };
    // Percentages are rounded, not cut: 0.005 is half a percent and reads 1%, and 0.996 is 99.6
    // and reads 100%. The opening text has two decimals, but a progress of 0 reads just 0%. The
    // bar takes the unrounded value.
    for (Case c : {Case{0.37f, "37%"}, Case{0.0f, "0%"}, Case{0.005f, "1%"}, Case{0.996f, "100%"}, Case{1.0f, "100%"}}) {
        s->OnProcessingDownload(c.p);
        EXPECT_EQ(Label(s, "LoadingPercent"), c.text) << c.p;
        EXPECT_FLOAT_EQ(s->GetUISprite("LoadingProcess")->fillAmount(), c.p);
    }
    EXPECT_TRUE(s->UnloadModule(false));
    EXPECT_EQ(Label(s, "LoadingPercent"), "0.00%");
}

// No route is registered for this name. The target was the tune screen, so ending on the main menu
// with no action run shows that the failure replaced the jump.
TEST_F(LoadingFlowTest, AFailedVideoShowsItsPromptWhoseOkOpensTheMainMenu) {
    auto req = Request();
    req->moduleToLoad = std::make_shared<ModuleDataUkTune>();
    req->downloadRes = true;
    req->downVideo = true;
    req->downLoadID = std::string("missing");  // the server answers 404
    ASSERT_TRUE(Open(req));
    ASSERT_TRUE(PumpUntil([&] { return PromptShows("key276"); }));
    prompts->promptUI.get()->GetUIButton("1AttentionBtnYes")->OnClick();
    Engine::Get().Pump(1.0);
    EXPECT_EQ(Current(), int32_t(EModuleLayerUk::mainUI));
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(fs::exists(VideoPath("missing")));
}

TEST_F(LoadingFlowTest, BackDuringADownloadOpensTheMainMenuAndTheLaterEndNeitherJumpsNorRuns) {
    PlaceSong("song");
    server.Route("/course/late.zip",
                 CannedReply{200, Package({{"late.json", "{}"}}), "application/zip", /*stall*/ 0.5});
    auto req = Request();
    req->moduleToLoad = std::make_shared<ModuleDataUkTune>();
    req->downloadRes = true;
    req->downCourseData = true;
    req->downLoadID = std::string("late");
    // The conversion is queued behind the download, so its WAV is a sign that the work went on
    // after Back.
    req->BGMConvert.emplace_back(1, Bgm("song"));
    ModuleLoadingUk* s = Open(req);
    ASSERT_TRUE(s);
    Engine::Get().Tick(0.02);
    s->OnClickBack();
    EXPECT_EQ(Current(), int32_t(EModuleLayerUk::mainUI));  // at once
    // The download and the conversion run to their end.
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(Data("Wav/1.wav")); }));
    // Leaves three times the half-second hand-over delay, so a late jump or action would have
    // happened before the checks below.
    Engine::Get().Pump(1.5);
    EXPECT_TRUE(fs::exists(Data("Cource/late.json")));
    EXPECT_EQ(Current(), int32_t(EModuleLayerUk::mainUI));
    EXPECT_EQ(ran, 0);
}

TEST_F(LoadingFlowTest, TracksConvertInTheOrderAddedThenTheSpeedSourceAsHeaderlessPcm) {
    PlaceSong("song");
    auto req = Request();
    req->BGMConvert.emplace_back(3, Bgm("song"));
    req->BGMConvert.emplace_back(1, Bgm("song"));
    req->SPEEDConvert = Bgm("song");
    ModuleLoadingUk* s = Open(req);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->convertBGM);
    // The screen takes the list out of the request. A caller that wants to open the same request
    // again has to fill it anew.
    EXPECT_TRUE(req->BGMConvert.empty());  // adopted
    std::vector<int32_t> order;
    // The predicate also records: each time it is evaluated it notes the current track if that has
    // changed, and skips values of 0 or below, which name no track.
    ASSERT_TRUE(PumpUntil([&] {
        if (s->currentBGM > 0 && (order.empty() || order.back() != s->currentBGM)) order.push_back(s->currentBGM);
        return ran == 1;
    }));
    EXPECT_EQ(order, (std::vector<int32_t>{3, 1}));
    const size_t pcm = SongPcmBytes();
    ASSERT_GT(pcm, 0u);
    for (const char* wav : {"Wav/3.wav", "Wav/1.wav"}) {
        const std::string b = Bytes(Data(wav));
        // A 44-byte header comes before the samples. The size field at offset 4 leaves out its own
        // first 8 bytes, hence pcm + 36, and the field at offset 40 counts the samples alone.
        ASSERT_EQ(b.size(), pcm + 44) << wav;
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(b.substr(36, 4), "data");
        EXPECT_EQ(U32(b, 40), pcm) << wav;  // the MP3's duration
        EXPECT_EQ(U32(b, 4), pcm + 36) << wav;
    }
    const std::string raw = Bytes(fs::path(JQZimbrelRecord::GetMp3FilePath()) / "mixsrc.pcm");
    EXPECT_EQ(raw.size(), pcm);
    EXPECT_NE(raw.substr(0, 4), "RIFF");
    // The speed source holds the same samples as the WAV, without its 44-byte header.
    EXPECT_EQ(raw, Bytes(Data("Wav/1.wav")).substr(44));
}

TEST_F(LoadingFlowTest, AMissingMp3GoesBackAndConvertsNothingMore) {
    PlaceSong("song");
    // Puts a screen underneath, so that going back has somewhere to arrive.
    world->modules->OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eDirectOpen);
    struct Case {
        std::string name;
    };
    // A missing file, and a name the path rules refuse.
    for (Case c : {Case{"absent"}, Case{"../song"}}) {
        auto req = Request();
        req->moduleToLoad = std::make_shared<ModuleDataUkTune>();
        req->BGMConvert.emplace_back(2, Bgm(c.name));
        // This track would convert without trouble. It stands second to show that the first
        // failure also stops what comes after it, the speed source included.
        req->BGMConvert.emplace_back(1, Bgm("song"));
        req->SPEEDConvert = Bgm("song");
        ASSERT_TRUE(Open(req)) << c.name;
        ASSERT_TRUE(PumpUntil([&] { return Current() == int32_t(EModuleLayerUk::mainUI); })) << c.name;
        Engine::Get().Pump(2.0);
        EXPECT_EQ(Current(), int32_t(EModuleLayerUk::mainUI)) << c.name;
        EXPECT_FALSE(fs::exists(Data("Wav/1.wav"))) << c.name;
        EXPECT_FALSE(fs::exists(Data("Wav/2.wav"))) << c.name;
        EXPECT_FALSE(fs::exists(fs::path(JQZimbrelRecord::GetMp3FilePath()) / "mixsrc.pcm")) << c.name;
        EXPECT_EQ(ran, 0) << c.name;
    }
}

// The tracks decide whether a conversion takes place. With none in the list the speed source is
// left alone and the request still completes.
TEST_F(LoadingFlowTest, ASpeedSourceAloneIsNotConverted) {
    PlaceSong("song");
    auto req = Request();
    req->SPEEDConvert = Bgm("song");
    ModuleLoadingUk* s = Open(req);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->convertBGM);
    ASSERT_TRUE(PumpUntil([&] { return ran == 1; }));
    EXPECT_FALSE(fs::exists(fs::path(JQZimbrelRecord::GetMp3FilePath()) / "mixsrc.pcm"));
}

// The recorder calls its receiver on its own thread: during conversions
// (stray events 0 included) and after the screen is gone.
TEST_F(LoadingFlowTest, RecorderEventsFromAnotherThreadDuringConversionsAndAfterTheScreenIsGone) {
    PlaceSong("song");
    auto req = Request();
    req->BGMConvert.emplace_back(3, Bgm("song"));
    req->BGMConvert.emplace_back(1, Bgm("song"));
    ModuleLoadingUk* s = Open(req);
    ASSERT_TRUE(s);
    // This copy keeps the receiver callable for the whole test, including after the screen has
    // been destroyed.
    auto receiver = JQZimbrelRecord::callBackA.Get();
    ASSERT_TRUE(receiver);
    std::atomic<bool> stop{false};
    std::thread recorder([&] {
        while (!stop.load()) {
            for (int32_t e : {0, 6, 2}) (*receiver)(e);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::vector<int32_t> order;
    // The result is stored instead of asserted at once. A failing ASSERT would leave the function
    // while the recorder thread is still joinable, and destroying a joinable std::thread ends the
    // whole program.
    const bool done = PumpUntil([&] {
        if (s->currentBGM > 0 && (order.empty() || order.back() != s->currentBGM)) order.push_back(s->currentBGM);
        return ran == 1;
    });
    stop = true;
    recorder.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(order, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(Bytes(Data("Wav/3.wav")).size(), SongPcmBytes() + 44);
    EXPECT_EQ(Bytes(Data("Wav/1.wav")).size(), SongPcmBytes() + 44);

    // The screen is destroyed; the receiver stays registered.
    GameObject::Destroy(s->gameObject());
    Engine::Get().Tick(0.02);
    // Makes 100 calls with no screen left to act on them. The thread is joined before the Pump, so
    // anything these calls left for the main thread is handled in the frames that follow.
    std::thread late([&] {
        for (int i = 0; i < 50; ++i)
            for (int32_t e : {0, 6}) (*receiver)(e);
    });
    late.join();
    Engine::Get().Pump(0.5);
    EXPECT_EQ(ran, 1);
}

TEST_F(LoadingFlowTest, ALessonWithVideoPackageAndSongLeavesThemAllAndHandsOver) {
    const std::string song = Bytes(SAMPLE_SONG_MP3);
    ASSERT_FALSE(song.empty());
    struct Case {
        bool withSong;  // the negative control's package lacks the MP3
    };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.withSong);
        // The overloads with an error code do not throw. Both cases share one fixture, so files,
        // counter and current screen are put back to the same start each time.
        std::error_code ec;
        fs::remove_all(Data("Cource"), ec);
        fs::remove_all(Data("Wav"), ec);
        fs::remove_all(Data("Video"), ec);
        ran = 0;
        world->modules->OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI),
                                   EModuleTransitionType::eDirectOpen);
        server.Route("/course/lesson.mp4", CannedReply{200, "movie bytes", "video/mp4"});
        std::vector<std::pair<std::string, std::string>> entries{{"lesson1.json", "{\"chart\":1}"}};
        if (c.withSong) entries.emplace_back("lesson1.mp3", song);
        server.Route("/course/pack.zip", CannedReply{200, Package(entries), "application/zip"});
        auto req = Request();
        req->moduleToLoad = std::make_shared<ModuleDataUkTune>();
        req->downloadRes = true;
        req->downVideo = true;
        req->downLoadID = std::string("lesson");
        req->doadLoadID2 = std::string("pack");
        // The track has the name of the MP3 inside the package, so the conversion can succeed only
        // after that package has been unpacked.
        req->BGMConvert.emplace_back(1, Bgm("lesson1"));
        ASSERT_TRUE(Open(req));
        if (c.withSong) {
            ASSERT_TRUE(PumpUntil([&] { return ran == 1; }));
            EXPECT_EQ(Current(), int32_t(EModuleLayerUk::tune));
            EXPECT_EQ(Bytes(VideoPath("lesson")), "movie bytes");
            EXPECT_EQ(Bytes(Data("Cource/lesson1.json")), "{\"chart\":1}");
            EXPECT_EQ(Bytes(Data("Wav/1.wav")).size(), SongPcmBytes() + 44);
        } else {
            ASSERT_TRUE(PumpUntil([&] { return Current() == int32_t(EModuleLayerUk::mainUI); }));
            Engine::Get().Pump(1.0);
            EXPECT_EQ(ran, 0);
            EXPECT_FALSE(fs::exists(Data("Wav/1.wav")));
        }
    }
}

TEST(LoadingTips, TipKeysLieWithinTheTenAndEveryKeyHasAllThreeTexts) {
    auto csv = ReadFile(Paths::Package() / "Localization.csv", size_t(4) << 20);
    ASSERT_TRUE(csv);
    auto table = Localization::ParseCSV(*csv);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0], (std::vector<std::string>{"KEY", "English", "Japanese", "chinese"}));
    std::map<std::string, std::vector<std::string>> rows;
    // Rows are filed under their first column, and of two rows with the same key the later one
    // stays.
    for (auto& r : table)
        if (!r.empty()) rows[r[0]] = r;
    // Keys 226 to 235 are ten rows. Each needs exactly four columns, the key and three texts, and
    // none of the texts may be empty.
    for (int k = 226; k <= 235; ++k) {
        auto it = rows.find("key" + std::to_string(k));
        ASSERT_NE(it, rows.end()) << k;
        ASSERT_EQ(it->second.size(), 4u) << k;
        for (size_t col = 1; col < 4; ++col) EXPECT_FALSE(it->second[col].empty()) << k << " column " << col;
    }
}

TEST_F(LoadingFlowTest, TheTipIsOneOfTheTenForEverySeed) {
    auto csv = ReadFile(Paths::Package() / "Localization.csv", size_t(4) << 20);
    ASSERT_TRUE(csv && Localization::LoadCSV(*csv));
    std::map<std::string, int> texts;
    for (int k = 226; k <= 235; ++k) texts[Localization::Get("key" + std::to_string(k))] = k;
    // The map is keyed by text, so two tips with the same text would fall together and leave fewer
    // than ten entries.
    ASSERT_EQ(texts.size(), 10u);  // ten different texts
    ModuleLoadingUk* screen = Open(Request());
    ASSERT_TRUE(screen);
    UILabel* tip = screen->GetUILabel("TipsLabel");
    ASSERT_TRUE(tip);
    std::set<int> seen;
    // The last seed is above 2,147,483,647, so a draw that passed through a signed 32-bit number
    // could turn negative and miss the range.
    for (uint32_t seed : {0u, 1u, 7u, 42u, 1234u, 99999u, 4000000000u}) {
        ModuleLoadingUk::TipRandom().seed(seed);
        // Emptied so that the tip of the previous round cannot pass for a new one.
        tip->SetText("");
        screen->LoadModule(Request());
        auto it = texts.find(tip->text());
        ASSERT_NE(it, texts.end()) << seed << ": " << tip->text();
        seen.insert(it->second);
        // The same seed draws the same tip.
        ModuleLoadingUk::TipRandom().seed(seed);
        screen->LoadModule(Request());
        // An unknown text would be inserted here with the value 0, which equals none of 226 to 235
        // and so fails the comparison.
        EXPECT_EQ(texts[tip->text()], it->second);
    }
    // Guards against a tip that ignores the random source and is the same for every seed.
    EXPECT_GT(seen.size(), 1u);
}

}  // namespace
}  // namespace zimbrel

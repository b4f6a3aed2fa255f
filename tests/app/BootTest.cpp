// The app's start-up end to end on the virtual clock: boot scene, root,
// managers, scripts, loading screen, main-flow entry and the sign-in road.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Narration.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/net/Reachability.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/ProtectedStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UIPointer.h"
#include "platform/ui/Widgets.h"
#include "screens/loading/ModuleLoadingUk.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "shell/boot/AppScenes.h"
#include "shell/boot/UpdateManager.h"
#include "shell/prompt/PromptManager.h"
#include "shell/prompt/WindowPrompt.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/LuaManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/config/Config.h"
#include "shell/ui/UINodeManager.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VirtualVideoPlayer.h"
#include "tests/fakes/play/RecordingDevices.h"
#include "tests/support/TestSupport.h"
#include "webclient/api/JQZimbrelServer.h"
#include "webclient/social/ModuleShareUk.h"
#include "platform/sdk/SocialSdk.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"

namespace zimbrel {
namespace {

class BootTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Settings::Set("validmanager.path", VALIDMANAGER_LIBRARY);
        Settings::Set("ble.transport", "sim");
        Settings::Set("audio.device", "null");
        Zimbrel::ISFOREIGN = false;
        Zimbrel::ISPUBLISH = true;
        JQZimbrelServer::loginCallBack = nullptr;
        Narration::SetListener([this](const std::string& l) {
            std::lock_guard lock(m);
            lines.push_back({Engine::Get().time(), l});
        });
    }
    void TearDown() override {
        Narration::SetListener(nullptr);
        Reachability::SetFake(std::nullopt);
        Engine::Reset();
        UpdateManager::ResetStatics();
        Zimbrel::ISFOREIGN = false;
        Zimbrel::ISPUBLISH = true;
        JQZimbrelServer::loginCallBack = nullptr;
        for (const char* k : {"validmanager.path", "ble.transport", "audio.device", "system.language", "content.server"})
            Settings::Clear(k);
        EngineTest::TearDown();
    }
    // The times at which a narration line containing text was said.
    std::vector<double> When(const std::string& text) {
        std::lock_guard lock(m);
        std::vector<double> t;
        for (auto& [time, l] : lines)
            if (l.find(text) != std::string::npos) t.push_back(time);
        return t;
    }
    // Boots through the updater until it has attached the root.
    Zimbrel* StartRoot() {
        RegisterAppScenes();
        Engine::Get().LoadScene(0);
        for (int i = 0; i < 500 && !Zimbrel::GETINSTANCE; ++i) Engine::Get().Tick(0.02);
        return Zimbrel::GETINSTANCE;
    }
    // A data folder a first start filled.
    void FillDataFolder() {
        ASSERT_NE(StartRoot(), nullptr);
        Engine::Reset();
        UpdateManager::ResetStatics();
        // The process that filled it has ended: its preference store is closed.
        const auto dir = Paths::Data();
        Paths::SetData(data_.path());
        PlayerPrefs::Reopen();
        Paths::SetData(dir);
    }
    std::mutex m;
    std::vector<std::pair<double, std::string>> lines;
};

TEST_F(BootTest, HeadlessBootReachesTheSignInScreenWithTheMicrophonePrompt) {
    RegisterAppScenes();
    Engine::Get().LoadScene(0);
    Engine::Get().Pump(4.0);
    ASSERT_NE(Zimbrel::GETINSTANCE, nullptr);
    EXPECT_TRUE(Zimbrel::ISFOREIGN);
    EXPECT_TRUE(Zimbrel::GETINSTANCE->luamanaager && Zimbrel::GETINSTANCE->luamanaager->started());
    for (const char* step : {"boot scene", "root attached", "managers created", "scripts started",
                             "loading scene entered", "main flow entered", "sign-in screen opened",
                             "microphone not ready"})
        EXPECT_EQ(When(step).size(), 1u) << step;
    auto* mm = Zimbrel::GETINSTANCE->modulemanager;
    ASSERT_NE(mm->CurrentActiveModule, nullptr);
    EXPECT_EQ(mm->CurrentActiveModule->moduleID(), 2);
    EXPECT_EQ(Engine::Get().targetFrameRate(), 50);
    EXPECT_TRUE(Zimbrel::ON_ANDROID);
}

// The app's own touch mask, made by its boot scene, swallows taps while a
// screen fades in and during a timed block; the same tap reaches the button
// once the mask is down (the control that the button is reachable at all).
TEST_F(BootTest, TheBootScenesMaskBlocksTapsDuringAFadeAndATimedBlock) {
    RegisterAppScenes();
    Engine::Get().LoadScene(0);
    for (int i = 0; i < 500 && When("sign-in screen opened").empty(); ++i) Engine::Get().Tick(0.02);
    ASSERT_EQ(When("sign-in screen opened").size(), 1u);
    auto* root = Zimbrel::GETINSTANCE;
    ASSERT_TRUE(root && root->uinodemanager);

    // A button above every screen and window, below only the mask.
    auto probe = GameObject::Create("probe");
    probe->dontDestroyOnLoad = true;
    probe->AddComponent<UIPanel>()->depth = UINodeManager::MaskDepth - 1;
    auto* w = probe->AddComponent<UIWidget>();
    w->width = 1920;
    w->height = 1080;
    w->collider = true;
    int clicks = 0;
    UIEventListener::Get(probe.get())->onClick = [&](GameObject*) { ++clicks; };

    // The sign-in screen's fade has just begun.
    EXPECT_TRUE(root->uinodemanager->UIMaskState());
    UIPointer::Tap({0, 0});
    UIPointer::Tap({900, 500});  // a corner of the 1920 x 1080 screen
    EXPECT_EQ(clicks, 0);

    Engine::Get().Pump(2.0);
    ASSERT_FALSE(root->uinodemanager->UIMaskState());
    UIPointer::Tap({0, 0});
    UIPointer::Tap({900, 500});
    EXPECT_EQ(clicks, 2);

    root->uinodemanager->DisableTouch(1.0f);
    UIPointer::Tap({0, 0});
    UIPointer::Tap({900, 500});
    EXPECT_EQ(clicks, 2);
    Engine::Get().Pump(1.2);  // the scripts step the node manager every frame
    UIPointer::Tap({0, 0});
    EXPECT_EQ(clicks, 3);
}

// A data folder damaged in one place: every row reaches the sign-in
// screen, logs what it repaired, and the next start is clean.
TEST_F(BootTest, DamagedDataFolderRepairsItself) {
    namespace fs = std::filesystem;
    const std::string table = "Config/config_res_path_config.json";
    auto truncated = [](const fs::path& p) {
        auto b = ReadFile(p).value_or("");
        return b.substr(0, b.size() / 2);
    };
    const std::string garbage = std::string("\x00\x01garbage\xff", 10) + std::string(300, '#');
    const fs::path archive = LuaManager::BuiltArchivePath();
    const fs::path pkg = Paths::Package();
    struct Row {
        std::string what, file, bytes, repairLog;
    } rows[] = {
        {"path table truncated", table, truncated(pkg / table), "replaced the damaged persistent " + table},
        {"path table garbage", table, garbage, "replaced the damaged persistent " + table},
        {"path table empty", table, "", "replaced the damaged persistent " + table},
        {"path table without rows", table, "[]", "replaced the damaged persistent " + table},
        {"chord list garbage", "Config/chord.json", garbage, "replaced the damaged persistent Config/chord.json"},
        {"course list truncated", "Config/Cource/newcourses_en.json", truncated(pkg / "Config/Cource/newcourses_en.json"),
         "replaced the damaged persistent Config/Cource/newcourses_en.json"},
        {"course chart empty", "Cource/sample_song.json", "", "replaced the damaged persistent Cource/sample_song.json"},
        {"ldata truncated", "ldata", truncated(archive), "replaced the damaged persistent ldata"},
        {"ldata empty", "ldata", "", "replaced the damaged persistent ldata"},
        {"ldata random", "ldata", garbage, "replaced the damaged persistent ldata"},
        {"settings garbage", "settings.json", garbage, "settings.json is not valid JSON at line 1, column 1"},
        {"preference store garbage", "playerprefs.db", garbage, "could not be read; kept as"},
    };
    const char* repairs[] = {"replaced the damaged", "is kept as", "could not be read", "missing, damaged or empty"};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempDir dir;
        Paths::SetData(dir.path());
        // A folder a first start filled, then damaged in one place.
        FillDataFolder();
        ASSERT_TRUE(WriteFileAtomic(dir / row.file, row.bytes));
        // Control: the check the repair rests on tells the damage apart.
        if (row.file != "settings.json" && row.file != "playerprefs.db") {
            EXPECT_FALSE(UpdateManager::Decodes(row.file, row.bytes));
        }
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "first start" : "second start");
            Engine::Reset();
            lines.clear();
            LogCapture cap;
            Settings::Load();
            PlayerPrefs::Reopen();
            RegisterAppScenes();
            Engine::Get().LoadScene(0);
            Engine::Get().Pump(4.0);
            ASSERT_NE(Zimbrel::GETINSTANCE, nullptr);
            EXPECT_TRUE(Zimbrel::GETINSTANCE->luamanaager && Zimbrel::GETINSTANCE->luamanaager->started());
            EXPECT_EQ(When("sign-in screen opened").size(), 1u);
            auto* mm = Zimbrel::GETINSTANCE->modulemanager;
            ASSERT_NE(mm->CurrentActiveModule, nullptr);
            EXPECT_EQ(mm->CurrentActiveModule->moduleID(), 2);
            if (run == 0 || row.file == "settings.json") {
                // The user's broken settings file is named on every start
                // and left where it is.
                EXPECT_EQ(cap.Count(row.repairLog), 1);
            } else {
                for (const char* r : repairs) EXPECT_FALSE(cap.Contains(r)) << r;
            }
        }
        if (row.file != "settings.json" && row.file != "playerprefs.db") {
            EXPECT_TRUE(UpdateManager::Decodes(row.file, ReadFile(dir / row.file).value_or("")));
        }
        // The damaged store is kept beside the fresh one; the user's
        // settings file is left as it was.
        int kept = 0;
        for (auto& e : fs::directory_iterator(dir.path()))
            kept += e.path().filename().string().find(".unreadable-") != std::string::npos;
        EXPECT_EQ(kept, row.file == "playerprefs.db" ? 1 : 0);
        if (row.file == "settings.json") {
            EXPECT_EQ(ReadFile(dir / row.file).value_or(""), row.bytes);
        }
        Engine::Reset();
    }
}

// The start-up preload fails (here: the path table sends the sign-in
// background to a file that is not there): the prompt window says so and
// its button lets the start-up go on, instead of a loading screen for ever.
TEST_F(BootTest, FailedStartUpPreloadShowsThePromptAndGoesOn) {
    const std::string table = "Config/config_res_path_config.json";
    FillDataFolder();
    auto rows = ReadFile(Paths::Data() / table).value_or("");
    const std::string packaged = R"("Path": "Textures/", "HeadAdd": "", "Extenstion": "",   "FileType": 1)";
    size_t at = rows.find(packaged);
    ASSERT_NE(at, std::string::npos);
    rows.replace(at, packaged.size(), R"("Path": "Textures/", "HeadAdd": "", "Extenstion": "png", "FileType": 3)");
    ASSERT_TRUE(WriteFileAtomic(Paths::Data() / table, rows));
    RegisterAppScenes();
    Engine::Get().LoadScene(0);
    Engine::Get().Pump(6.0);
    ASSERT_NE(Zimbrel::GETINSTANCE, nullptr);
    WindowPrompt* w = Zimbrel::GETINSTANCE->promptmanager->promptUI.get();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->IsShown("Prompt1"));
    UILabel* text = w->GetUILabel("AttentionText1");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), Localization::Get(ModuleLoadingUk::kFailedTextKey));
    EXPECT_NE(text->text().find("start-up files could not be loaded"), std::string::npos) << text->text();
    // Control: without the button the start-up does not go on by itself.
    EXPECT_TRUE(When("main flow entered").empty());
    EXPECT_TRUE(When("sign-in screen opened").empty());
    UIButton* yes = w->GetUIButton("1AttentionBtnYes");
    ASSERT_NE(yes, nullptr);
    yes->OnClick();
    Engine::Get().Pump(3.0);
    EXPECT_EQ(When("main flow entered").size(), 1u);
    EXPECT_EQ(When("sign-in screen opened").size(), 1u);
}

TEST_F(BootTest, LanguageTable) {
    struct Case {
        bool foreign;
        const char* stored;  // nullptr: none stored
        const char* system;
        const char* language;
        const char* header;
        const char* base;
    } cases[] = {
        {true, nullptr, "ja_JP.UTF-8", "Japanese", "jp", "/tavindor/gameres/courseJp"},
        {true, nullptr, "en_GB.UTF-8", "English", "en", "/tavindor/gameres/courseEn"},
        {true, "chinese", "ja_JP.UTF-8", "English", "en", "/tavindor/gameres/courseEn"},
        {false, nullptr, "ja_JP.UTF-8", "chinese", "zh", "/tavindor/gameres/course"},
        {false, "English", "zh_CN", "English", "zh", "/tavindor/gameres/courseEn"},
    };
    Settings::Set("content.server", "https://content.test");
    for (auto& k : cases) {
        PlayerPrefs::DeleteKey("Language");
        if (k.stored) PlayerPrefs::SetString("Language", k.stored);
        Settings::Set("system.language", k.system);
        Zimbrel::ISFOREIGN = k.foreign;
        Zimbrel::ChooseLanguages();
        EXPECT_EQ(PlayerPrefs::GetString("Language"), k.language) << k.system;
        EXPECT_EQ(JQZimbrelServer::header["lang"], k.header) << k.system;
        EXPECT_NE(JQZimbrelServer::courseUrl.find(k.base), std::string::npos) << JQZimbrelServer::courseUrl;
        EXPECT_TRUE(JQZimbrelServer::courseUrl.size() >= std::string(k.base).size() &&
                    JQZimbrelServer::courseUrl.compare(JQZimbrelServer::courseUrl.size() - std::string(k.base).size(),
                                                       std::string::npos, k.base) == 0);
    }
}

TEST_F(BootTest, SignInReplayTable) {
    test::LocalHttpServer server;
    ASSERT_TRUE(server.running());
    server.Route("/user/clientinfo", test::CannedReply{200, R"({"success":true})"});
    const char* welcome = R"({"success":true,"userObj":{"token":"fresh","userid":"1","userInfo":{"nickname":"n"}}})";
    struct Case {
        int platform;       // -1: none stored
        const char* key;    // the stored sign-in key, or nullptr
        const char* value;
        const char* path;   // the replayed sign-in's request
        const char* reply;  // its reply; nullptr: no request expected
        const char* sent;   // a field the request carries
        double expectLoginAt;  // seconds after the main-flow entry; -1: never
    } cases[] = {
        {-1, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
        {0, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
        {3, "LOGINTOKEN", "stored-token", "/login/loginbytoken", welcome, "&token=stored-token", -1},
        {3, "LOGINTOKEN", "stored-token", "/login/loginbytoken", R"({"success":false,"message":"expired"})",
         "&token=stored-token", 10},
        {5, "FACEBOOK", R"({"uid":"fb7","name":"F"})", "/login/thirdpartylogin", welcome, "username=Facebookfb7", -1},
        {6, nullptr, nullptr, nullptr, nullptr, nullptr, 10},
    };
    for (auto& k : cases) {
        lines.clear();
        Engine::Reset();
        JQZimbrelServer::serverUrl = server.Url();
        JQZimbrelServer::islogin = false;
        // The reply is held back until 1.5 s after the entry, past the
        // microphone prompt at 1 s, as a real server's would be.
        std::atomic<bool> release{false};
        if (k.reply)
            server.Route(k.path, std::function<test::CannedReply(const test::RecordedRequest&)>(
                                                    [&release, reply = std::string(k.reply)](const test::RecordedRequest&) {
                                                        for (int i = 0; i < 5000 && !release; ++i)
                                                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                                        return test::CannedReply{200, reply};
                                                    }));
        size_t before = server.RequestCount();
        Reachability::SetFake(NetworkReachability::ReachableViaLocalAreaNetwork);
        PlayerPrefs::DeleteKey("LOGINPLATFORM");
        if (k.platform >= 0) PlayerPrefs::SetInt("LOGINPLATFORM", k.platform);
        if (k.key) ProtectedStore::Set(k.key, k.value);
        // The scripts start the scene jumper: the loading screen then calls
        // the main-flow entry.
        Zimbrel* root = StartRoot();
        for (int i = 0; i < 500 && When("main flow entered").empty(); ++i) Engine::Get().Tick(0.02);
        ASSERT_EQ(When("main flow entered").size(), 1u);
        double start = When("main flow entered")[0];
        // Frames at the virtual clock's pace, with real time for the transfers.
        auto pump = [](double seconds) {
            for (int i = 0; i < int(seconds / 0.02 + 0.5); ++i) {
                Engine::Get().Tick(0.02);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        };
        pump(1.5);
        release = true;
        pump(8.4);
        auto early = When("sign-in screen opened");
        EXPECT_EQ(early.size(), k.expectLoginAt == 0 ? 1u : 0u) << k.platform;
        pump(0.2);
        auto all = When("sign-in screen opened");
        if (k.expectLoginAt < 0) {
            EXPECT_TRUE(all.empty()) << k.platform;
            EXPECT_TRUE(JQZimbrelServer::islogin);
            ASSERT_NE(root->modulemanager->CurrentActiveModule, nullptr);
            EXPECT_EQ(root->modulemanager->CurrentActiveModule->moduleID(), 3) << "the pairing screen";
            if (k.platform == 3) {
                EXPECT_EQ(ProtectedStore::Get("LOGINTOKEN", ""), "fresh");
            }
        } else {
            ASSERT_EQ(all.size(), 1u) << k.platform;
            EXPECT_NEAR(all[0] - start, k.expectLoginAt, 0.05) << k.platform;
            EXPECT_FALSE(JQZimbrelServer::islogin);
        }
        if (k.reply) {
            auto sent = server.Requests();
            ASSERT_GT(sent.size(), before);
            EXPECT_EQ(sent[before].path, k.path);
            EXPECT_NE(sent[before].body.find(k.sent), std::string::npos) << sent[before].body;
        }
        if (k.reply && k.expectLoginAt > 0) {
            WindowPrompt* w = root->promptmanager->promptUI.get();
            ASSERT_NE(w, nullptr);
            UILabel* title = w->GetUILabel("AttentionText");
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->text(), Localization::Get("key104"));
        }
        EXPECT_EQ(When("replaying").size(), k.expectLoginAt == 0 ? 0u : 1u) << k.platform;
        if (k.key) ProtectedStore::Delete(k.key);
        JQZimbrelServer::islogin = false;
    }
    JQZimbrelServer::serverUrl.clear();
}

TEST_F(BootTest, ASecondRootDestroysItself) {
    Zimbrel* first = StartRoot();
    LogCapture cap;
    auto other = GameObject::Create("other");
    other->AddComponent<Zimbrel>()->StartUp();
    EXPECT_TRUE(cap.Contains("[error] Zimbrel Script is More than One!!"));
    EXPECT_TRUE(other->destroyed());
    EXPECT_EQ(Zimbrel::GETINSTANCE, first);
    EXPECT_TRUE(first->started());
}

// A share window record opened in the app's own module manager makes the
// window from its template; on this platform the social SDK's stand-in
// ends a share in the failure prompt, the window stays open and nothing is
// reported.
TEST_F(BootTest, TheShareWindowOpensFromItsTemplateAndTheStandInFails) {
    Settings::Set("net.loopback_only", "true");
    RegisterAppScenes();
    Engine::Get().LoadScene(0);
    for (int i = 0; i < 500 && When("sign-in screen opened").empty(); ++i) Engine::Get().Tick(0.02);
    Zimbrel* root = Zimbrel::GETINSTANCE;
    ASSERT_TRUE(root && root->modulemanager && root->promptmanager);
    LogCapture log;
    UIDataPtr record = UIDataFactory::GetUIData(EModuleLayerUk::sharePanel);
    ASSERT_NE(dynamic_cast<ModuleDataViZovir*>(record.get()), nullptr);
    dynamic_cast<ModuleDataViZovir*>(record.get())->shareId = "https://svc.test/share/view/ab12";
    auto* w = dynamic_cast<ModuleShareUk*>(root->modulemanager->OpenWindow(record, EModuleTransitionType::eMoveVerticle));
    ASSERT_NE(w, nullptr);
    Engine::Get().Pump(1.0);
    for (auto& l : log.Lines()) EXPECT_EQ(l.text.find("template"), std::string::npos) << l.text;
    EXPECT_EQ(UserDataUk::lastshareid, "ab12");
    w->OnClickShareWeixin(true);
    Engine::Get().Pump(0.5);
    UILabel* text = root->promptmanager->promptUI.get()->GetUILabel("AttentionText1");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), Localization::Get("key104") + ":" + SocialSdkStandIn::kError);
    EXPECT_TRUE(w->gameObject()->activeSelf());
    EXPECT_FALSE(log.Contains("直接分享"));
    EXPECT_FALSE(log.Contains("/gather/share"));
    Settings::Clear("net.loopback_only");
}

// The stand-ins on the start-up replay: a Weibo replay without a stored
// profile asks the social SDK, whose stand-in fails; the new-attempt prompt
// shows after 0.5 s, nothing signs in and the sign-in screen opens at 10 s.
TEST_F(BootTest, AWeiboReplayWithTheStandInAsksAgainAndOpensTheSignInScreen) {
    test::LocalHttpServer server;
    ASSERT_TRUE(server.running());
    JQZimbrelServer::serverUrl = server.Url();
    JQZimbrelServer::islogin = false;
    Reachability::SetFake(NetworkReachability::ReachableViaLocalAreaNetwork);
    PlayerPrefs::SetInt("LOGINPLATFORM", 2);
    ProtectedStore::Delete("SINAWEIBO");
    LogCapture log;
    Zimbrel* root = StartRoot();
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < 500 && When("main flow entered").empty(); ++i) Engine::Get().Tick(0.02);
    ASSERT_EQ(When("main flow entered").size(), 1u);
    const double start = When("main flow entered")[0];
    // The stand-in answers within the replay; the prompt follows 0.5 s after
    // the posted result (before the microphone prompt at 1 s).
    auto title = [root] {
        UILabel* l = root->promptmanager->promptUI.get()->GetUILabel("AttentionText1");
        return l ? l->text() : std::string();
    };
    Engine::Get().Pump(0.4);
    EXPECT_TRUE(log.Contains("Auth fail:SinaWeibo"));
    EXPECT_NE(title(), Localization::Get("key107"));
    Engine::Get().Pump(0.2);
    EXPECT_EQ(title(), Localization::Get("key107"));
    while (Engine::Get().time() - start < 9.9) Engine::Get().Tick(0.02);
    EXPECT_TRUE(When("sign-in screen opened").empty());
    Engine::Get().Pump(0.2);
    auto opened = When("sign-in screen opened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NEAR(opened[0] - start, 10, 0.05);
    EXPECT_FALSE(JQZimbrelServer::islogin);
    for (auto& r : server.Requests()) EXPECT_NE(r.path, "/login/thirdpartylogin");
    PlayerPrefs::DeleteKey("LOGINPLATFORM");
    JQZimbrelServer::serverUrl.clear();
}

// With the platform id set to another value than Android, the root takes
// the texture player for the prompt window's videos, and a lesson video's
// events light the fretboard through the hook the root installed.
TEST_F(BootTest, OffAndroidTheRootsPromptWindowRunsLessonEvents) {
    Settings::Set("platform", "LinuxPlayer");
    VideoPlayer::SetFactory([] { return std::make_unique<VirtualVideoPlayer>(); });
    VirtualVideoPlayer::AddMedia("/lesson.mp4", VirtualVideoPlayer::Media{.frameCount = 250, .frameRate = 25});
    test::RecordingDevices lights;
    PlayDevices::Bind(&lights, &lights);
    struct Undo {
        ~Undo() {
            PlayDevices::Bind(nullptr, nullptr);
            Config::allSimpleChord.clear();
            VideoPlayer::SetFactory(nullptr);
            VirtualVideoPlayer::ClearMedia();
            Settings::Clear("platform");
        }
    } undo;
    Zimbrel* root = StartRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(Zimbrel::ON_ANDROID);
    auto chord = std::make_shared<chorddata>();
    chord->chordType = std::string("C");
    chord->defaultStrings = std::vector<int32_t>{3, 0, 0, 0};
    Config::allSimpleChord = {chord};
    auto e = std::make_shared<videoEvent>();
    e->eventTime = 1;
    e->eventType = 1;
    e->eventData = std::string("C");
    auto lesson = std::make_shared<videoCourseData>();
    lesson->videoName = std::string("lesson");
    lesson->videoEvents = std::vector<Ref<videoEvent>>{e};
    root->promptmanager->PlayCourseVideo(lesson, nullptr);
    Engine::Get().Pump(2.0);
    EXPECT_EQ(std::count(lights.calls.begin(), lights.calls.end(), "left [1:3] 1"), 1);
}

}  // namespace
}  // namespace zimbrel

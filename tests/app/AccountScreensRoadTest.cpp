// The account and "More" screens in the whole app, headless, driven by taps
// with the real scripts: the user centre and its entries, the ranking (and
// what it says when the service cannot be reached), my recordings (play,
// share through a local upload endpoint, remove), the cache, the lesson
// videos, and the questions with feedback sent to a local web service.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "device/audio/AudioManager.h"
#include "device/plugins/PluginManager.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/net/Reachability.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Localization.h"
#include "shell/boot/AppScenes.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/prompt/PromptManager.h"
#include "shell/root/LuaManager.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/support/AppRoad.h"
#include "tests/support/WholeAppTest.h"
#include "tools/chordsynth/ChordSynth.h"
#include "webclient/api/JQZimbrelServer.h"
#include "webclient/social/ModuleShareUk.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;
using namespace test::road;

constexpr int kMain = int(EModuleLayerUk::mainUI), kLogin = int(EModuleLayerUk::login),
              kUserCenter = int(EModuleLayerUk::usercenter), kRanking = int(EModuleLayerUk::ranking),
              kMyRecording = int(EModuleLayerUk::myrecording), kCache = int(EModuleLayerUk::cache),
              kUtil = int(EModuleLayerUk::util), kVideos = int(EModuleLayerUk::videos),
              kFaq = int(EModuleLayerUk::faq);

class AccountScreensRoadTest : public test::WholeAppTest {
protected:
    AccountScreensRoadTest() : WholeAppTest(VALIDMANAGER_LIBRARY) {}
    void SetUp() override {
        // A quiet microphone, so the start-up check finds one.
        quiet_ = fs::temp_directory_path() / ("zimbrel-quiet-" + std::to_string(::getpid()) + ".wav");
        ASSERT_TRUE(chordsynth::WriteWav(quiet_.string(), std::vector<float>(8000 * 4, 0.0f), 8000));
        ::setenv("VALIDMANAGER_CAPTURE", ("file:" + quiet_.string()).c_str(), 1);
        Reachability::SetFake(NetworkReachability::ReachableViaLocalAreaNetwork);
        WholeAppTest::SetUp();
        logId_ = Log::AddListener([this](const LogLine& l) {
            std::lock_guard lock(logMutex_);
            log_.push_back(l.text);
            if (l.text.find("[error]") != std::string::npos) errors_.push_back(l.text);
        });
    }
    void TearDown() override {
        Log::RemoveListener(logId_);
        WholeAppTest::TearDown();
        Reachability::SetFake(std::nullopt);
        JQZimbrelServer::serverUrl.clear();
        JQZimbrelServer::uploadUrl.clear();
        JQZimbrelServer::courseUrl.clear();
        JQZimbrelServer::islogin = false;
        UserDataUk::username = "";
        UserDataUk::userID = "";
        std::error_code ec;
        fs::remove(quiet_, ec);
    }

    // Boots, signs in as a guest, skips pairing: the main menu, with the
    // web service at the local server (when there is one).
    void ToMainMenu() {
        RegisterAppScenes();
        Engine::Get().LoadScene(0);
        ASSERT_TRUE(Frames(20, [&] { return Said("sign-in screen opened"); })) << Narrated();
        ASSERT_TRUE(TapTo({"btnGuest", "btnSkip"}, kMain)) << Narrated();
        if (server_.running()) {
            JQZimbrelServer::serverUrl = server_.Url("/api");
            JQZimbrelServer::uploadUrl = server_.Url("/upload");
        }
        std::lock_guard lock(logMutex_);
        errors_.clear();
    }
    void SignIn(const std::string& name) {
        JQZimbrelServer::islogin = true;
        Server()->userToken = "tok-1";
        UserDataUk::username = name;
        UserDataUk::userID = "42";
    }
    static JQZimbrelServer* Server() { return Zimbrel::GETINSTANCE->pluginmanager->zimbrelServer.get(); }
    static PromptManager* Prompts() { return Zimbrel::GETINSTANCE->promptmanager; }
    static std::string PromptText() {
        WindowPrompt* w = Prompts()->promptUI.get();
        UILabel* l = w ? w->GetUILabel("AttentionText1") : nullptr;
        return l && l->gameObject()->activeInHierarchy() ? l->text() : std::string();
    }
    static fs::path Data(const std::string& rel) { return Paths::Data() / rel; }
    // The error lines since the main menu.
    std::vector<std::string> Errors() {
        std::lock_guard lock(logMutex_);
        return errors_;
    }
    bool Logged(const std::string& text) {
        std::lock_guard lock(logMutex_);
        for (const auto& l : log_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<test::RecordedRequest> Sent(const std::string& path) const {
        std::vector<test::RecordedRequest> out;
        for (auto& r : server_.Requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    static std::string Field(const test::RecordedRequest& r, const std::string& name) {
        for (auto& [k, v] : r.Form())
            if (k == name) return v;
        return "<no field " + name + ">";
    }

    test::LocalHttpServer server_;
    fs::path quiet_;
    int logId_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> errors_, log_;
};

// The user centre shows who is signed in and leads to the ranking, my
// recordings and the cache, each of which goes back to it; sign-out ends
// the sign-in and shows the sign-in screen. A guest sees the sign-in button.
TEST_F(AccountScreensRoadTest, TheUserCentreShowsTheAccountLeadsToItsEntriesAndSignsOut) {
    ASSERT_TRUE(server_.running());
    server_.Route("/api/share/toplist", test::CannedReply{200, R"({"success":true,"userObj":{"totalPages":1,
        "items":[{"id":"s1","title":"Frere Jacques","nickname":"Mika","likes":12},
                 {"id":"s2","title":"Greensleeves","nickname":"Jo","likes":3}]}})"});
    server_.Route("/api/share/like/s1", test::CannedReply{200, R"({"success":true})"});
    ToMainMenu();

    // A guest: no name, the sign-in button instead of sign-out.
    ASSERT_TRUE(TapTo({"btnUserCenter"}, kUserCenter));
    EXPECT_EQ(LabelText("lbName"), Localization::Get("usercenter.guest"));
    EXPECT_TRUE(Shown("btnSignIn"));
    EXPECT_FALSE(Shown("btnSignOut"));
    ASSERT_TRUE(TapTo({"btnBack"}, kMain));

    SignIn("Uke Fan");
    ASSERT_TRUE(TapTo({"btnUserCenter"}, kUserCenter));
    EXPECT_EQ(LabelText("lbName"), "Uke Fan");
    EXPECT_EQ(LabelText("lbAccount"), Localization::Get("usercenter.platform.account"));
    EXPECT_EQ(LabelText("lbUserId"), "ID 42");
    EXPECT_FALSE(Shown("btnSignIn"));

    // A new display name: refused by the service first (the name stays, the
    // failure is told), then taken.
    server_.Route("/api/user/modifyNickName", test::CannedReply{200, R"({"success":false,"message":"taken"})"});
    ASSERT_TRUE(Tap("inputNickname=Uke Star"));
    ASSERT_TRUE(Tap("btnNickname"));
    ASSERT_TRUE(Frames(10, [] { return !PromptText().empty(); }));
    EXPECT_EQ(PromptText(), Localization::Get("usercenter.nickname.failed.text"));
    EXPECT_EQ(LabelText("lbName"), "Uke Fan");
    ASSERT_TRUE(Tap("1AttentionBtnYes"));
    server_.Route("/api/user/modifyNickName", test::CannedReply{200, R"({"success":true})"});
    ASSERT_TRUE(Tap("btnNickname"));
    ASSERT_TRUE(Frames(10, [] { return LabelText("lbName") == "Uke Star"; })) << LabelText("lbName");
    EXPECT_EQ(UserDataUk::username.value_or(""), "Uke Star");
    ASSERT_EQ(Sent("/api/user/modifyNickName").size(), 2u);
    EXPECT_EQ(Field(Sent("/api/user/modifyNickName")[1], "nickname"), "Uke Star");
    EXPECT_EQ(Field(Sent("/api/user/modifyNickName")[1], "token"), "tok-1");

    // The ranking: one row per item, in the service's order.
    ASSERT_TRUE(TapTo({"btnRanking"}, kRanking));
    ASSERT_TRUE(Frames(5, [] { return Shown("rowRank2"); })) << LabelText("lbStatus");
    EXPECT_FALSE(Shown("rowRank3"));
    GameObject* first = FindShown("rowRank1");
    ASSERT_TRUE(first);
    auto rowText = [](GameObject* row, const char* child) {
        Transform* t = row->transform().Find(child);
        UILabel* l = t ? t->gameObject()->GetComponent<UILabel>() : nullptr;
        return l ? l->text() : std::string("<none>");
    };
    EXPECT_EQ(rowText(first, "lbTitle"), "Frere Jacques");
    EXPECT_EQ(rowText(first, "lbOwner"), "Mika");
    EXPECT_EQ(rowText(first, "lbLikes"), "12");
    EXPECT_EQ(rowText(FindShown("rowRank2"), "lbTitle"), "Greensleeves");
    EXPECT_EQ(LabelText("lbStatus"), "");
    EXPECT_FALSE(Shown("btnRetry")) << "nothing to try again";
    ASSERT_EQ(Sent("/api/share/toplist").size(), 1u);
    EXPECT_EQ(Field(Sent("/api/share/toplist")[0], "token"), "tok-1");
    // A like goes to the service and counts on the row.
    ASSERT_TRUE(Tap("btnLike"));
    ASSERT_TRUE(Frames(3, [&] { return !Sent("/api/share/like/s1").empty(); }));
    EXPECT_EQ(Field(Sent("/api/share/like/s1")[0], "like"), "true");
    EXPECT_EQ(rowText(first, "lbLikes"), "13");
    ASSERT_TRUE(TapTo({"btnBack"}, kUserCenter));

    ASSERT_TRUE(TapTo({"btnMyRecording"}, kMyRecording));
    EXPECT_EQ(LabelText("lbEmpty"), Localization::Get("myrecording.empty"));
    ASSERT_TRUE(TapTo({"btnBack"}, kUserCenter));
    ASSERT_TRUE(TapTo({"btnCache"}, kCache));
    ASSERT_TRUE(TapTo({"btnBack"}, kUserCenter));

    ASSERT_TRUE(TapTo({"btnSignOut"}, kLogin));
    EXPECT_FALSE(JQZimbrelServer::islogin);
    EXPECT_EQ(Server()->userToken, "");
    EXPECT_TRUE(Said("sign-in screen opened"));
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The ranking says plainly that the service cannot be reached: at once
// without a network or an address, and once the deadline passed when the
// transfer fails (the web client calls nothing back then). Try again asks
// again and shows the ranking once the service answers.
TEST_F(AccountScreensRoadTest, TheRankingSaysWhenTheServiceCannotBeReached) {
    ToMainMenu();
    const std::string unreachable = Localization::Get("ranking.unreachable");
    struct Case {
        const char* what;
        std::string address;
        bool network;
        double within;  // seconds the screen may take to say so
    } cases[] = {
        {"no network", "http://127.0.0.1:1", false, 0.5},
        {"no address", "", true, 0.5},
        {"nothing listens", "http://127.0.0.1:" + std::to_string(test::ClosedPort()), true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JQZimbrelServer::serverUrl = c.address;
        Reachability::SetFake(c.network ? NetworkReachability::ReachableViaLocalAreaNetwork
                                        : NetworkReachability::NotReachable);
        ASSERT_TRUE(TapTo({"btnUserCenter", "btnRanking"}, kRanking));
        EXPECT_TRUE(Frames(c.within, [&] { return LabelText("lbStatus") == unreachable; })) << LabelText("lbStatus");
        EXPECT_FALSE(Shown("rowRank1"));
        EXPECT_TRUE(Shown("btnRetry"));
        ASSERT_TRUE(TapTo({"btnBack", "btnBack"}, kMain));
    }

    // Negative control: the same screen with a service that answers shows
    // no such text.
    Reachability::SetFake(NetworkReachability::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(server_.running());
    JQZimbrelServer::serverUrl = "http://127.0.0.1:" + std::to_string(test::ClosedPort());
    ASSERT_TRUE(TapTo({"btnUserCenter", "btnRanking"}, kRanking));
    ASSERT_TRUE(Frames(20, [&] { return LabelText("lbStatus") == unreachable; }));
    server_.Route("/api/share/toplist", test::CannedReply{200, R"({"success":true,"userObj":{"totalPages":1,"items":[{"id":"a","title":"T"}]}})"});
    JQZimbrelServer::serverUrl = server_.Url("/api");
    ASSERT_TRUE(Tap("btnRetry"));
    ASSERT_TRUE(Frames(5, [] { return Shown("rowRank1"); })) << LabelText("lbStatus");
    EXPECT_EQ(LabelText("lbStatus"), "");
    // The deadline of the failed request does not overwrite the answer.
    Pump(20);
    EXPECT_EQ(LabelText("lbStatus"), "");
}

// My recordings lists the saved take under its title, plays it, shares it
// through the upload endpoint into the share window (a refused upload shows
// the transfer prompt and opens nothing), and removes it after a
// confirmation (a cancel keeps it).
TEST_F(AccountScreensRoadTest, MyRecordingsPlaysSharesAndRemovesATake) {
    ASSERT_TRUE(server_.running());
    server_.Route("/api/user/getuptoken", test::CannedReply{200, R"({"success":true,"userObj":"up-token"})"});
    ToMainMenu();
    SignIn("Uke Fan");
    const std::string take = ReadFile(Paths::Package() / "Cource/sample_song.mp3").value_or("");
    ASSERT_GT(take.size(), 1000u);
    ASSERT_TRUE(WriteFileAtomic(Data("Record/sample_song_record.mp3"), take));
    PlayerPrefs::SetString("sample_song_record", "Sample Song");
    PlayerPrefs::SetString("sample_song_record_id", "course-7");

    ASSERT_TRUE(TapTo({"btnUserCenter", "btnMyRecording"}, kMyRecording));
    ASSERT_TRUE(Shown("rowRecording1"));
    EXPECT_FALSE(Shown("rowRecording2"));
    EXPECT_EQ(LabelText("lbTitle"), "Sample Song");
    EXPECT_EQ(LabelText("lbEmpty"), "");

    ASSERT_TRUE(Tap("btnPlay"));
    ASSERT_TRUE(Frames(60, [] { return Zimbrel::GETINSTANCE->audiomanager->GetBGMLength() > 1.0f; }));
    EXPECT_EQ(ReadFile(Data("Cource/temp_record.mp3")).value_or(""), take);

    struct Case {
        const char* what;
        test::CannedReply upload;
        bool shared;
    } cases[] = {
        {"refused", test::CannedReply{503, "busy"}, false},
        {"accepted", test::CannedReply{200, R"({"success":true,"userObj":{"id":"rec-9"}})"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.Route("/upload", c.upload);
        const size_t before = Sent("/upload").size();
        ASSERT_TRUE(Tap("btnShare"));
        ModuleManager* mm = Zimbrel::GETINSTANCE->modulemanager;
        auto shareWindow = [mm]() -> ModuleShareUk* {
            auto* w = dynamic_cast<ModuleShareUk*>(mm->currentUIWindow.get());
            return w && w->gameObject()->activeSelf() ? w : nullptr;
        };
        ASSERT_TRUE(Frames(10, [&] { return shareWindow() || !PromptText().empty(); }));
        ASSERT_EQ(Sent("/upload").size(), before + 1);
        EXPECT_NE(Sent("/upload").back().body.find(take.substr(0, 512)), std::string::npos) << "the take's bytes";
        if (c.shared) {
            ASSERT_TRUE(shareWindow());
            EXPECT_EQ(shareWindow()->shareUrl, JQZimbrelServer::ShareFileUrl("rec-9"));
            EXPECT_FALSE(Prompts()->IsLoading());
            mm->CloseWindow(false, EModuleTransitionType::eDirectOpen);
            Pump(1);
        } else {
            EXPECT_EQ(PromptText(), Localization::Get("key277"));
            EXPECT_EQ(shareWindow(), nullptr);
            // Its OK leads to the main menu, as every transfer failure does.
            ASSERT_TRUE(TapTo({"1AttentionBtnYes"}, kMain));
            ASSERT_TRUE(TapTo({"btnUserCenter", "btnMyRecording"}, kMyRecording));
        }
    }

    // Remove: a cancel keeps the take, a yes removes it and its entries.
    ASSERT_TRUE(Tap("btnDelete"));
    // The prompt shows although a refused upload's prompt came before.
    ASSERT_TRUE(Tap("2AttentionBtnNo")) << PromptText();
    Pump(0.5);
    EXPECT_TRUE(fs::exists(Data("Record/sample_song_record.mp3")));
    EXPECT_TRUE(Shown("rowRecording1"));
    ASSERT_TRUE(Tap("btnDelete"));
    ASSERT_TRUE(Tap("2AttentionBtnYes"));
    ASSERT_TRUE(Frames(2, [] { return !Shown("rowRecording1"); }));
    EXPECT_FALSE(fs::exists(Data("Record/sample_song_record.mp3")));
    EXPECT_FALSE(PlayerPrefs::HasKey("sample_song_record"));
    EXPECT_FALSE(PlayerPrefs::HasKey("sample_song_record_id"));
    EXPECT_EQ(LabelText("lbEmpty"), Localization::Get("myrecording.empty"));
    ASSERT_TRUE(TapTo({"btnBack"}, kUserCenter));
    // The refused upload's line is the only error of the road.
    ASSERT_EQ(Errors().size(), 1u) << ::testing::PrintToString(Errors());
    EXPECT_NE(Errors()[0].find("status 503"), std::string::npos) << Errors()[0];
}

// More leads to the cache, which removes what was downloaded or made
// (a lesson video, a fetched cover, a converted track) and keeps the
// package's own covers and the recordings; then to the lesson videos: a
// stored one plays at once, one that is not there is fetched from the
// content server, whose failure is told.
TEST_F(AccountScreensRoadTest, MoreLeadsToTheCacheAndTheLessonVideos) {
    ToMainMenu();
    ASSERT_TRUE(WriteFileAtomic(Data("Video/level2_en.mp4"), std::string(4096, 'v')));
    ASSERT_TRUE(WriteFileAtomic(Data("Cover/fetched.png"), std::string(2048, 'c')));
    ASSERT_TRUE(WriteFileAtomic(Data("Wav/old_lesson.wav"), std::string(2048, 'w')));
    ASSERT_TRUE(WriteFileAtomic(Data("Record/song_record.mp3"), std::string(2048, 'r')));
    ASSERT_TRUE(fs::exists(Data("Cover/frere_jacques.png"))) << "a cover of the package";

    ASSERT_TRUE(TapTo({"btnUtil"}, kUtil));
    ASSERT_TRUE(TapTo({"btnCache"}, kCache));
    EXPECT_EQ(LabelText("lbVideos"), "Lesson videos: 1 (4 KB)");
    EXPECT_EQ(LabelText("lbCovers"), "Song covers: 1 (2 KB)") << "the package's covers are not cache";
    EXPECT_EQ(LabelText("lbTracks"), "Prepared backing tracks: 1 (2 KB)");
    // Negative control: a cancelled removal removes nothing.
    ASSERT_TRUE(Tap("btnClearAll"));
    ASSERT_TRUE(Tap("2AttentionBtnNo"));
    Pump(0.5);
    EXPECT_TRUE(fs::exists(Data("Video/level2_en.mp4")));
    ASSERT_TRUE(Tap("btnClearAll"));
    ASSERT_TRUE(Tap("2AttentionBtnYes"));
    ASSERT_TRUE(Frames(2, [] { return !Shown("btnClearAll"); }));
    for (const char* gone : {"Video/level2_en.mp4", "Cover/fetched.png", "Wav/old_lesson.wav"})
        EXPECT_FALSE(fs::exists(Data(gone))) << gone;
    for (const char* kept : {"Cover/frere_jacques.png", "Wav/sample_song.wav", "Record/song_record.mp3"})
        EXPECT_TRUE(fs::exists(Data(kept))) << kept;
    EXPECT_EQ(LabelText("lbVideos"), "Lesson videos: 0 (0 B)");
    EXPECT_EQ(LabelText("lbTotal"), "In all: 0 B");
    ASSERT_TRUE(TapTo({"btnBack"}, kUtil));

    // The videos of the course's levels, one row each.
    ASSERT_TRUE(WriteFileAtomic(Data("Video/level3_en.mp4"), std::string(4096, 'v')));
    ASSERT_TRUE(TapTo({"btnVideos"}, kVideos));
    ASSERT_TRUE(Shown("rowVideo3"));
    EXPECT_FALSE(Shown("rowVideo4"));
    auto state = [](const char* row) {
        Transform* t = FindShown(row)->transform().Find("lbState");
        return t->gameObject()->GetComponent<UILabel>()->text();
    };
    EXPECT_EQ(state("rowVideo1"), Localization::Get("videos.online"));
    EXPECT_EQ(state("rowVideo2"), Localization::Get("videos.stored"));
    ASSERT_TRUE(Tap("rowVideo2"));
    EXPECT_TRUE(Frames(2, [&] { return Logged("level3_en is Downlaoded ,play Direct"); }));
    // Not stored and nothing at the content server: the failure prompt.
    JQZimbrelServer::courseUrl = "http://127.0.0.1:" + std::to_string(test::ClosedPort());
    Prompts()->CloseVideo();
    Pump(1);
    ASSERT_TRUE(Tap("rowVideo1"));
    ASSERT_TRUE(Frames(20, [] { return !PromptText().empty(); }));
    EXPECT_EQ(PromptText(), Localization::Get("key276"));
}

// Questions show their answers; feedback goes to the service under the
// chosen topic with the chosen message and the service's answer is shown.
// Without a reachable service the screen says so and offers no send.
TEST_F(AccountScreensRoadTest, QuestionsAnswerAndFeedbackReachesTheService) {
    ASSERT_TRUE(server_.running());
    server_.Route("/api/retroaction/labellist", test::CannedReply{200, R"({"success":true,"userObj":{"items":[
        {"id":7,"name":"Bug"},{"id":8,"name":"Idea"}]}})"});
    server_.Route("/api/retroaction/createRetroaction", test::CannedReply{200, R"({"success":true,"message":"Received."})"});
    ToMainMenu();
    SignIn("Uke Fan");

    ASSERT_TRUE(TapTo({"btnUtil", "btnFaq"}, kFaq));
    EXPECT_EQ(LabelText("lbQuestion3"), Localization::Get("faq.q3"));
    ASSERT_TRUE(Tap("btnQuestion3"));
    std::string answer = LabelText("lbAnswer");
    for (char& ch : answer)
        if (ch == '\n') ch = ' ';
    EXPECT_EQ(answer, Localization::Get("faq.a3"));

    ASSERT_TRUE(Frames(5, [] { return Shown("btnLabel2"); }));
    EXPECT_FALSE(Shown("btnLabel3"));
    EXPECT_EQ(LabelText("lbLabel2"), "Idea");
    ASSERT_TRUE(Tap("btnLabel2"));
    ASSERT_TRUE(Tap("btnMessage2"));
    ASSERT_TRUE(Tap("btnSend"));
    ASSERT_TRUE(Frames(5, [] { return LabelText("lbStatus") == "Thank you! Received."; })) << LabelText("lbStatus");
    auto sent = Sent("/api/retroaction/createRetroaction");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "labelId"), "8");
    EXPECT_EQ(Field(sent[0], "text"), Localization::Get("faq.message2"));
    EXPECT_EQ(Field(sent[0], "token"), "tok-1");
    // The learner's own words go instead of the prepared message.
    ASSERT_TRUE(Tap("inputFeedback=Please add a capo setting"));
    ASSERT_TRUE(Tap("btnSend"));
    ASSERT_TRUE(Frames(10, [&] { return Sent("/api/retroaction/createRetroaction").size() == 2; }));
    EXPECT_EQ(Field(Sent("/api/retroaction/createRetroaction")[1], "text"), "Please add a capo setting");
    ASSERT_TRUE(TapTo({"btnBack"}, kUtil));

    // Negative control: nothing listens; no topics, no send, and it says so.
    JQZimbrelServer::serverUrl = "http://127.0.0.1:" + std::to_string(test::ClosedPort());
    ASSERT_TRUE(TapTo({"btnFaq"}, kFaq));
    ASSERT_TRUE(Frames(20, [] { return LabelText("lbStatus") == Localization::Get("faq.unreachable"); })) << LabelText("lbStatus");
    EXPECT_FALSE(Shown("btnLabel1"));
    EXPECT_FALSE(Shown("btnSend"));
    ASSERT_TRUE(TapTo({"btnBack", "btnBack"}, kMain));
}

// Every screen of this group opens from its caller and Back returns there,
// without an error line (no service address: the web-service screens say
// so without a request).
TEST_F(AccountScreensRoadTest, EachScreenOpensFromItsCallerAndGoesBack) {
    ToMainMenu();
    JQZimbrelServer::serverUrl = "";
    struct Row {
        std::vector<std::string> toCaller;  // from the main menu
        int caller;
        const char* button;
        int id;
    } rows[] = {
        {{}, kMain, "btnUserCenter", kUserCenter},
        {{"btnUserCenter"}, kUserCenter, "btnRanking", kRanking},
        {{"btnUserCenter"}, kUserCenter, "btnMyRecording", kMyRecording},
        {{"btnUserCenter"}, kUserCenter, "btnCache", kCache},
        {{}, kMain, "btnUtil", kUtil},
        {{"btnUtil"}, kUtil, "btnFaq", kFaq},
        {{"btnUtil"}, kUtil, "btnVideos", kVideos},
        {{"btnUtil"}, kUtil, "btnCache", kCache},
        {{"btnUtil"}, kUtil, "btnTuner", int(EModuleLayerUk::tune)},
        {{"btnUtil"}, kUtil, "btnSettings", int(EModuleLayerUk::setting)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        if (!r.toCaller.empty()) {
            ASSERT_TRUE(TapTo(r.toCaller, r.caller));
        }
        ASSERT_TRUE(TapTo({r.button}, r.id)) << OpenModule();
        // The settings screen's Back is its own button.
        const char* back = r.id == int(EModuleLayerUk::setting) ? "BtnBack" : "btnBack";
        ASSERT_TRUE(TapTo({back}, r.caller)) << OpenModule();
        if (r.caller != kMain) {
            ASSERT_TRUE(TapTo({"btnBack"}, kMain));
        }
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// What the screens remove goes through File.Delete: one file the scripts
// may write; never the app's own files, nothing outside the data folder.
TEST_F(AccountScreensRoadTest, ScriptsRemoveOnlyFilesTheyMayWrite) {
    ToMainMenu();
    ASSERT_TRUE(WriteFileAtomic(Data("Record/a_record.mp3"), "take"));
    ASSERT_TRUE(WriteFileAtomic(Paths::Data().parent_path() / "outside.txt", "x"));
    LuaState* lua = LuaManager::GetMainState();
    ASSERT_TRUE(lua);
    struct Case {
        const char* path;
        bool removed;
        const char* kept;  // the file that must stay, relative to the data folder
    } cases[] = {
        {"Record/a_record.mp3", true, nullptr},
        {"Record/a_record.mp3", false, nullptr},  // gone already
        {"ldata", false, "ldata"},
        {"playerprefs.db", false, "playerprefs.db"},
        {"../outside.txt", false, "../outside.txt"},
        {"Record", false, nullptr},  // a folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(lua->DoString(std::string("deleted = File.Delete('") + c.path + "')"));
        lua_getglobal(lua->L(), "deleted");
        EXPECT_EQ(lua_toboolean(lua->L(), -1) != 0, c.removed);
        lua_pop(lua->L(), 1);
        if (c.kept) {
            EXPECT_TRUE(fs::exists(Data(c.kept)));
        }
    }
    EXPECT_FALSE(fs::exists(Data("Record/a_record.mp3")));
    EXPECT_TRUE(fs::is_directory(Data("Record")));
    std::error_code ec;
    fs::remove(Paths::Data().parent_path() / "outside.txt", ec);
}

}  // namespace
}  // namespace zimbrel

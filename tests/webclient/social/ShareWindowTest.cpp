// The share window with the social fake (and with the platform's stand-in):
// the share id, the groups, each button's share, results from any thread,
// the prompts and the report to the local server.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Localization.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/prompt/PromptManager.h"
#include "shell/prompt/WindowPrompt.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "tests/fakes/sdk/FakeSocialSdk.h"
#include "tests/support/TestSupport.h"
#include "webclient/api/JQZimbrelServer.h"
#include "webclient/social/JQZimbrelShareSDK.h"
#include "webclient/social/ModuleShareUk.h"

namespace zimbrel {
namespace {

using test::CannedReply;
using test::FakeSocialSdk;
using test::LocalHttpServer;

// Its last segment, "ab12", is the share id that the reports carry.
constexpr const char* kAddress = "https://svc.test/share/view/ab12";

// Fixture that joins the share window, the prompt manager, the SDK bridge and the client into one
// working path: a click starts a share at the fake SDK, a test finishes it, and the result comes
// back as a prompt and a report to the local server.
class ShareWindowTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.running());
        foreign = Zimbrel::ISFOREIGN;
        world = std::make_unique<test::PromptWorld>();
        Zimbrel::ISFOREIGN = false;  // the domestic edition unless a test says otherwise
        if (auto text = ReadFile(Paths::Package() / "Config" / "config.json", size_t(1) << 20)) Config::Init(*text);
        prompts = std::make_unique<PromptManager>(world->modules.get());
        // The root holds a plain pointer to the prompt manager, so TearDown clears it before the
        // manager is destroyed.
        world->root->promptmanager = prompts.get();
        ModuleShareUk::RegisterTemplate();
        ZTimer::Instance();  // the scheduler that takes up posted steps
        // Sounds are recorded instead of played. The static function holds a pointer to this
        // fixture, so it has to be cleared in TearDown.
        ModuleShareUk::playSound = [this](const std::string& s) { sounds.push_back(s); };
        savedServer = JQZimbrelServer::serverUrl;
        JQZimbrelServer::serverUrl = server.Url();
        server.Route("/gather/share", CannedReply{200, R"({"success":true})"});
        client.userToken = "session-42";
        bridge = std::make_unique<JQZimbrelShareSDK>();
        // The bridge does not own the client. It is reset in TearDown, before the client member is
        // destroyed.
        bridge->zimbrelServer = &client;
        Settings::Set("share.logo_facebook", "https://img.test/fb.jpg");
        Settings::Set("share.logo_weibo", "https://img.test/wb.png");
        Settings::Set("share.logo_wechat", "https://audio.test/wx.png");
        Engine::Get().Pump(0.5);  // the prompt window's opening fade
    }
    // The order matters: the bridge goes first, then the root's pointer to the prompt manager,
    // then the manager itself and last the world whose modules it was built on.
    void TearDown() override {
        for (const char* k : {"share.logo_facebook", "share.logo_weibo", "share.logo_wechat"}) Settings::Clear(k);
        ModuleShareUk::playSound = nullptr;
        JQZimbrelServer::serverUrl = savedServer;
        UserDataUk::lastshareid.reset();
        bridge.reset();
        world->root->promptmanager = nullptr;
        server.ReleaseStalls();
        prompts.reset();
        world.reset();
        Zimbrel::ISFOREIGN = foreign;
        EngineTest::TearDown();
    }
    // Opens the window the way every opener does: a record from the factory.
    ModuleShareUk* Open(const std::string& address = kAddress) {
        UIDataPtr record = UIDataFactory::GetUIData(EModuleLayerUk::sharePanel);
        auto* typed = dynamic_cast<ModuleDataViZovir*>(record.get());
        if (!typed) return nullptr;
        // The address is written into the record before the window opens, because opening is what
        // reads it and derives the share id.
        typed->shareId = address;
        auto* w = dynamic_cast<ModuleShareUk*>(world->modules->OpenWindow(record, EModuleTransitionType::eDirectOpen));
        Engine::Get().Pump(0.1);
        // Null when the factory's record or the opened window has another type; the tests check
        // this before using the window.
        return w;
    }
    // The assertion ends only this helper, not the test that called it. The click runs the
    // button's handler directly, with no frame in between.
    static void Click(ModuleShareUk* w, const char* button) {
        UIButton* b = w->GetUIButton(button);
        ASSERT_NE(b, nullptr) << button;
        b->OnClick();
    }
    std::string PromptTitle() {
        UILabel* l = prompts->promptUI.get()->GetUILabel("AttentionText");
        return l ? l->text() : "<none>";
    }
    std::string PromptText() {
        UILabel* l = prompts->promptUI.get()->GetUILabel("AttentionText1");
        return l ? l->text() : "<none>";
    }
    void ConfirmPrompt() {
        prompts->promptUI.get()->GetUIButton("1AttentionBtnYes")->OnClick();
        // Gives the prompt and any window it closes the time to finish their closing.
        Engine::Get().Pump(1.0);
    }
    // The server records every request it gets, so the reports are picked out by their path.
    std::vector<test::RecordedRequest> Reports() {
        std::vector<test::RecordedRequest> out;
        for (auto& r : server.Requests())
            if (r.path == "/gather/share") out.push_back(r);
        return out;
    }
    bool WindowOpen(ModuleShareUk* w) {
        // An active object is not enough: the window must also be the current one.
        return w->gameObject()->activeSelf() && world->modules->currentUIWindow.get() == w;
    }

    LocalHttpServer server;
    FakeSocialSdk::Installation sdk;
    std::unique_ptr<test::PromptWorld> world;
    std::unique_ptr<PromptManager> prompts;
    JQZimbrelServer client;
    std::unique_ptr<JQZimbrelShareSDK> bridge;
    std::vector<std::string> sounds;
    std::string savedServer;
    bool foreign = false;
};

// The id is what follows the last slash, cut at the extension: ".../ab12.mp3" and ".../en/ab12"
// both give "ab12". An address that ends in a slash gives an empty id, which is not the same as
// the unset state before the first window.
TEST_F(ShareWindowTest, TheShareIdIsTheLastSegmentWithoutItsExtension) {
    EXPECT_EQ(UserDataUk::lastshareid, std::nullopt);
    struct Case {
        std::string address, id;
    };
    for (const Case& c : {Case{"https://svc.test/share/view/ab12", "ab12"},
                          Case{"https://svc.test/share/view/ab12.mp3", "ab12"},
                          Case{"https://svc.test/share/view/en/ab12", "ab12"},
                          Case{"https://svc.test/share/view/", ""}}) {
        ModuleShareUk* w = Open(c.address);
        ASSERT_NE(w, nullptr) << c.address;
        EXPECT_EQ(w->shareUrl, c.address);
        EXPECT_EQ(UserDataUk::lastshareid, c.id) << c.address;
        EXPECT_EQ(w->moduleID(), 22);
        // Closed after each case, so the next address gets a newly opened window.
        world->modules->CloseWindow(false, EModuleTransitionType::eDirectOpen);
        Engine::Get().Pump(0.1);
    }
}

TEST_F(ShareWindowTest, TheGroupsFollowTheEditionAndWeChatIsHidden) {
    for (bool foreignEdition : {false, true}) {
        SCOPED_TRACE(foreignEdition ? "foreign" : "domestic");
        Zimbrel::ISFOREIGN = foreignEdition;
        ModuleShareUk* w = Open();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->china && w->foreign);
        EXPECT_EQ(w->china->gameObject()->activeSelf(), !foreignEdition);
        EXPECT_EQ(w->foreign->gameObject()->activeSelf(), foreignEdition);
        ASSERT_TRUE(w->btnWeixin);
        // Its own state is checked because the button is off in both editions, whichever group is
        // shown.
        EXPECT_FALSE(w->btnWeixin->gameObject()->activeSelf());
        // The other buttons are checked through the hierarchy, since it is the state of their
        // group that shows or hides them.
        EXPECT_TRUE(w->btnWeixinFriendCircle && w->btnWeixinFriendCircle->gameObject()->activeInHierarchy() == !foreignEdition);
        EXPECT_TRUE(w->facebookBtn && w->facebookBtn->gameObject()->activeInHierarchy() == foreignEdition);
        world->modules->CloseWindow(false, EModuleTransitionType::eDirectOpen);
        Engine::Get().Pump(0.1);
    }
}

TEST_F(ShareWindowTest, EachButtonStartsItsShareAsTheTableSays) {
    struct Case {
        const char* button;
        int platform;
        std::string text, picture, title;
        std::vector<std::string> sounds;
        // Rows that leave it out get false, the domestic edition.
        bool foreignEdition = false;  // the edition that shows the button
    };
    const std::vector<Case> cases = {
        {"btnFacebook", 5, "Tavindor", "https://img.test/fb.jpg", "Tavindor", {"button1"}, true},
        {"btnWeixin", 1, "我的录音分享", "https://audio.test/wx.png", "我的录音", {"button1"}},
        {"btnWeixinPengyouquan", 2, "我的录音分享", "https://audio.test/wx.png", "我的录音", {"button1"}},
        {"btnWeibo", 0, "录音分享", "https://img.test/wb.png", "我的录音", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Zimbrel::ISFOREIGN = c.foreignEdition;
        ModuleShareUk* w = Open();
        ASSERT_NE(w, nullptr);
        // Cleared after the window has opened, so that the list holds only the sounds of the
        // click. The Weibo row expects none.
        sounds.clear();
        // The fake keeps the shares of earlier rows, so each row checks for one more than before.
        size_t before = sdk->shares().size();
        LogCapture log;
        // The WeChat button is hidden (a hidden button takes no click): its handler runs.
        if (std::string(c.button) == "btnWeixin") w->OnClickShareWeixin(false);
        else Click(w, c.button);
        auto shares = sdk->shares();
        ASSERT_EQ(shares.size(), before + 1);
        const auto& s = shares.back();
        EXPECT_EQ(s.platform, c.platform);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.picture, c.picture);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.link, kAddress);
        EXPECT_EQ(sounds, c.sounds);
        // Only the two WeChat targets, platforms 1 and 2, write this log line.
        EXPECT_EQ(log.Contains(std::string("OnClickShareWeixin:") + kAddress), c.platform == 1 || c.platform == 2);
    }
    // Back closes the window with its sound.
    ModuleShareUk* w = Open();
    ASSERT_NE(w, nullptr);
    sounds.clear();
    Click(w, "btnCancel");
    Engine::Get().Pump(0.5);
    EXPECT_EQ(sounds, std::vector<std::string>{"button2"});
    EXPECT_FALSE(w->gameObject()->activeSelf());
}

TEST_F(ShareWindowTest, SuccessPromptsClosesOnConfirmAndReportsAsTheServerRecords) {
    struct Case {
        const char* button;
        const char* plattype;
    };
    for (const Case& c : {Case{"btnWeixinPengyouquan", "2"}, Case{"btnWeibo", "0"}}) {
        SCOPED_TRACE(c.button);
        ModuleShareUk* w = Open("https://svc.test/share/view/ab12.mp3");
        ASSERT_NE(w, nullptr);
        // Reports of the first case are still recorded when the second runs, so the wait below
        // looks for one more.
        size_t reportsBefore = Reports().size();
        Click(w, c.button);
        LogCapture log;
        ASSERT_TRUE(sdk->FinishShare(200));
        // Handled on the main thread, after the post: nothing yet.
        EXPECT_FALSE(log.Contains("分享成功"));
        // The report is a real HTTP request, so the test waits for its arrival instead of a fixed
        // time. The prompt is checked after it.
        ASSERT_TRUE(test::PumpUntil([&] { return Reports().size() == reportsBefore + 1; }, 10));
        EXPECT_EQ(PromptTitle(), Localization::Get("key32"));
        EXPECT_EQ(PromptText(), Localization::Get("key106"));
        EXPECT_TRUE(log.Contains("分享成功"));
        EXPECT_TRUE(log.Contains("直接分享"));
        auto form = Reports().back().Form();
        // The id was stored without its extension when the window opened, and plattype is the
        // platform number of the finished share.
        EXPECT_EQ(form, (std::vector<std::pair<std::string, std::string>>{
                            {"token", "session-42"}, {"sharefileid", "ab12"}, {"plattype", c.plattype}}));
        // Success alone does not close the window; confirming the prompt does.
        EXPECT_TRUE(WindowOpen(w));
        ConfirmPrompt();
        EXPECT_FALSE(w->gameObject()->activeSelf());
    }
}

// A failed share appends the SDK's message to the translated text. Unlike after a success,
// confirming the prompt leaves the window open for another try.
TEST_F(ShareWindowTest, FailureShowsTheErrorKeepsTheWindowAndReportsNothing) {
    Zimbrel::ISFOREIGN = true;
    ModuleShareUk* w = Open();
    ASSERT_NE(w, nullptr);
    Click(w, "btnFacebook");
    LogCapture log;
    ASSERT_TRUE(sdk->FinishShare(400, "user cancelled"));
    Engine::Get().Pump(0.2);
    EXPECT_EQ(PromptTitle(), Localization::Get("key177"));
    EXPECT_EQ(PromptText(), Localization::Get("key104") + ":user cancelled");
    EXPECT_TRUE(log.Contains("分享失败:user cancelled"));
    EXPECT_TRUE(log.Contains("fail:user cancelled"));
    ConfirmPrompt();
    EXPECT_TRUE(WindowOpen(w));
    // A report sent by mistake would need time to arrive, so more frames run before its absence is
    // checked.
    Engine::Get().Pump(0.5);
    EXPECT_TRUE(Reports().empty());
    // Another try from the same window.
    Click(w, "btnFacebook");
    // The failed share is finished and no longer counted, so the one pending share is the new one.
    EXPECT_EQ(sdk->pendingShares(), 1u);
}

// Three results come from other threads: one failure and two successes. The failure goes to the
// Weibo share, clicked first, so the reports that remain are for platform 2 and for platform 5,
// which is passed in by hand.
TEST_F(ShareWindowTest, ResultsFromAnotherThreadAreHandledOnTheMainThread) {
    ModuleShareUk* w = Open();
    ASSERT_NE(w, nullptr);
    Click(w, "btnWeibo");
    Click(w, "btnWeixinPengyouquan");
    LogCapture log;
    ASSERT_EQ(sdk->pendingShares(), 2u);
    ASSERT_TRUE(sdk->FinishShareFromThread(500, "network down"));
    ASSERT_TRUE(sdk->FinishShareFromThread(200));
    // The window's own entry, from a thread as the SDK would call it.
    std::thread t([w] { w->OnShareFinish(5, 200, ""); });
    t.join();
    // Both the success and the failure line contain this text, so its absence shows that no result
    // was handled before the main thread ran a frame.
    EXPECT_FALSE(log.Contains("分享"));
    ASSERT_TRUE(test::PumpUntil([&] { return Reports().size() == 2; }, 10));
    EXPECT_EQ(log.Count("分享失败:network down"), 1);
    EXPECT_EQ(log.Count("分享成功"), 2);
    std::vector<std::string> plattypes;
    // plattype is the last field of the form.
    for (auto& r : Reports()) plattypes.push_back(r.Form().back().second);
    // Sorted because the two reports may arrive in either order.
    std::sort(plattypes.begin(), plattypes.end());
    EXPECT_EQ(plattypes, (std::vector<std::string>{"2", "5"}));
}

// Without an SDK installed the platform's stand-in answers: the failure
// path, nothing reported.
class ShareWindowStandInTest : public ShareWindowTest {
protected:
    void SetUp() override {
        ShareWindowTest::SetUp();
        SocialSdk::Install(nullptr);
    }
};

TEST_F(ShareWindowStandInTest, TheStandInGivesTheFailurePath) {
    ModuleShareUk* w = Open();
    ASSERT_NE(w, nullptr);
    Click(w, "btnWeixinPengyouquan");
    Engine::Get().Pump(0.3);
    EXPECT_EQ(PromptTitle(), Localization::Get("key177"));
    EXPECT_EQ(PromptText(), Localization::Get("key104") + ":" + SocialSdkStandIn::kError);
    EXPECT_TRUE(WindowOpen(w));
    // Leaves time for a wrong report to arrive before the checks that there is none and that the
    // fake SDK saw no share.
    Engine::Get().Pump(0.5);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(sdk->shares().empty());
}

}  // namespace
}  // namespace zimbrel

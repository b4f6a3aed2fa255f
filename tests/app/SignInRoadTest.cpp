// The sign-in screen in the whole app, against a local web service: an
// account sign-in typed into the fields goes on to the pairing screen, a
// refused one shows the service's message and stays; what the screen checks
// itself never reaches the service; registration and reset send their
// edition's fields; a social platform's authorisation signs in, a failed one
// offers a new attempt. No password is ever logged.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Settings.h"
#include "platform/script/LuaState.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UIPointer.h"
#include "shell/config/UserDataUk.h"
#include "shell/root/LuaManager.h"
#include "tests/app/AppRoad.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/fakes/sdk/FakePlatformSdks.h"
#include "tests/fakes/sdk/FakeSocialSdk.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

using test::CannedReply;

// Builds the service's JSON answer around one fixed account. The message is pasted in unescaped,
// so it must hold no quotes or backslashes. The userObj is there even when success is false, so a
// refusal is told only by the flag. The nickname Ann is what the account sign-in test later reads
// back as the user name.
std::string Reply(bool success, const std::string& message) {
    return std::string(R"({"success":)") + (success ? "true" : "false") + R"(,"message":")" + message +
           R"(","userObj":{"token":"tok-1","userid":"u-7","userInfo":{"nickname":"Ann","headimg":"http://a.test/h.png","sourceplattype":1,)"
           R"("gameinfo":{"guideflag":0,"levelScores":""}}}})";
}

class SignInRoadTest : public test::AppRoadTest {
protected:
    void SetUp() override {
        AppRoadTest::SetUp();
        ASSERT_TRUE(server_.running());
        server_.Route("/user/clientinfo", CannedReply{200, R"({"success":true})"});
    }
    // The login flag, its callback and the two settings are static state that outlives the
    // fixture, so they are put back here before the base class takes the app down. One test also
    // calls this by hand between its cases.
    void TearDown() override {
        JQZimbrelServer::islogin = false;
        JQZimbrelServer::loginCallBack = nullptr;
        Settings::Clear("wechat.appid");
        Settings::Clear("wechat.package");
        AppRoadTest::TearDown();
    }
    // Boots to the sign-in screen with the web client on the local server.
    // The boot updater picks the foreign edition; the domestic one is set
    // afterwards and the form shown again.
    void Boot(bool foreign = false) {
        ASSERT_TRUE(BootToSignIn()) << Narrated();
        // The edition has to be set before SetMode shows the form, since the buttons and checks
        // the tests look for depend on it. A failed ASSERT in this helper ends only Boot, as
        // gtest's fatal assertions return from the function they stand in.
        Zimbrel::ISFOREIGN = foreign;
        ASSERT_TRUE(Script("require('Game.SignIn').SetMode('signIn')"));
        JQZimbrelServer::serverUrl = server_.Url();
    }
    // Gives the fields of the first recorded request whose path matches exactly, in the order they
    // were sent, or an empty list when there is none. Tests compare by position, so field order is
    // part of what they check.
    std::vector<std::pair<std::string, std::string>> FormOf(const std::string& path) {
        for (const auto& r : server_.Requests())
            if (r.path == path) return r.Form();
        return {};
    }
    // Counts over the server's whole record, so the number keeps growing through a test's rounds:
    // a second sign-in is seen as 2, not as 1 again.
    size_t Count(const std::string& path) {
        size_t n = 0;
        for (const auto& r : server_.Requests()) n += r.path == path;
        return n;
    }
    // False when there is no main script state or when the chunk fails, so callers can assert on
    // it.
    static bool Script(const char* code) {
        LuaState* lua = LuaManager::GetMainState();
        return lua && lua->DoString(code, "test");
    }
    static std::string Key(const char* key) { return Localization::Get(key); }

    // Lives as long as the fixture object. Calling TearDown and SetUp by hand within a test
    // restarts the app but keeps this server.
    test::LocalHttpServer server_;
};

// Both rounds share one boot, with the refusal first: it leaves the sign-in screen open for the
// second round, while an accepted sign-in moves on to pairing.
TEST_F(SignInRoadTest, AnAccountSignInGoesOnAndARefusedOneShowsTheServiceMessage) {
    struct Case {
        bool accepted;
        int lands;
    } cases[] = {{false, int(EModuleLayerUk::login)}, {true, int(EModuleLayerUk::bluetooth)}};
    Boot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accepted);
        // Routing the same path again swaps the reply for this round.
        server_.Route("/login/login", CannedReply{200, Reply(c.accepted, c.accepted ? "welcome" : "wrong password")});
        const size_t errors = ErrorCount();
        ASSERT_TRUE(Tap({"inputAccount=13800001234", "inputPassword=s3cret-pass", "btnSubmit"}));
        // The request travels over a real local connection, so the wait runs on wall time. It only
        // shows that the request arrived; the screen's reaction to the reply needs its own wait
        // below.
        ASSERT_TRUE(RunOnWallClock(10, [&] { return Count("/login/login") == (c.accepted ? 2u : 1u); }));
        if (c.accepted) {
            ASSERT_TRUE(RunOnWallClock(10, [&] { return OpenModule() == c.lands; })) << OpenModule();
            EXPECT_TRUE(JQZimbrelServer::islogin);
            EXPECT_EQ(UserDataUk::username.value_or(""), "Ann");
            EXPECT_EQ(ErrorsSince(errors), "");
        } else {
            // The service's refusal is its prompt; the screen stays, signed out.
            ASSERT_TRUE(RunOnWallClock(
                5, [&] { return Text("AttentionText1").find("wrong password") != std::string::npos; }))
                << Text("AttentionText1");
            EXPECT_EQ(Text("AttentionText"), Key("key104"));
            // A wrong move to another screen could come late, so a further second passes before
            // the screen is checked.
            Pump(1);
            EXPECT_EQ(OpenModule(), c.lands);
            EXPECT_FALSE(JQZimbrelServer::islogin);
            // The prompt is dismissed so that the next round's taps reach the form.
            ASSERT_TRUE(Tap({"1AttentionBtnYes"}));
        }
        auto form = FormOf("/login/login");
        ASSERT_EQ(form.size(), 3u);
        EXPECT_EQ(form[1], std::make_pair(std::string("username"), std::string("13800001234")));
        EXPECT_EQ(form[2].second, "s3cret-pass");
    }
    EXPECT_TRUE(Logged("s3cret-pass").empty()) << "a password was logged";
}

// What the screen refuses before sending: shown as its text, no request.
TEST_F(SignInRoadTest, TheScreenRefusesWhatTheServiceWouldAndSaysWhy) {
    // The rows also pin the order of the checks. With nothing entered the number is refused first;
    // a good number with "abc" reaches the password check; a good number with "abcdef" passes both
    // and stops at the missing code.
    struct Case {
        bool foreign;
        std::vector<std::string> taps;
        const char* key;
    } cases[] = {
        {false, {"btnSubmit"}, "login.err.mobile"},
        {false, {"inputAccount=12ab", "btnSubmit"}, "login.err.mobile"},
        {false, {"inputAccount=13800001234", "inputPassword=abc", "btnSubmit"}, "login.err.password"},
        {false, {"btnToRegister", "inputAccount=13800001234", "inputPassword=abcdef", "btnSubmit"}, "login.err.code"},
        {true, {"inputAccount=ann.example.org", "btnSubmit"}, "login.err.email"},
        {true, {"btnToRegister", "inputAccount=ann@example.org", "inputPassword=abcdef", "btnSubmit"},
         "login.err.nickname"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Boot(c.foreign);
        ASSERT_TRUE(Tap(c.taps));
        Pump(0.2);
        EXPECT_EQ(Text("lbMessage"), Key(c.key));
        // The server is kept across the cases, so zero here covers the earlier rows too.
        EXPECT_EQ(server_.RequestCount(), 0u);
        EXPECT_EQ(OpenModule(), int(EModuleLayerUk::login));
        // A fresh app for the next row. The SetUp after the last row is matched by the TearDown
        // that gtest runs itself.
        TearDown();
        SetUp();
    }
}

// Recovery comes first because it stays on the sign-in screen, whereas a successful registration
// leaves it.
TEST_F(SignInRoadTest, TheForeignRecoveryAndRegistrationSendTheirFields) {
    server_.Route("/login/register", CannedReply{200, Reply(true, "welcome")});
    server_.Route("/login/findpwd", CannedReply{200, Reply(true, "mail sent")});
    using F = std::vector<std::pair<std::string, std::string>>;

    Boot(/*foreign=*/true);
    EXPECT_NE(FindShown("btnFacebook"), nullptr);
    EXPECT_EQ(FindShown("btnWeixin"), nullptr);
    ASSERT_TRUE(Tap({"btnToReset", "inputAccount=ann@example.org", "btnSubmit"}));
    ASSERT_TRUE(RunOnWallClock(5, [&] { return Text("AttentionText1") == "mail sent"; })) << Text("AttentionText1");
    EXPECT_EQ(FormOf("/login/findpwd"), (F{{"email", "ann@example.org"}}));
    ASSERT_TRUE(Tap({"1AttentionBtnYes"}));
    Pump(1);
    // In this edition inputCode carries the nickname: the "Ann" typed here is expected below as
    // the nickname field.
    ASSERT_TRUE(Tap({"btnToRegister", "inputAccount=ann@example.org", "inputPassword=abcdef",
                     "inputCode=Ann", "btnSubmit"})) << Narrated();
    ASSERT_TRUE(RunOnWallClock(10, [&] { return OpenModule() == int(EModuleLayerUk::bluetooth); })) << OpenModule();
    EXPECT_EQ(FormOf("/login/register"),
              (F{{"lang", "en"}, {"email", "ann@example.org"}, {"nickname", "Ann"}, {"password", "abcdef"}}));
}

TEST_F(SignInRoadTest, TheDomesticEditionAsksWeChatForACodeAndItsResetSendsTheCode) {
    using F = std::vector<std::pair<std::string, std::string>>;
    server_.Route("/login/resetpwd", CannedReply{200, Reply(false, "code expired")});
    Boot(/*foreign=*/false);
    EXPECT_NE(FindShown("btnWeixin"), nullptr);
    EXPECT_EQ(FindShown("btnTwitter"), nullptr);
    // WeChat asks the app's WeChat entry for a code (it arrives at the root).
    test::FakeWeChatCodeSource::Installation wechat;
    // Both values must be set before the tap, as the expected request is built from them: the
    // package name followed by ".wxapi.WXEntryActivity", a space, then the app id.
    Settings::Set("wechat.appid", "wx0123456789abcdef");
    Settings::Set("wechat.package", "org.example.app");
    ASSERT_TRUE(Tap({"btnWeixin"}));
    EXPECT_EQ(wechat->requests(), std::vector<std::string>{"org.example.app.wxapi.WXEntryActivity wx0123456789abcdef"});

    // No code is delivered for the request above, and the form must still be usable for a reset.
    ASSERT_TRUE(Tap({"btnToReset", "inputAccount=13800001234", "inputPassword=newpass1", "inputCode=4321", "btnSubmit"}))
        << Narrated();
    ASSERT_TRUE(RunOnWallClock(5, [&] { return Text("AttentionText1").find("code expired") != std::string::npos; }));
    EXPECT_EQ(FormOf("/login/resetpwd"), (F{{"mobile", "13800001234"}, {"password", "newpass1"}, {"code", "4321"}}));
    EXPECT_EQ(OpenModule(), int(EModuleLayerUk::login));
    EXPECT_TRUE(Logged("newpass1").empty());
}

TEST_F(SignInRoadTest, ASocialPlatformSignsInAndAFailedAuthorisationOffersANewAttempt) {
    test::FakeSocialSdk::Installation sdk;
    server_.Route("/login/thirdpartylogin", CannedReply{200, Reply(true, "welcome")});
    Boot(/*foreign=*/true);
    ASSERT_TRUE(Tap({"btnTwitter"}));
    ASSERT_EQ(sdk->authorizations(), std::vector<int>{SocialSdk::kTwitter});
    // Refused on the platform: no sign-in, a prompt offering another attempt.
    ASSERT_TRUE(sdk->FinishAuthorize(401));
    // The fake platform answers in process and no web request is involved, so virtual time is
    // enough here.
    ASSERT_TRUE(Run(3, [&] { return Text("AttentionText1") == Key("key107"); })) << Text("AttentionText1");
    EXPECT_EQ(Count("/login/thirdpartylogin"), 0u);
    ASSERT_TRUE(Tap({"2AttentionBtnYes"}));
    // Accepting the prompt has to ask the platform afresh, which takes the recorded authorisations
    // from one to two.
    ASSERT_TRUE(Run(2, [&] { return sdk->authorizations().size() == 2; }));
    ASSERT_TRUE(sdk->FinishAuthorize(SocialSdk::kSuccess, {{"uid", "42"}, {"name", "Ann"}, {"iconurl", "http://a.test/i"}}));
    ASSERT_TRUE(RunOnWallClock(10, [&] { return OpenModule() == int(EModuleLayerUk::bluetooth); })) << OpenModule();
    auto form = FormOf("/login/thirdpartylogin");
    ASSERT_FALSE(form.empty());
    EXPECT_EQ(form[0].second, "Twitter");
    // The id sent is the platform's name joined to its uid: "Twitter" and "42" give "Twitter42".
    EXPECT_EQ(form[1].second, "Twitter42");
}

}  // namespace
}  // namespace zimbrel

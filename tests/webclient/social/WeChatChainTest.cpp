// The WeChat sign-in chain against a local HTTPS server as the WeChat API:
// token check, refresh, user info and code exchange, the query order, the
// failures that end the chain and what the log and the store hold.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/storage/ProtectedStore.h"
#include "shell/root/Zimbrel.h"
#include "tests/webclient/social/SocialFixture.h"

namespace zimbrel {
namespace {

using test::CannedReply;
using test::LocalHttpServer;

constexpr const char* kAppId = "wx0123456789abcdef";
constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";
// Tokens with characters a query must encode.
constexpr const char* kAccess = "AT+1/x=";
constexpr const char* kRefresh = "RT&1";
constexpr const char* kOpenId = "oid 7";

class WeChatChainTest : public test::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        ASSERT_TRUE(test::TestCertificates::Get().ok);
        Settings::Set("net.ca_bundle", test::TestCertificates::Get().caFile);
        NewApi();
        Settings::Set("wechat.appid", kAppId);
        Settings::Set("wechat.secret", kSecret);
        Settings::Set("wechat.package", "com.maker.app");
        for (const char* k : {"WECHATACCESSTOKEN", "WECHATREFRESHTOKEN", "WECHATOPENID"}) ProtectedStore::Delete(k);
    }
    void TearDown() override {
        for (const char* k : {"net.ca_bundle", "wechat.api", "wechat.appid", "wechat.secret", "wechat.package"})
            Settings::Clear(k);
        if (api) api->ReleaseStalls();
        api.reset();
        SocialTest::TearDown();
    }
    void StoreTokens() {
        ProtectedStore::Set("WECHATACCESSTOKEN", kAccess);
        ProtectedStore::Set("WECHATREFRESHTOKEN", kRefresh);
        ProtectedStore::Set("WECHATOPENID", kOpenId);
    }
    // The replay's start with stored tokens: the token check.
    void StartCheck() {
        std::string url = JQZimbrelShareSDK::TokenCheckUrl();
        ASSERT_FALSE(url.empty());
        client.WeixinTokenWeb(url, &JQZimbrelShareSDK::testTokenCallback);
    }
    // Pumps until the API has been quiet for a while.
    void Settle() {
        size_t seen = api->RequestCount() + service.RequestCount();
        for (int quiet = 0; quiet < 30;) {
            Engine::Get().Pump(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            size_t now = api->RequestCount() + service.RequestCount();
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
        }
    }
    std::vector<std::string> ApiTargets() const {
        std::vector<std::string> out;
        for (auto& r : api->Requests()) out.push_back(r.target);
        return out;
    }
    std::string Stored(const char* key) { return ProtectedStore::Get(key).value_or("<none>"); }

    // A new API server (a case starts with no recorded requests).
    void NewApi() {
        if (api) api->ReleaseStalls();
        api = std::make_unique<LocalHttpServer>(LocalHttpServer::Kind::Https);
        ASSERT_TRUE(api->running());
        Settings::Set("wechat.api", api->Url());
    }

    std::unique_ptr<LocalHttpServer> api;
};

const std::string kUserInfo = R"({"openid":"oid 7","nickname":"Wei","sex":1,"unionid":"U1","headimgurl":"https://h.test/a"})";

TEST_F(WeChatChainTest, StartsFromStoredTokens) {
    struct Case {
        const char* what;
        std::string check, refresh;
        std::vector<std::string> targets;  // the API's requests in order
        bool signedIn;
        size_t codeRequests;
        std::map<std::string, std::string> stored;  // after the chain
    };
    const std::string checkPath = "/sns/auth?access_token=AT%2B1%2Fx%3D&openid=oid%207";
    const std::string refreshPath =
        std::string("/sns/oauth2/refresh_token?appid=") + kAppId + "&grant_type=refresh_token&refresh_token=RT%261";
    const std::vector<Case> cases = {
        {"valid token", R"({"errcode":0,"errmsg":"ok"})", "",
         {checkPath, "/sns/userinfo?access_token=AT%2B1%2Fx%3D&openid=oid%207"}, true, 0,
         {{"WECHATACCESSTOKEN", kAccess}}},
        {"expired token", R"({"errcode":42001,"errmsg":"expired"})",
         R"({"access_token":"AT2","refresh_token":"RT2","openid":"OID2","expires_in":7200})",
         {checkPath, refreshPath, "/sns/userinfo?access_token=AT2&openid=OID2"}, true, 0,
         {{"WECHATACCESSTOKEN", "AT2"}, {"WECHATREFRESHTOKEN", "RT2"}, {"WECHATOPENID", "OID2"}}},
        {"refresh refused", R"({"errcode":42001})", R"({"errcode":40030,"errmsg":"invalid refresh_token"})",
         {checkPath, refreshPath}, false, 1, {{"WECHATREFRESHTOKEN", kRefresh}}},
        // A check without "errcode" counts as valid (the accessor's 0).
        {"no errcode", R"({"errmsg":"ok"})", "",
         {checkPath, "/sns/userinfo?access_token=AT%2B1%2Fx%3D&openid=oid%207"}, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewApi();
        api->Route("/sns/auth", CannedReply{200, c.check});
        api->Route("/sns/oauth2/refresh_token", CannedReply{200, c.refresh});
        api->Route("/sns/userinfo", CannedReply{200, kUserInfo});
        StoreTokens();
        JQZimbrelServer::islogin = false;
        size_t logins = On("/login/thirdpartylogin").size();
        size_t codesBefore = codes->requests().size();
        LogCapture log;
        StartCheck();
        Settle();
        EXPECT_EQ(ApiTargets(), c.targets);
        EXPECT_EQ(On("/login/thirdpartylogin").size(), logins + (c.signedIn ? 1u : 0u));
        EXPECT_EQ(codes->requests().size(), codesBefore + c.codeRequests);
        for (auto& [k, v] : c.stored) EXPECT_EQ(Stored(k.c_str()), v) << k;
        if (c.codeRequests) {
            EXPECT_EQ(log.Count("[error] refreshTokenCallback Error:40030"), 1);
            EXPECT_EQ(codes->requests().back(), std::string("com.maker.app.wxapi.WXEntryActivity ") + kAppId);
        }
        if (c.signedIn) {
            auto form = On("/login/thirdpartylogin").back().Form();
            EXPECT_EQ(form.front(), (std::pair<std::string, std::string>{"plattype", "Weixin"}));
            EXPECT_EQ(JQZimbrelShareSDK::sdkLoginType, EShareLoginType::eWeixin);
        }
        for (const char* secret : {kAccess, kRefresh, kSecret, "AT2", "RT2", "AT%2B1"})
            EXPECT_FALSE(log.Contains(secret)) << secret;
        JQZimbrelShareSDK::sdkLoginType = EShareLoginType::eGuest;
    }
}

TEST_F(WeChatChainTest, ACodeIsExchangedStoredAndSignsIn) {
    api->Route("/sns/oauth2/access_token",
              CannedReply{200, R"({"access_token":"AT9","refresh_token":"RT9","openid":"OID9"})"});
    api->Route("/sns/userinfo", CannedReply{200, kUserInfo});
    LogCapture log;
    JQZimbrelShareSDK::RequestCode();
    ASSERT_EQ(codes->requests().size(), 1u);
    // The code comes back on the entry activity's thread.
    ASSERT_TRUE(codes->DeliverCodeFromThread("C0DE/9"));
    EXPECT_EQ(api->RequestCount(), 0u);  // handled on the main thread, later
    Settle();
    EXPECT_EQ(ApiTargets(), (std::vector<std::string>{
                                std::string("/sns/oauth2/access_token?appid=") + kAppId + "&secret=" + kSecret +
                                    "&code=C0DE%2F9&grant_type=authorization_code",
                                "/sns/userinfo?access_token=AT9&openid=OID9"}));
    EXPECT_EQ(Stored("WECHATACCESSTOKEN"), "AT9");
    EXPECT_EQ(Stored("WECHATREFRESHTOKEN"), "RT9");
    EXPECT_EQ(Stored("WECHATOPENID"), "OID9");
    ASSERT_EQ(On("/login/thirdpartylogin").size(), 1u);
    for (const char* secret : {"C0DE", kSecret, "AT9", "RT9"}) EXPECT_FALSE(log.Contains(secret)) << secret;
}

TEST_F(WeChatChainTest, ACodeExchangeWithErrcodeStoresNothing) {
    api->Route("/sns/oauth2/access_token", CannedReply{200, R"({"errcode":40029,"errmsg":"invalid code"})"});
    LogCapture log;
    ASSERT_NE(Zimbrel::GETINSTANCE, nullptr);
    Zimbrel::GETINSTANCE->getCodeFromSDK("bad-code");
    Settle();
    EXPECT_EQ(api->RequestCount(), 1u);
    for (const char* k : {"WECHATACCESSTOKEN", "WECHATREFRESHTOKEN", "WECHATOPENID"}) EXPECT_EQ(Stored(k), "<none>");
    EXPECT_TRUE(log.Contains("invalid code"));
    EXPECT_TRUE(On("/login/thirdpartylogin").empty());
    // A null code is logged and ignored.
    Zimbrel::GETINSTANCE->getCodeFromSDK(nullptr);
    Settle();
    EXPECT_EQ(api->RequestCount(), 1u);
    EXPECT_TRUE(log.Contains("[error] getCodeFromSDK: no code text; ignored"));
}

TEST_F(WeChatChainTest, AFailedOrNonJsonReplyEndsTheChain) {
    struct Case {
        const char* what;
        CannedReply check;
    };
    for (const Case& c : {Case{"status 500", CannedReply{500, "no"}}, Case{"not JSON", CannedReply{200, "<html>"}},
                          Case{"a list", CannedReply{200, "[1]"}}}) {
        SCOPED_TRACE(c.what);
        NewApi();
        api->Route("/sns/auth", c.check);
        StoreTokens();
        LogCapture log;
        StartCheck();
        Settle();
        EXPECT_EQ(api->RequestCount(), 1u);
        EXPECT_EQ(codes->requests().size(), 0u);
        EXPECT_TRUE(log.Contains("[error] WeixinLogin: "));
        EXPECT_FALSE(log.Contains("AT%2B1"));
    }
}

TEST_F(WeChatChainTest, AnUnsetSettingSendsNothing) {
    struct Case {
        const char* key;
        std::function<void()> step;
    };
    for (const Case& c : {Case{"wechat.secret", [] { Zimbrel::GETINSTANCE->getCodeFromSDK("code1"); }},
                          Case{"wechat.appid", [] { JQZimbrelShareSDK::requestWechatRefrshToken(); }},
                          Case{"wechat.api", [] { JQZimbrelShareSDK::requestWechatUserInfo(); }},
                          Case{"wechat.package", [] { JQZimbrelShareSDK::RequestCode(); }}}) {
        SCOPED_TRACE(c.key);
        std::string saved = Settings::String(c.key);
        Settings::Set(c.key, "");
        LogCapture log;
        c.step();
        Settle();
        EXPECT_EQ(api->RequestCount(), 0u);
        EXPECT_EQ(codes->requests().size(), 0u);
        EXPECT_TRUE(log.Contains(std::string("the setting \"") + c.key + "\" has no value; nothing sent"));
        Settings::Set(c.key, saved);
    }
}

TEST_F(WeChatChainTest, SexReadsAsText) {
    struct Case {
        const char* reply;
        int sex;
    };
    for (const Case& c : {Case{R"({"sex":1})", 0}, Case{R"({"sex":2})", 1}, Case{R"({"sex":"2"})", 1},
                          Case{R"({"sex":"1"})", 0}, Case{R"({"sex":0})", 2}, Case{R"({})", 2},
                          Case{R"({"sex":null})", 2}}) {
        json::Value v = json::Decode(c.reply);
        EXPECT_EQ(JQZimbrelShareSDK::SexOf(v.asObject()), c.sex) << c.reply;
    }
    // Through the chain: "sex" 2 signs in with 1.
    api->Route("/sns/userinfo", CannedReply{200, R"({"openid":"o","sex":2,"unionid":"u"})"});
    StoreTokens();
    JQZimbrelShareSDK::requestWechatUserInfo();
    Settle();
    ASSERT_EQ(On("/login/thirdpartylogin").size(), 1u);
    auto form = On("/login/thirdpartylogin").back().Form();
    EXPECT_EQ(form.back(), (std::pair<std::string, std::string>{"sex", "1"}));
}

}  // namespace
}  // namespace zimbrel

// The web client as the scripts reach it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/script/LuaBind.h"
#include "platform/script/LuaState.h"
#include "platform/scene/Engine.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/support/TestSupport.h"
#include "webclient/api/JQZimbrelServer.h"
#include "webclient/bindings/WebClientBindings.h"
#include "shell/config/UserDataUk.h"
#include "webclient/social/JQZimbrelShareSDK.h"

namespace zimbrel {
namespace {

// Fixture that gives a Lua state the bound server class and one C++ client as the global "server".
// Scripts and C++ checks work on the same object, so a field written on one side can be read on
// the other.
class WebClientBindingTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved_ = JQZimbrelServer::serverUrl;
        JQZimbrelServer::serverUrl = server_.Url();
        // The class is registered with the state before an object of that class is pushed and
        // stored as a global.
        BindJQZimbrelServer(lua_.L());
        lua::Stack<JQZimbrelServer*>::Push(lua_.L(), &client_);
        lua_setglobal(lua_.L(), "server");
    }
    void TearDown() override {
        JQZimbrelServer::serverUrl = saved_;
        EngineTest::TearDown();
    }
    test::LocalHttpServer server_;
    JQZimbrelServer client_;
    // Declared after the client, so the Lua state is destroyed first, while the object its global
    // refers to still exists.
    LuaState lua_;
    std::string saved_;
};

// The script reaches instance members through "server" and static ones through the class table.
// The report it starts is sent by the frame loop later, after DoString has returned.
TEST_F(WebClientBindingTest, ScriptsReachTheStateAndTheOperations) {
    server_.Route("/gather/finishlevel", test::CannedReply{200, "{}"});
    ASSERT_TRUE(lua_.DoString(R"(
        assert(server.userToken == "")
        server.userToken = "tok"
        assert(type(JQZimbrelServer.NetAvalible()) == "boolean")
        assert(JQZimbrelServer.PlayedSeconds(12.9, 15.2) == "3")
        assert(server:GetUniqueUrl("https://a.test/x"):match("^https://a%.test/x%?p=%d+$"))
        assert(#server.loadingVideos == 0 and #JQZimbrelServer.DownloadVideoList == 0)
        server:AnalyzLevelPass("L 1")
    )"));
    EXPECT_EQ(client_.userToken, "tok");
    // Each round ticks one frame and then sleeps, because the transfer also needs real time. The
    // bound of 5000 rounds makes a lost request fail the test instead of hanging it.
    for (int i = 0; i < 5000 && server_.RequestCount() == 0; ++i) {
        Engine::Get().Tick(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Fatal, because the next line indexes the first request.
    ASSERT_EQ(server_.RequestCount(), 1u);
    // The token is the one the script assigned, and the space in "L 1" is form-encoded as a plus
    // sign.
    EXPECT_EQ(server_.Requests()[0].body, "token=tok&levelid=L+1");
    // The request builder and the private steps stay out of reach.
    EXPECT_TRUE(lua_.DoString("assert(server.Send == nil and server.GetHttpInfo == nil and server.OnCallBack == nil)"));
}

TEST_F(WebClientBindingTest, ScriptsSignInRenameAndLogOut) {
    BindJQZimbrelShareSDK(lua_.L());
    server_.Route("/login/thirdpartylogin", test::CannedReply{200, R"({"success":true,"userObj":{"token":"lua-tok",
        "userid":"9","userInfo":{"nickname":"Lu"}}})"});
    server_.Route("/user/clientinfo", test::CannedReply{200, "{}"});
    server_.Route("/user/modifyNickName", test::CannedReply{200, R"({"success":true})"});
    // These are statics and may hold values from another test. A sign-in flag that is already true
    // would end the wait below before the login had been answered.
    JQZimbrelServer::islogin = false;
    JQZimbrelServer::loginCallBack = nullptr;
    ASSERT_TRUE(lua_.DoString(R"(
        assert(EShareLoginType.eGuest == 0 and EShareLoginType.ePhone == 3 and EShareLoginType.eFacebook == 5)
        assert(JQZimbrelShareSDK.sdkLoginType == EShareLoginType.eGuest)
        JQZimbrelShareSDK.sdkLoginType = EShareLoginType.eTwitter
        signedIn = 0
        JQZimbrelServer.loginCallBack = function() signedIn = signedIn + 1 end
        server:Login({ uid = "t1", name = "Lu", iconurl = "http://i.test/a.png" }, "Twitter", 0)
        assert(JQZimbrelServer.LevelScoresText({}) == "[]")
    )"));
    EXPECT_EQ(JQZimbrelShareSDK::sdkLoginType, EShareLoginType::eTwitter);
    // The condition is tested once more after the loop, so a result that comes with the last tick
    // still counts.
    auto pump = [&](const std::function<bool()>& pred) {
        for (int i = 0; i < 5000 && !pred(); ++i) {
            Engine::Get().Tick(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    };
    ASSERT_TRUE(pump([] { return JQZimbrelServer::islogin; }));
    // The user name sent is the platform name followed by the uid, "Twitter" + "t1" = "Twittert1".
    // The picture address is percent-encoded, and the last argument of Login goes out as sex.
    EXPECT_EQ(server_.Requests()[0].body,
              "plattype=Twitter&username=Twittert1&headimg=http%3A%2F%2Fi.test%2Fa.png&nickname=Lu&sex=0");
    // The login callback has run exactly once and is then dropped by the client. The rename
    // callback joins its two arguments into one string, so a single global shows both that it ran
    // and what it was given.
    ASSERT_TRUE(lua_.DoString(R"(
        assert(signedIn == 1 and JQZimbrelServer.loginCallBack == nil and server.userToken == "lua-tok")
        renamed = nil
        server:ChangeUserName("Neu", function(ok, name) renamed = tostring(ok) .. ":" .. name end)
    )"));
    ASSERT_TRUE(pump([&] {
        lua_getglobal(lua_.L(), "renamed");
        bool set = !lua_isnil(lua_.L(), -1);
        // The condition runs once per round, so it must leave the Lua stack as it found it;
        // otherwise thousands of rounds would pile up values.
        lua_pop(lua_.L(), 1);
        return set;
    }));
    // LogOut takes effect within the call: the flag and token are checked with no frame in
    // between.
    ASSERT_TRUE(lua_.DoString(R"(
        assert(renamed == "true:Neu", renamed)
        server:LogOut()
        assert(JQZimbrelServer.islogin == false and server.userToken == "")
    )"));
    // The fallback "-" separates an unset name from an empty one. Logging out must store an empty
    // name.
    EXPECT_EQ(UserDataUk::username.value_or("-"), "");
    JQZimbrelShareSDK::sdkLoginType = EShareLoginType::eGuest;
    // A callback set by a script belongs to this test's Lua state, which ends with the fixture, so
    // none may stay behind in the static.
    JQZimbrelServer::loginCallBack = nullptr;
    UserDataUk::ResetForTests();
}

// An upload takes two requests: the first fetches an upload token, and the second sends the
// recording with it to the upload address. The callback then gets the share address built from the
// id in the second reply.
TEST_F(WebClientBindingTest, ScriptsUploadARecordingAndReachTheShareService) {
    BindJQZimbrelShareSDK(lua_.L());
    server_.Route("/user/getuptoken", test::CannedReply{200, R"({"success":true,"userObj":"up-tok"})"});
    server_.Route("/upload", test::CannedReply{200, R"({"success":true,"userObj":{"id":"abc"}})"});
    // The fixture restores only the server address, so this test looks after the upload address
    // itself.
    const std::string savedUpload = JQZimbrelServer::uploadUrl;
    JQZimbrelServer::uploadUrl = server_.Url("/upload");
    // The raw literal leaves the backslashes to Lua, which turns them into the bytes 0, 1 and 2.
    // The recording is thus 6 bytes long and has a zero byte in the middle.
    ASSERT_TRUE(lua_.DoString(R"(
        shared = nil
        server:UploadFile("take", "1024", "ID3\0\1\2", function(url) shared = url end)
        assert(JQZimbrelShareSDK.IsInstallApp("com.none") == false)
        assert(JQZimbrelShareSDK.PlatformName(0) == "SinaWeibo")
        assert(JQZimbrelShareSDK.openPackage == nil)
    )"));
    bool done = false;
    for (int i = 0; i < 5000 && !done; ++i) {
        Engine::Get().Tick(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lua_getglobal(lua_.L(), "shared");
        done = !lua_isnil(lua_.L(), -1);
        lua_pop(lua_.L(), 1);
    }
    ASSERT_TRUE(done);
    EXPECT_TRUE(lua_.DoString("assert(shared == JQZimbrelServer.ShareFileUrl('abc'), shared)"));
    ASSERT_EQ(server_.RequestCount(), 2u);
    // The length is given because a plain C string would end at the zero byte after "ID3". The
    // bytes are looked for inside the body, which is not compared as a whole.
    EXPECT_NE(server_.Requests()[1].body.find(std::string("ID3\0\1\2", 6)), std::string::npos);
    JQZimbrelServer::uploadUrl = savedUpload;
    // The table is static and keeps answers about installed apps, so it is emptied for the tests
    // that follow.
    JQZimbrelShareSDK::IsInstallAppTable.clear();
}

TEST_F(WebClientBindingTest, ScriptsReadDecodedItemsAsTables) {
    server_.Route("/music/pagesearch", test::CannedReply{200, R"({"success":true,"userObj":{"totalPages":3,
        "totalCount":25,"curPageNum":2,"items":[{"id":"s1","name":"Sun","tags":["a","b"],"meta":{"bpm":90}},{"id":"s2"}]}})"});
    server_.Route("/inform/query", test::CannedReply{200, R"({"success":true,"userObj":{"items":[{"title":"hi","read":false}]}})"});
    // Both queries run at the same time. The error handler of the second also fills "mail", so a
    // failure ends the wait and then shows up in the table checks instead of as a timeout.
    ASSERT_TRUE(lua_.DoString(R"(
        result, mail = nil, nil
        server:SearchLibrary(2, 10, function(pages, count, page, items)
            result = { pages = pages, count = count, page = page, items = items }
        end, 1, 0, "")
        server:informQuery(function(items) mail = items end, function(e) mail = e end)
    )"));
    auto ready = [&] {
        lua_getglobal(lua_.L(), "result");
        lua_getglobal(lua_.L(), "mail");
        // After the two pushes "mail" is at -1 and "result" at -2. Both must be set before the
        // wait ends.
        bool both = !lua_isnil(lua_.L(), -1) && !lua_isnil(lua_.L(), -2);
        lua_pop(lua_.L(), 2);
        return both;
    };
    for (int i = 0; i < 5000 && !ready(); ++i) {
        Engine::Get().Tick(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ready());
    // JSON arrays arrive as Lua tables counted from 1, so tags[2] is "b". A JSON false must stay
    // false: a lost field would read as nil and fail the comparison.
    EXPECT_TRUE(lua_.DoString(R"(
        assert(result.pages == 3 and result.count == 25 and result.page == 2)
        assert(#result.items == 2, #result.items)
        local first = result.items[1]
        assert(type(first) == "table" and first.id == "s1" and first.name == "Sun")
        assert(first.tags[2] == "b" and first.meta.bpm == 90)
        assert(result.items[2].id == "s2")
        assert(type(mail) == "table" and mail[1].title == "hi" and mail[1].read == false)
        assert(JQZimbrelServer.ShareFileUrl("") ~= nil)
    )"));
}

}  // namespace
}  // namespace zimbrel

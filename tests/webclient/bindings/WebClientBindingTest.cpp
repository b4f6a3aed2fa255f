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

namespace zimbrel {
namespace {

class WebClientBindingTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved_ = JQZimbrelServer::serverUrl;
        JQZimbrelServer::serverUrl = server_.Url();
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
    LuaState lua_;
    std::string saved_;
};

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
    for (int i = 0; i < 5000 && server_.RequestCount() == 0; ++i) {
        Engine::Get().Tick(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.Requests()[0].body, "token=tok&levelid=L+1");
    // The request builder and the private steps stay out of reach.
    EXPECT_TRUE(lua_.DoString("assert(server.Send == nil and server.GetHttpInfo == nil and server.OnCallBack == nil)"));
}

}  // namespace
}  // namespace zimbrel

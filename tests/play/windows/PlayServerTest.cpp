// The play screens' seam to the web client, without a bound fake.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "play/base/PlayServer.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

TEST(PlayServerTest, WithoutAWebClientEveryCallIsLoggedAndNothingIsCalledBack) {
    PlayServer::Bind(nullptr);
    LogCapture log;
    PlayServer::Server().AnalyzLevelPass("lesson");
    EXPECT_TRUE(log.Contains("[error] play: no web client for AnalyzLevelPass"));

    // Through the web client: the video's stand-in logs and calls nothing
    // back; the reports are sent, and with no service address set each ends
    // as a transfer error in the next frame.
    JQZimbrelServer server;
    FacadePlayServer facade(&server);
    bool called = false;
    std::string saved = JQZimbrelServer::serverUrl;
    JQZimbrelServer::serverUrl = "";
    facade.PlayVideo("advanced.mp4", false, 45, [&] { called = true; }, [&] { called = true; });
    facade.AnalyzLevelPass("lesson");
    facade.AnalyzLevelFreqInfo("7", "[]");
    facade.AnalyzSongInfo("7", "3");
    EXPECT_EQ(log.Count("Url Error:"), 0);
    Engine::Get().Tick(0.02);
    EXPECT_FALSE(called);
    EXPECT_EQ(log.Count("the lesson-video download is not available"), 1);
    EXPECT_EQ(log.Count("-> ERROR:empty address"), 3);
    EXPECT_EQ(log.Count("CallBack Error:empty address"), 3);
    JQZimbrelServer::serverUrl = saved;
    Engine::Reset();
}

}  // namespace
}  // namespace zimbrel

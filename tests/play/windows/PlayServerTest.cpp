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

    // Through the web client: with no content or service address set, the
    // video's download and each report end as transfer errors in a later
    // frame; the video's finish action still runs.
    JQZimbrelServer server;
    FacadePlayServer facade(&server);
    bool called = false;
    std::string saved = JQZimbrelServer::serverUrl, savedCourse = JQZimbrelServer::courseUrl;
    JQZimbrelServer::serverUrl = "";
    JQZimbrelServer::courseUrl = "";
    facade.PlayVideo("advanced.mp4", false, 45, [&] { called = true; }, [&] { called = true; });
    facade.AnalyzLevelPass("lesson");
    facade.AnalyzLevelFreqInfo("7", "[]");
    facade.AnalyzSongInfo("7", "3");
    EXPECT_EQ(log.Count("Url Error:"), 0);
    Engine::Get().Tick(0.02);
    Engine::Get().Tick(0.02);
    EXPECT_TRUE(called);
    EXPECT_EQ(log.Count("[error] DownVIDEO www.error:empty address"), 1);
    EXPECT_EQ(log.Count("-> ERROR:empty address"), 3);
    EXPECT_EQ(log.Count("CallBack Error:empty address"), 3);
    JQZimbrelServer::serverUrl = saved;
    JQZimbrelServer::courseUrl = savedCourse;
    Engine::Reset();
}

}  // namespace
}  // namespace zimbrel

// The play screens' seam to the web client, without a bound fake.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "play/base/PlayServer.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

TEST(PlayServerTest, WithoutAWebClientEveryCallIsLoggedAndNothingIsCalledBack) {
    PlayServer::Bind(nullptr);
    LogCapture log;
    PlayServer::Server().AnalyzLevelPass("lesson");
    EXPECT_TRUE(log.Contains("[error] play: no web client for AnalyzLevelPass"));

    // The web client's stand-ins until the request layer exists.
    JQZimbrelServer server;
    FacadePlayServer facade(&server);
    bool called = false;
    facade.PlayVideo("advanced.mp4", false, 45, [&] { called = true; }, [&] { called = true; });
    facade.AnalyzLevelPass("lesson");
    facade.AnalyzLevelFreqInfo("7", "[]");
    facade.AnalyzSongInfo("7", "3");
    EXPECT_FALSE(called);
    EXPECT_EQ(log.Count("the web service request layer is not available"), 4);
}

}  // namespace
}  // namespace zimbrel

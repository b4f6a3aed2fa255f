// One road through the loading screen and a local content server: the map
// opens level 3, the loading screen fetches its lesson video (a small MP4
// made here), the level plays it, the right answer passes the level and
// Back lands on the map with star 3 shown. The control: the wrong answer
// leaves the level waiting at its question and star 3 hidden.
#include <filesystem>

#include "platform/core/FileUtil.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/video/VirtualVideoPlayer.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/platform/video/Mp4Writer.h"
#include "tests/screens/course/CourseWorld.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

class CourseRoadTest : public test::CourseTest {
protected:
    void SetUp() override {
        CourseTest::SetUp();
        ASSERT_TRUE(server.running());
        Zimbrel::ISPUBLISH = true;  // the loading screen fetches the video
        JQZimbrelServer::courseUrl = server.Url("/course");
        world->prompt.root->resourcemanager = &resources;
        const std::filesystem::path mp4 = data_ / "made.mp4";
        std::string err;
        ASSERT_TRUE(test::WriteTestMp4(mp4.string(), {.frames = 20, .fps = 10}, &err)) << err;
        video = ReadFile(mp4, size_t(1) << 20).value_or("");
        ASSERT_FALSE(video.empty());
        server.Route("/course/level3_en.mp4", test::CannedReply{200, video, "video/mp4"});
        // The texture player that plays the fetched file knows it by its path.
        std::filesystem::path local;
        ASSERT_TRUE(UINodeManager::VideoLocalPath("level3_en", local));
        VirtualVideoPlayer::AddMedia(local.string(), VirtualVideoPlayer::Media{.frameCount = 20, .frameRate = 10});
        localVideo = local;
    }
    void TearDown() override {
        server.ReleaseStalls();
        test::PumpUntil([] { return JQZimbrelServer::DownloadVideoList.empty(); }, 5);
        JQZimbrelServer::DownloadVideoList.clear();
        world->prompt.root->resourcemanager = nullptr;
        CourseTest::TearDown();
    }
    test::LocalHttpServer server;
    ResourceManager resources;
    std::string video;
    std::filesystem::path localVideo;
};

TEST_F(CourseRoadTest, Level3ThroughTheLoadingScreenEndsOnTheMapWithItsStar) {
    for (const char* answer : {"option3_2", "option3_1"}) {
        SCOPED_TRACE(answer);
        const bool right = std::string(answer) == "option3_1";
        PlayerPrefs::SetInt("newLevelProcess", 2);
        ModuleNewcomerUk* map = OpenMap();
        ASSERT_NE(map, nullptr);
        EXPECT_FALSE(Active(map, "star3"));
        Click(map, "level3");
        EXPECT_EQ(Current(), 1);
        ASSERT_TRUE(test::PumpUntil([&] { return Current() == 39; }, 20));
        EXPECT_EQ(ReadFile(localVideo, size_t(1) << 20).value_or(""), video);
        auto* level = dynamic_cast<ModuleNewcomerLevelUk*>(world->modules().currentUIModule.get());
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->levelIndex, 2);
        ASSERT_TRUE(test::PumpUntil([&] { return world->prompt.nodes->FindVideoPlayer("level3") != nullptr; }, 5));
        prompts->CloseVideo();
        ASSERT_TRUE(test::PumpUntil([&] { return Active(level, "question3"); }, 2));
        Pump(0.5);
        Click(level, answer);
        Pump(4.1);
        EXPECT_EQ(Current(), right ? 38 : 39);
        EXPECT_EQ(Active(map, "star3"), right);
        EXPECT_EQ(PlayerPrefs::GetInt("newLevelProcess"), right ? 3 : 2);
        if (!right) Click(level, "btnBack");
        EXPECT_EQ(Current(), 38);
    }
    EXPECT_EQ(server.RequestCount(), 1u);  // the second time the stored file plays
}

}  // namespace
}  // namespace zimbrel

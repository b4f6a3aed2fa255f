// The FFmpeg player reading an http source from a local server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/scene/Engine.h"
#include "platform/video/FFmpegVideoPlayer.h"
#include "tests/platform/video/Mp4Writer.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// Serves a generated clip from a temporary folder over HTTP on a background thread, so the player
// under test opens a real URL.
class HttpVideoTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string err;
        ASSERT_TRUE(test::WriteTestMp4((dir_ / "clip.mp4").string(), {}, &err)) << err;
        ASSERT_TRUE(server_.set_mount_point("/v", dir_.path().string()));
        // Binding before the thread starts means port_ is known, and checked, before
        // listen_after_bind blocks that thread.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes the listening call return, so it must come before join() or the join would wait
    // forever. The thread is not joinable when SetUp gave up before starting it.
    void TearDown() override {
        server_.stop();
        if (thread_.joinable()) thread_.join();
        EngineTest::TearDown();
    }
    // dt is the media time handed to the player, while the sleep gives real time for the transfer:
    // 20000 rounds of 200 µs allow at least 4 s. The condition is tested again at the end, so
    // success in the last round counts.
    bool PumpUntil(IVideoPlayer& p, const std::function<bool()>& cond, double dt) {
        for (int i = 0; i < 20000 && !cond(); ++i) {
            p.Update(dt);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return cond();
    }

    test::TempDir dir_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(HttpVideoTest, PlaysAnHttpSourceToItsEnd) {
    FFmpegVideoPlayer p;
    int ended = 0;
    std::string error;
    p.loopPointReached.Add([&](IVideoPlayer&) { ++ended; });
    p.errorReceived.Add([&](IVideoPlayer&, const std::string& e) { error = e; });
    p.SetUrl("http://127.0.0.1:" + std::to_string(port_) + "/v/clip.mp4");
    p.Play();
    // The wait also ends on an error, so a failure shows its text in the next check instead of
    // running out the rounds.
    ASSERT_TRUE(PumpUntil(p, [&] { return ended > 0 || !error.empty(); }, 0.05));
    EXPECT_EQ(error, "");
    EXPECT_EQ(p.frameCount(), 10u);
    // The default clip has 10 frames counted from 0, so playback rests on frame 9.
    EXPECT_EQ(p.frame(), 9);
}

TEST_F(HttpVideoTest, MissingRemoteFileIsAnError) {
    FFmpegVideoPlayer p;
    std::string error;
    p.errorReceived.Add([&](IVideoPlayer&, const std::string& e) { error = e; });
    p.SetUrl("http://127.0.0.1:" + std::to_string(port_) + "/v/absent.mp4");
    p.Prepare();
    // A step of 0 moves no media time; only preparing is awaited here.
    ASSERT_TRUE(PumpUntil(p, [&] { return !error.empty(); }, 0.0));
    EXPECT_FALSE(p.isPrepared());
}

}  // namespace
}  // namespace zimbrel

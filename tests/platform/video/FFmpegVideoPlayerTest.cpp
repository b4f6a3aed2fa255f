// The FFmpeg player against small MP4 files written at test time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/video/FFmpegVideoPlayer.h"
#include "platform/video/VideoPlayer.h"
#include "tests/platform/video/Mp4Writer.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// Gives each test its own temporary directory for clips. The helpers drive the engine from the
// test thread, and player events and frames are awaited by ticking, never by blocking on the
// decoder.
class FFmpegPlayerTest : public test::EngineTest {
protected:
    // Writes a clip into the temporary directory and returns its path. A failed write is recorded
    // as a test failure, but the path is still returned, so the player then fails on it too.
    std::string MakeMp4(const test::Mp4Spec& media, const std::string& name = "clip.mp4") {
        std::string path = (dir_ / name).string();
        std::string err;
        EXPECT_TRUE(test::WriteTestMp4(path, media, &err)) << err;
        return path;
    }

    VideoPlayer* MakeComponent() {
        auto go = GameObject::Create("video");
        // The component takes ownership of the player. The object's local pointer ends here, so
        // the returned raw pointer relies on the scene keeping the object alive.
        return go->AddComponent<VideoPlayer>(std::make_unique<FFmpegVideoPlayer>());
    }

    // Ticks frames of dt (the decoder runs on its own thread meanwhile)
    // until cond holds; false when it never does within the frame budget.
    static bool PumpUntil(const std::function<bool()>& cond, double dt = 0.02, int maxFrames = 20000) {
        for (int i = 0; i < maxFrames; ++i) {
            // Checked before each tick, so no time passes once the condition holds and the caller
            // sees the very state that met it.
            if (cond()) return true;
            Engine::Get().Tick(dt);
            // Gives the decoder real time to work, because ticks alone run far faster than the
            // clock. 20000 rounds of 200 microseconds wait at least 4 seconds before giving up.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // One last look, since the final tick may have been the one that met the condition.
        return cond();
    }

    // Reads the red channel of the centre pixel and rounds it to 0..255, which is enough for grey
    // frames. Returns -1 without a texture, a value that no frame can have.
    static int GreyAt(const IVideoPlayer& p) {
        auto t = p.targetTexture();
        if (!t) return -1;
        return int(t->GetPixel(t->width() / 2, t->height() / 2).r * 255.0f + 0.5f);
    }

    test::TempDir dir_;
};

TEST_F(FFmpegPlayerTest, OpensAndReportsTheStream) {
    // The default clip has 10 frames at 10 per second and measures 64 x 48, so it is one second
    // long.
    std::string path = MakeMp4({});
    auto* vp = MakeComponent();
    auto& p = vp->player();
    int prepared = 0;
    p.prepareCompleted.Add([&](IVideoPlayer&) { ++prepared; });
    p.SetUrl(path);
    p.Prepare();
    ASSERT_TRUE(PumpUntil([&] { return prepared > 0; }));
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(p.isPrepared());
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.frameCount(), 10u);
    EXPECT_FLOAT_EQ(p.frameRate(), 10.0f);
    EXPECT_EQ(p.width(), 64);
    EXPECT_EQ(p.height(), 48);
    EXPECT_NEAR(p.length(), 1.0, 0.05);
    // The first frame shows while paused.
    ASSERT_TRUE(PumpUntil([&] { return p.frame() == 0; }, 0.0));
    auto tex = p.targetTexture();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 64);
    // The grey level encodes the frame number, so this shows that the right picture arrived and
    // not just the right index.
    EXPECT_NEAR(GreyAt(p), test::GreyOf(0, 10), 8);
}

TEST_F(FFmpegPlayerTest, PlaysEveryFrameIntoTheTextureAndEnds) {
    std::string path = MakeMp4({});
    auto* vp = MakeComponent();
    auto& p = vp->player();
    int startedCount = 0, ended = 0;
    p.started.Add([&](IVideoPlayer&) { ++startedCount; });
    p.loopPointReached.Add([&](IVideoPlayer&) { ++ended; });
    p.SetUrl(path);
    // Prepare is not called first: Play alone has to open the source and start once it is ready.
    p.Play();
    std::vector<int64_t> seen;
    // The condition also samples: before each tick it notes a newly shown frame and compares its
    // grey with the expected one. At 0.05 s per tick, a frame of 0.1 s normally stays for two
    // samples.
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (p.frame() >= 0 && (seen.empty() || seen.back() != p.frame())) {
                seen.push_back(p.frame());
                EXPECT_NEAR(GreyAt(p), test::GreyOf(int(p.frame()), 10), 8) << "frame " << p.frame();
            }
            return ended > 0;
        },
        0.05));
    EXPECT_EQ(startedCount, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.frame(), 9);
    EXPECT_NEAR(p.time(), 1.0, 0.06);
    // In order, never backwards, and ending on the last frame.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The samples may miss a frame when the decoder falls behind the ticks, so half of the ten is
    // enough here.
    EXPECT_GE(seen.size(), 5u);
    Engine::Get().Pump(0.5);
    EXPECT_EQ(ended, 1);  // it stays at its end
}

TEST_F(FFmpegPlayerTest, SeeksToTimeAndFrame) {
    std::string path = MakeMp4({.frames = 20, .fps = 10});
    auto* vp = MakeComponent();
    auto& p = vp->player();
    int seeks = 0;
    p.seekCompleted.Add([&](IVideoPlayer&) { ++seeks; });
    p.SetUrl(path);
    p.Prepare();
    ASSERT_TRUE(PumpUntil([&] { return p.isPrepared(); }));

    struct Case {
        bool byFrame;
        double value;
        int64_t frame;
    };
    // A time selects the frame on show at that moment: 0.55 s at 10 per second lies in frame 5,
    // which covers 0.5 to 0.6. 99 s is past the end of the 2 s clip and is held at the last frame,
    // 19.
    const Case cases[] = {{false, 0.55, 5}, {true, 14, 14}, {false, 0.0, 0}, {false, 99.0, 19}, {true, 3, 3}};
    for (const auto& c : cases) {
        int before = seeks;
        if (c.byFrame)
            p.SetFrame(int64_t(c.value));
        else
            p.SetTime(c.value);
        // The step of 0 keeps playback from moving on, so the frame checked below is the one the
        // seek chose.
        ASSERT_TRUE(PumpUntil([&] { return seeks > before; }, 0.0)) << c.value;
        EXPECT_EQ(seeks, before + 1);
        EXPECT_EQ(p.frame(), c.frame) << c.value;
        EXPECT_NEAR(GreyAt(p), test::GreyOf(int(c.frame), 20), 8) << c.value;
        EXPECT_FALSE(p.isPlaying());
    }
    // Playing on from a seek continues from there.
    p.SetTime(1.5);
    // The five cases gave one completion each, so this seek is the sixth.
    ASSERT_TRUE(PumpUntil([&] { return seeks == 6; }, 0.0));
    int ended = 0;
    p.loopPointReached.Add([&](IVideoPlayer&) { ++ended; });
    p.Play();
    ASSERT_TRUE(PumpUntil([&] { return ended > 0; }, 0.05));
    EXPECT_EQ(p.frame(), 19);
}

TEST_F(FFmpegPlayerTest, LoopsIntoAStretchedTarget) {
    std::string path = MakeMp4({.frames = 6, .fps = 12});
    auto* vp = MakeComponent();
    auto& p = vp->player();
    auto target = std::make_shared<Texture2D>(32, 32);
    // A target set by the caller keeps its own size, and the 64 x 48 picture is stretched to fill
    // it.
    p.SetTargetTexture(target);
    p.SetLooping(true);
    int ends = 0;
    p.loopPointReached.Add([&](IVideoPlayer&) { ++ends; });
    p.SetUrl(path);
    p.Play();
    // While looping, the end event fires on each pass and playback carries on. One pass is 6 / 12
    // = 0.5 s.
    ASSERT_TRUE(PumpUntil([&] { return ends >= 2; }, 0.04));
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.targetTexture(), target);
    EXPECT_EQ(target->width(), 32);
    // More pictures than the clip has frames, so the second pass really delivered frames and did
    // not only raise the event.
    EXPECT_GT(p.framesPresented(), 6);
    // A frame lasts about 0.083 s and a tick 0.02 s, so frame 1 stays on show for several checks.
    ASSERT_TRUE(PumpUntil([&] { return p.frame() == 1; }, 0.02));
    EXPECT_NEAR(GreyAt(p), test::GreyOf(1, 6), 8);
}

TEST_F(FFmpegPlayerTest, HandsTheSoundToTheSinkInOrder) {
    std::string path = MakeMp4({.frames = 10, .fps = 10, .audio = true});
    auto* vp = MakeComponent();
    auto& p = vp->player();
    int64_t frames = 0;
    double lastTime = -1;
    float peak = 0;
    bool ordered = true;
    // Set before Play, so that the first chunks are not missed.
    p.SetAudioSink([&](const VideoAudioChunk& c) {
        EXPECT_EQ(c.channels, 2);
        EXPECT_EQ(c.sampleRate, 44100);
        // Equal times are accepted; only a step backwards counts as out of order.
        if (c.time < lastTime) ordered = false;
        lastTime = c.time;
        frames += c.frames;
        // Frames are counted per channel, so the chunk holds frames x channels values.
        for (int64_t i = 0; i < c.frames * c.channels; ++i) peak = std::max(peak, std::abs(c.data[i]));
    });
    int ended = 0;
    p.loopPointReached.Add([&](IVideoPlayer&) { ++ended; });
    p.SetUrl(path);
    p.Play();
    ASSERT_TRUE(PumpUntil([&] { return ended > 0; }, 0.05));
    EXPECT_TRUE(ordered);
    // One second of sound is 44100 frames. The bounds allow a fifth either way, 35280 to 52920,
    // because the encoded length need not match the picture exactly.
    EXPECT_GT(frames, 44100 * 8 / 10);
    EXPECT_LT(frames, 44100 * 12 / 10);
    // Shows that real sound came through, since silence of the right length would pass the other
    // checks.
    EXPECT_GT(peak, 0.3f);
}

TEST_F(FFmpegPlayerTest, ReplayAfterTheEndStartsAgain) {
    std::string path = MakeMp4({.frames = 5, .fps = 10});
    auto* vp = MakeComponent();
    auto& p = vp->player();
    int ended = 0;
    p.loopPointReached.Add([&](IVideoPlayer&) { ++ended; });
    p.SetUrl(path);
    p.Play();
    ASSERT_TRUE(PumpUntil([&] { return ended == 1; }, 0.05));
    p.Play();
    // The stopped clock keeps the first frame on show until it is seen. The second condition only
    // ends the wait if the replay runs through; the next line would then fail, as the frame would
    // no longer be 0.
    ASSERT_TRUE(PumpUntil([&] { return p.frame() == 0 || ended == 2; }, 0.0));
    EXPECT_EQ(p.frame(), 0);
    ASSERT_TRUE(PumpUntil([&] { return ended == 2; }, 0.05));
}

TEST_F(FFmpegPlayerTest, MissingFileReportsAnError) {
    auto* vp = MakeComponent();
    auto& p = vp->player();
    // Must exist before Play, because the message is checked after the error event has arrived.
    LogCapture log;
    std::string error;
    int prepared = 0;
    p.errorReceived.Add([&](IVideoPlayer&, const std::string& e) { error = e; });
    p.prepareCompleted.Add([&](IVideoPlayer&) { ++prepared; });
    p.SetUrl((dir_ / "absent.mp4").string());
    p.Play();
    // Opening happens off the test thread, so the error arrives in a later tick and not during
    // Play.
    ASSERT_TRUE(PumpUntil([&] { return !error.empty(); }));
    EXPECT_EQ(prepared, 0);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(log.Contains("[error] Video error"));
}

TEST_F(FFmpegPlayerTest, NotAVideoReportsAnError) {
    std::string path = (dir_ / "junk.mp4").string();
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    // The name ends in .mp4 but the content is plain text, so the failure has to come from reading
    // the data.
    std::fputs("this is not a video at all", f);
    std::fclose(f);
    auto* vp = MakeComponent();
    std::string error;
    vp->player().errorReceived.Add([&](IVideoPlayer&, const std::string& e) { error = e; });
    vp->player().SetUrl(path);
    vp->player().Prepare();
    ASSERT_TRUE(PumpUntil([&] { return !error.empty(); }));
    EXPECT_FALSE(vp->player().isPrepared());
}

TEST_F(FFmpegPlayerTest, TruncatedFileEndsOrFailsWithoutHanging) {
    // Both cuts lose the index at the end of the file: the player reports
    // an error (or plays what it can and ends), and never waits for ever.
    std::string path = MakeMp4({.frames = 30, .fps = 10});
    auto size = std::filesystem::file_size(path);
    for (double share : {0.3, 0.9}) {
        // Each round starts again from the whole file. The second round finds the first .cut still
        // there, hence the overwrite.
        std::filesystem::copy_file(path, path + ".cut", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(path + ".cut", uintmax_t(double(size) * share));
        auto* vp = MakeComponent();
        auto& p = vp->player();
        int ended = 0, errors = 0;
        p.loopPointReached.Add([&](IVideoPlayer&) { ++ended; });
        p.errorReceived.Add([&](IVideoPlayer&, const std::string&) { ++errors; });
        p.SetUrl(path + ".cut");
        p.Play();
        // Either outcome is accepted, since how much can be played depends on where the cut falls.
        // Only running out of ticks with neither event fails.
        EXPECT_TRUE(PumpUntil([&] { return ended + errors > 0; }, 0.05)) << share;
    }
}

// Remote sources come over https (verified); plain http only from this machine.
TEST(FFmpegPlayerSource, AcceptsFilesHttpsAndLoopbackHttpOnly) {
    struct Case {
        const char* url;
        bool ok;
    };
    // Schemes and host names are compared without regard to case, and a port is allowed. The
    // loopback host must match as a whole: a longer name that begins with it is refused, and so is
    // one where it stands before an @, since the host is what follows.
    const Case cases[] = {
        {"/data/video/level2.mp4", true}, {"video/level2.mp4", true},       {"file:///tmp/a.mp4", true},
        {"http://host/a.mp4", false},     {"HTTPS://host/a.mp4", true},     {"", false},
        {"http://127.0.0.1:8080/a.mp4", true}, {"http://LOCALHOST/a.mp4", true}, {"http://[::1]:80/a", true},
        {"http://127.0.0.1.example.com/a", false}, {"http://127.0.0.1@example.com/a", false},
        {"ftp://host/a.mp4", false},      {"rtmp://host/live", false},      {"https://", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FFmpegVideoPlayer::IsAcceptedSource(c.url), c.ok) << c.url;
}

TEST_F(FFmpegPlayerTest, RefusedSourceIsAnErrorWithoutOpening) {
    auto* vp = MakeComponent();
    LogCapture log;
    int errors = 0;
    vp->player().errorReceived.Add([&](IVideoPlayer&, const std::string&) { ++errors; });
    vp->player().SetUrl("ftp://host/a.mp4");
    vp->player().Prepare();
    // One tick is enough, as the refusal comes from the address alone and waits for no decoder.
    Engine::Get().Tick(0.02);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.Contains("[error] Video source refused"));
}

TEST_F(FFmpegPlayerTest, StoppingWhileDecodingReleasesTheSource) {
    std::string path = MakeMp4({.frames = 30, .fps = 10});
    auto* vp = MakeComponent();
    auto& p = vp->player();
    p.SetUrl(path);
    p.Play();
    // Waits until frames are flowing, so that Stop meets a decoder in the middle of its work.
    ASSERT_TRUE(PumpUntil([&] { return p.frame() >= 2; }, 0.05));
    p.Stop();
    EXPECT_FALSE(p.isPrepared());
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.frame(), -1);
    // Gives frames that were already decoded when Stop was called a chance to show up, which they
    // must not.
    Engine::Get().Pump(0.2);
    EXPECT_EQ(p.frame(), -1);  // nothing from the old source arrives
    // Playing again opens it anew from the start.
    p.Play();
    // With the clock stopped, the first frame shown must be frame 0. The URL survives Stop, so
    // Play needs no new SetUrl.
    ASSERT_TRUE(PumpUntil([&] { return p.frame() >= 0; }, 0.0));
    EXPECT_EQ(p.frame(), 0);
}

}  // namespace
}  // namespace zimbrel

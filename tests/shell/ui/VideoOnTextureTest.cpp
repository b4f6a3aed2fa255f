/*
 * Exercises video playback through the node manager, both on textures with one player per name and
 * on a UI texture through the single media player. A virtual player with registered clips takes
 * the place of real decoding, and pumping the engine moves both the video time and the scheduler
 * that runs delayed work. The tests follow a video from its name through start, progress, seek and
 * finish to its release. Counters captured by the callbacks show which actions ran and how often.
 * Several checks sit just before and just after a delay, so the pumped times add up on purpose.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "platform/video/MediaPlayer.h"
#include "platform/video/VirtualVideoPlayer.h"
#include "shell/core/ZTimer.h"
#include "shell/ui/UINodeManager.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using Media = VirtualVideoPlayer::Media;

// Gives each test a world with two remote clips of known length. The seek and finish checks
// calculate with those lengths, so a change to the frame counts changes their expected numbers.
class VideoOnTextureTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PromptWorld>();
        test::PromptWorld::AddRemoteVideo("level2_en", Media{.frameCount = 50, .frameRate = 25});  // 2 s
        test::PromptWorld::AddRemoteVideo("clip", Media{.frameCount = 250, .frameRate = 25});       // 10 s
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp, so the world's objects go while the engine
        // they were built on is still up.
        world.reset();
        EngineTest::TearDown();
    }
    UINodeManager& nodes() { return *world->nodes; }
    VirtualVideoPlayer* Player(const std::string& name) {
        // Gives null both when no player has that name and when the player is of another type. The
        // manager turns the name into its key, so any accepted spelling works.
        return dynamic_cast<VirtualVideoPlayer*>(nodes().FindVideoPlayer(name));
    }
    // Frames until the scheduler has run what is due after `seconds`.
    static void Pump(double seconds) { Engine::Get().Pump(seconds); }

    std::unique_ptr<test::PromptWorld> world;
};

// The extension is dropped and a level name gets its language suffix unless it already has one, so
// four spellings of level2 share one key. Names with path parts are refused because the key also
// becomes a file name, and ".mp4" is refused because nothing is left without the extension.
TEST_F(VideoOnTextureTest, NamesBecomeOneKeyThatStaysInItsFolder) {
    struct Case {
        const char* name;
        const char* key;  // "" refused
    } cases[] = {
        {"level2", "level2_en"},       {"level2.mp4", "level2_en"}, {"level2_en", "level2_en"},
        {"level2_en.mp4", "level2_en"}, {"clip", "clip"},            {"my clip", "my clip"},
        {"../secret", ""},             {"/etc/passwd", ""},          {"a\\..\\..\\b", ""},
        {"", ""},                      {".mp4", ""},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that a refusal logged earlier cannot satisfy a later
        // one.
        LogCapture log;
        EXPECT_EQ(UINodeManager::VideoKey(c.name), c.key) << c.name;
        if (!*c.key) {
            EXPECT_TRUE(log.Contains("[error] refused video name")) << c.name;
        }
    }
    EXPECT_EQ(UINodeManager::VideoUrl("level2_en"), "https://content.test/video/level2_en.mp4");
    // Space, # and ? are percent encoded. Left as they are, # and ? would end the path part of the
    // address.
    EXPECT_EQ(UINodeManager::VideoUrl("my clip#1?"), "https://content.test/video/my%20clip%231%3F.mp4");
}

TEST_F(VideoOnTextureTest, ARefusedNameMakesNoPlayer) {
    EXPECT_EQ(nodes().PlayVideoOnTexture("../../x", false, true, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(world->rootObj->transform().Find("Camera")->gameObject()->children().size(), 1u);  // the mask only
}

// Playing a name that is still alive keeps its player, texture and loop setting, swaps in the
// callbacks that are given and rewinds to 0. A null callback leaves the earlier one in place, as
// the start handler shows.
TEST_F(VideoOnTextureTest, ReplayingALiveNameReusesItsTextureAndResetsTime) {
    int starts = 0, finishA = 0, finishB = 0, closeA = 0, closeB = 0, progress = 0;
    auto onStart = [&](IVideoPlayer& p) {
        ++starts;
        p.Play();
    };
    TexturePtr a = nodes().PlayVideoOnTexture(
        "level2", false, false, [&] { ++finishA; }, onStart, [&](IVideoPlayer&) { ++progress; }, [&] { ++closeA; });
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 1024);
    EXPECT_EQ(a->height(), 1024);
    Pump(1.0);
    VirtualVideoPlayer* p = Player("level2");
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p->time(), 0.5);
    EXPECT_GT(progress, 0);
    // Remembered because the rewind triggers the start handler again, and the check below needs to
    // see that increase.
    int startsBefore = starts;

    TexturePtr b = nodes().PlayVideoOnTexture("level2.mp4", true, false, [&] { ++finishB; }, nullptr, nullptr,
                                              [&] { ++closeB; });
    EXPECT_EQ(a, b);
    EXPECT_EQ(Player("level2_en"), p);
    // The rewind takes effect within the call, before any frame is pumped.
    EXPECT_EQ(p->time(), 0.0);
    EXPECT_FALSE(p->isLooping());  // only the actions were replaced
    EXPECT_NE(world->VideoObject("level2_en"), nullptr);

    Pump(2.5);  // to the end and the next scheduler step
    EXPECT_EQ(finishA, 0);
    EXPECT_EQ(finishB, 1);
    EXPECT_GT(starts, startsBefore);  // the first start handler still serves (the seek to 0)
    nodes().StopVideoOnTexture("level2", true);
    // Long enough for the close action, which comes 0.2 s after the stop.
    Pump(0.3);
    EXPECT_EQ(closeA, 0);
    EXPECT_EQ(closeB, 1);
}

TEST_F(VideoOnTextureTest, StopFindsThePlayerWhateverSpellingOfTheNameAndTimesItsRelease) {
    int closes = 0;
    TexturePtr tex = nodes().PlayVideoOnTexture("level2", false, false, nullptr, nullptr, nullptr, [&] { ++closes; });
    Pump(0.1);
    GameObject* obj = world->VideoObject("level2_en");
    ASSERT_NE(obj, nullptr);
    LogCapture log;
    nodes().StopVideoOnTexture("level2_en.mp4", true);
    EXPECT_EQ(nodes().FindVideoPlayer("level2"), nullptr);
    EXPECT_EQ(closes, 0);
    Pump(0.08);
    EXPECT_FALSE(tex->destroyed());
    Pump(0.06);  // past 0.1 s: texture and object go
    // The test still holds its pointer, so the texture can be asked for its state although it has
    // been destroyed.
    EXPECT_TRUE(tex->destroyed());
    EXPECT_EQ(world->VideoObject("level2_en"), nullptr);
    EXPECT_EQ(closes, 0);
    Pump(0.1);  // past 0.2 s: the close action
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(log.Contains("StopVideo  CALLBACK  CALL:"));
    EXPECT_TRUE(log.Contains("VideoName:level2_en"));
}

TEST_F(VideoOnTextureTest, StopWithoutCallbackRunsNoCloseActionAndAnUnknownNameDoesNothing) {
    int closes = 0;
    nodes().PlayVideoOnTexture("clip", false, false, nullptr, nullptr, nullptr, [&] { ++closes; });
    Pump(0.1);
    // An unknown name must not fall back to some other video, so the running clip has to stay.
    nodes().StopVideoOnTexture("other", true);
    EXPECT_NE(nodes().FindVideoPlayer("clip"), nullptr);
    nodes().StopVideoOnTexture("clip", false);
    // Well past the 0.2 s at which a close action would have run.
    Pump(1.0);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(nodes().FindVideoPlayer("clip"), nullptr);
}

// Reaching the end does not call the finish action directly but leaves it for the next scheduler
// step. A stop in between must drop it, so both orders are tried.
TEST_F(VideoOnTextureTest, TheFinishActionRunsAtTheNextSchedulerStepUnlessStoppedFirst) {
    for (bool stopFirst : {false, true}) {
        int finishes = 0;
        nodes().PlayVideoOnTexture("level2", false, false, [&] { ++finishes; }, nullptr, nullptr, nullptr);
        VirtualVideoPlayer* p = Player("level2");
        ASSERT_NE(p, nullptr);
        // The player is not playing before it has started either, so the loop also goes on while
        // its time is 0. The guard of 1000 frames is 20 s, ten times the length of the clip.
        int guard = 0;
        while ((p->isPlaying() || p->time() == 0) && ++guard < 1000) Engine::Get().Tick(0.02);
        ASSERT_LT(guard, 1000);
        EXPECT_EQ(finishes, 0) << "the end was this frame";
        if (stopFirst) nodes().StopVideoOnTexture("level2", false);
        Engine::Get().Tick(0.02);
        EXPECT_EQ(finishes, stopFirst ? 0 : 1);
        // Needed for the round that was not stopped yet. In the other round the name is already
        // unknown and the call does nothing.
        nodes().StopVideoOnTexture("level2", false);
        // Passes the 0.1 s release, so the next round begins with a new player under the same
        // name.
        Pump(0.2);
    }
}

// The source is chosen when playback starts: the stored file if there is one, else the remote
// address. In the second case a download into the same folder is scheduled, so a later play can
// use the file.
TEST_F(VideoOnTextureTest, TheLocalFileIsPlayedWhenPresentElseTheAddressAndADownloadStartsTenSecondsLater) {
    struct Call {
        std::string url, path;
    };
    std::vector<Call> downloads;
    // The download is a replaceable function. This one notes where it was asked to go and ends
    // without calling any callback. Address and path are taken by value, so the coroutine has its
    // own copies.
    UINodeManager::Download = [&](std::string url, std::string path, std::function<void()>,
                                  std::function<void(float)>, std::function<void(const std::string&)>) -> Task {
        downloads.push_back({url, path});
        co_return;
    };
    nodes().PlayVideoOnTexture("clip", false, true, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Player("clip")->url(), "https://content.test/video/clip.mp4");
    // 9.9 s and then 10.1 s lie on either side of the ten second delay.
    Pump(9.9);
    EXPECT_TRUE(downloads.empty());
    Pump(0.2);
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].url, "https://content.test/video/clip.mp4");
    EXPECT_EQ(downloads[0].path, (Paths::Data() / "Video" / "clip.mp4").string());
    // The name has to be free again, since playing a live one would reuse the player along with
    // its remote address.
    nodes().StopVideoOnTexture("clip", false);
    Pump(0.2);

    // Stored: played from the file, nothing downloaded.
    std::filesystem::create_directories(Paths::Data() / "Video");
    // The content does not matter, as the manager looks for the file and the virtual player finds
    // its clip by the path registered next.
    ASSERT_TRUE(WriteFileAtomic(Paths::Data() / "Video" / "clip.mp4", std::string("x")));
    VirtualVideoPlayer::AddMedia((Paths::Data() / "Video" / "clip.mp4").string(), Media{});
    nodes().PlayVideoOnTexture("clip", false, true, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Player("clip")->url(), (Paths::Data() / "Video" / "clip.mp4").string());
    // Past the ten seconds again, so a second download would have shown by now.
    Pump(10.5);
    EXPECT_EQ(downloads.size(), 1u);
}

// With no download service set up the default download must still end by calling the error
// callback with a text, and must not call the done callback.
TEST_F(VideoOnTextureTest, WithoutTheWebClientTheDownloadReportsFailure) {
    std::string error;
    bool done = false;
    LogCapture log;
    Task t = UINodeManager::Download("https://x/y.mp4", "/tmp/y.mp4", [&] { done = true; }, nullptr,
                                     [&](const std::string& e) { error = e; });
    // The scheduler drives the coroutine, so its result is checked after a pump.
    ZTimer::AddACoroutine(std::move(t));
    Pump(0.1);
    EXPECT_FALSE(done);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(log.Contains("[error] no download service for https://x/y.mp4"));
}

// A seek takes a share of the length, so 0.5 of the 10 s clip is 5 s. It pauses, sets the time and
// prepares again, and playback goes on because the start handler runs after the preparation and
// calls Play.
TEST_F(VideoOnTextureTest, SeekPausesSetsTheShareOfTheLengthAndPreparesAgain) {
    int starts = 0;
    nodes().PlayVideoOnTexture(
        "clip", false, false, nullptr,
        [&](IVideoPlayer& p) {
            ++starts;
            p.Play();
        },
        nullptr, nullptr);
    Pump(0.5);
    VirtualVideoPlayer* p = Player("clip");
    // Cleared so that the indices below count from the seek and not from the first start.
    p->calls.clear();
    int before = starts;
    nodes().ChangeProcess("clip", 0.5f);
    ASSERT_GE(p->calls.size(), 3u);
    EXPECT_EQ(p->calls[0], "Pause");
    EXPECT_EQ(p->calls[1], "SetTime 5.000000");
    EXPECT_EQ(p->calls[2], "Prepare");
    Pump(0.1);
    EXPECT_GT(starts, before);
    EXPECT_TRUE(p->isPlaying());
    // The 0.1 s pumped has moved the video on a little, hence the tolerance.
    EXPECT_NEAR(p->time(), 5.0, 0.2);
    nodes().ChangeProcess("clip", 7.0f);  // limited to the end
    EXPECT_EQ(p->calls.back(), "Prepare");
    // A share of 7 is cut to 1 and gives 10 s. The entry is searched for because the list already
    // holds the calls of the first seek.
    EXPECT_NE(std::find(p->calls.begin(), p->calls.end(), "SetTime 10.000000"), p->calls.end());
}

// There is one media player, so while it is active, pause, seek and stop go to it and not to the
// texture videos. The level2 video runs beside it to show that it is left alone.
TEST_F(VideoOnTextureTest, TheMediaPlayerShowsOnTheUITextureAndItsStopClosesAtOnce) {
    auto holder = GameObject::Create("holder");
    auto* ui = holder->AddComponent<UITexture>();
    int starts = 0, finishes = 0, closes = 0, steps = 0;
    nodes().PlayVideoOnTexture("level2", false, false, nullptr, nullptr, nullptr, nullptr);  // a texture video too
    nodes().PlayVideoOnUITexture(
        "clip", ui, false, true, [&] { ++finishes; }, [&] { ++starts; }, [&](MediaPlayer&) { ++steps; },
        [&] { ++closes; });
    EXPECT_TRUE(nodes().isMediaVideoActive());
    Pump(0.5);
    MediaPlayer* mp = nodes().mediaPlayer();
    ASSERT_NE(mp, nullptr);
    EXPECT_EQ(starts, 1);
    EXPECT_GT(steps, 0);
    EXPECT_EQ(ui->mainTexture, mp->texture());
    EXPECT_NEAR(mp->DurationMs(), 10000.0, 1e-6);

    nodes().PauseVideo("clip");
    EXPECT_FALSE(mp->IsPlaying());
    nodes().ChangeProcess("clip", 0.25f);
    nodes().ResumeVideo("clip");
    Pump(0.1);
    // 0.25 of 10000 ms is 2500, plus about 100 ms played since the resume.
    EXPECT_NEAR(mp->CurrentTimeMs(), 2500.0, 200.0);

    // The name matches no video and the callback flag is false, yet the media player stops and its
    // close action runs inside the call. Both arguments matter for texture videos alone.
    nodes().StopVideoOnTexture("whatever", false);
    EXPECT_EQ(closes, 1);  // at once, whatever the flag says
    EXPECT_FALSE(nodes().isMediaVideoActive());
    Pump(0.1);
    // The player object goes a little later than the stop, so pointers to it must not be kept
    // beyond that.
    EXPECT_EQ(nodes().mediaPlayer(), nullptr);
    EXPECT_NE(nodes().FindVideoPlayer("level2"), nullptr);  // texture videos untouched
    // Stopping is not finishing: the finish action is kept for a clip that plays to its end.
    EXPECT_EQ(finishes, 0);
}

TEST_F(VideoOnTextureTest, TheMediaPlayersEndRunsItsFinishAction) {
    auto holder = GameObject::Create("holder");
    auto* ui = holder->AddComponent<UITexture>();
    int finishes = 0;
    nodes().PlayVideoOnUITexture("level2", ui, false, false, [&] { ++finishes; }, nullptr, nullptr, nullptr);
    // The clip lasts 2 s, and the rest leaves room for the start and for the finish action.
    // Exactly one call is expected, so the end must not be reported again in the remaining frames.
    Pump(2.5);
    EXPECT_EQ(finishes, 1);
}

}  // namespace
}  // namespace zimbrel

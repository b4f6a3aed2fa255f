// Packages, lesson videos, covers and plain downloads against the local
// server, with the prompt window and the resource manager of a small app.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/image/ImageDecoder.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Localization.h"
#include "platform/zip/Zip.h"
#include "shell/core/PathUtil.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/UIData.h"
#include "shell/prompt/PromptManager.h"
#include "shell/resources/ResourceManager.h"
#include "shell/ui/UINodeManager.h"
#include "tests/fakes/net/LocalHttpServer.h"
#include "tests/fakes/prompt/PlainScriptScreens.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipFiles.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;
using test::CannedReply;
using test::LocalHttpServer;


// Every regular file under the data folder, relative (the stores aside).
std::vector<std::string> DataFiles() {
    std::vector<std::string> out;
    // With the error code a missing data folder gives an empty list instead of an exception.
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(Paths::Data(), ec)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), Paths::Data()).generic_string();
        // A prefix test, so side files such as playerprefs.db-wal are left out too. They may
        // change at any time and would upset a before and after comparison.
        if (rel.rfind("playerprefs.db", 0) == 0 || rel.rfind("protected.db", 0) == 0) continue;
        out.push_back(rel);
    }
    // Directory order is unspecified; sorting makes two listings comparable.
    std::sort(out.begin(), out.end());
    return out;
}

// Sets up the parts of the app that transfers touch: a prompt window, a resource manager and one
// plain screen. The server addresses are static, so they are saved before the test and put back
// after it.
class TransfersTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.running());
        world = std::make_unique<test::PromptWorld>();
        prompts = std::make_unique<PromptManager>(world->modules.get());
        resources = std::make_unique<ResourceManager>();
        world->root->promptmanager = prompts.get();
        world->root->resourcemanager = resources.get();
        // Module 4 is where the OK button of the failure prompt leads, so its screen must exist
        // here.
        test::UsePlainScriptScreens({{4, "UI_Main"}});
        // The order is server, course, cover; TearDown reads them back by position.
        saved = {JQZimbrelServer::serverUrl, JQZimbrelServer::courseUrl, JQZimbrelServer::coverUrl};
        JQZimbrelServer::serverUrl = server.Url();
        // Both course packages and lesson videos are fetched from below this address, as
        // level1.zip or stalled.mp4.
        JQZimbrelServer::courseUrl = server.Url("/course");
        JQZimbrelServer::coverUrl = server.Url("/covers");
        Engine::Get().Pump(0.5);  // the prompt window's opening fade
    }
    void TearDown() override {
        JQZimbrelServer::serverUrl = saved[0];
        JQZimbrelServer::courseUrl = saved[1];
        JQZimbrelServer::coverUrl = saved[2];
        // This list of running downloads is static, so an entry left by a failed test would last
        // into the next one.
        JQZimbrelServer::DownloadVideoList.clear();
        test::ClearPlainScriptScreens();
        // The root keeps plain pointers, so both are cleared before their owners let the objects
        // go.
        world->root->promptmanager = nullptr;
        world->root->resourcemanager = nullptr;
        server.ReleaseStalls();
        resources.reset();
        // Goes before the world, on whose modules it was built.
        prompts.reset();
        world.reset();
        EngineTest::TearDown();
    }
    // Frames of dt (game time) while real time passes for the transfers.
    static bool PumpUntil(const std::function<bool()>& pred, double seconds = 10, double dt = 0.02) { return test::PumpUntil(pred, seconds, dt); }
    // Expects the window to exist; PromptShows checks that before it calls this.
    std::string PromptText() {
        UILabel* l = prompts->promptUI.get()->GetUILabel("AttentionText1");
        return l ? l->text() : "<none>";
    }
    // Compares with the localized text, so it works in any language. A text left over from an
    // earlier prompt matches as well, so clear the label before waiting for the same key again.
    bool PromptShows(const std::string& key) {
        WindowPrompt* w = prompts->promptUI.get();
        return w && PromptText() == Localization::Get(key);
    }
    std::string Package(const std::vector<std::pair<std::string, std::string>>& entries) {
        return test::ZipBytes(entries, data_ / "scratch.zip.tmp");
    }

    LocalHttpServer server;
    std::unique_ptr<test::PromptWorld> world;
    std::unique_ptr<PromptManager> prompts;
    std::unique_ptr<ResourceManager> resources;
    JQZimbrelServer client;
    std::vector<std::string> saved;
};

TEST_F(TransfersTest, EntriesAreRoutedByTheirExtension) {
    const std::string root = PathUtil::GetPersistentPath();
    struct Case {
        std::string file, path;
    };
    // Charts and back.mp3 belong in Cource, while another song or a name without an extension
    // stays in the root. An empty path means the entry is not to be stored.
    for (Case c : {Case{"Song.MP3", root + "/Song.MP3"}, Case{"abc.json", root + "/Cource/abc.json"},
                   // The path table drops the name's own extension, as every
                   // load by the name "abc.old" does.
                   Case{"abc.old.json", root + "/Cource/abc.json"}, Case{"noext", root + "/noext"},
                   Case{"lyric.prc", root + "/Cource/lyric.prc"}, Case{"back.mp3", root + "/Cource/back.mp3"},
                   Case{".prc", root + "/Cource/.prc"},
                   // The app's own files are never replaced by a package.
                   Case{"ldata", ""}, Case{"protected.db", ""}, Case{"playerprefs.db-wal", ""},
                   // A chart of that name goes to the charts, not over the user's settings.
                   Case{"settings.json", root + "/Cource/settings.json"}}) {
        EXPECT_EQ(client.MusicZipPathFunc(c.file), c.path) << c.file;
    }
}

TEST_F(TransfersTest, ACoursePackageLandsWhereTheResourcesLoadIt) {
    // Put there first, so that the package's entry of the same name has something it could
    // overwrite.
    ASSERT_TRUE(WriteFileAtomic(Paths::Data() / "ldata", "the app's own archive"));
    // Folders inside the package are dropped, with either slash as separator: dir/abc.json lands
    // as Cource/abc.json and win\lyric.prc as Cource/lyric.prc.
    server.Route("/course/level1.zip",
                 CannedReply{200, Package({{"dir/abc.json", "{\"a\":1}"}, {"back.mp3", "ID3"}, {"readme", "r"},
                                           {"ldata", "planted"}, {"win\\lyric.prc", "l"}}),
                             "application/zip"});
    int finished = 0;
    std::vector<float> progress;
    client.DownloadCourse("level1", [&] { ++finished; }, [&](float p) { progress.push_back(p); }, false);
    // Ends on success or when the prompt window is inactive; the next line then insists on
    // success.
    ASSERT_TRUE(PumpUntil([&] { return finished > 0 || prompts->promptUI->gameObject()->activeSelf() == false; }));
    ASSERT_TRUE(PumpUntil([&] { return finished > 0; }));
    EXPECT_EQ(finished, 1);
    // A missing file reads as an empty string here and fails as a plain mismatch.
    EXPECT_EQ(ReadFile(Paths::Data() / "Cource" / "abc.json", 100).value_or(""), "{\"a\":1}");
    EXPECT_EQ(ReadFile(Paths::Data() / "Cource" / "back.mp3", 100).value_or(""), "ID3");
    EXPECT_EQ(ReadFile(Paths::Data() / "Cource" / "lyric.prc", 100).value_or(""), "l");
    EXPECT_EQ(ReadFile(Paths::Data() / "readme", 100).value_or(""), "r");
    EXPECT_EQ(ReadFile(Paths::Data() / "ldata", 100).value_or(""), "the app's own archive");
    ASSERT_FALSE(progress.empty());
    // The finish action is the only sign of completion, so a caller must not wait for progress to
    // reach 1.
    for (float p : progress) EXPECT_LT(p, 1.0f) << "no final 1";
    // The resource manager finds the chart by name and type.
    EXPECT_EQ(resources->GetResFullPath(ResHandle("abc", int32_t(EResType::Cource))), "Cource/abc.json");
}

TEST_F(TransfersTest, AFailedOrDamagedPackageWritesNothingAndPrompts) {
    // A sound package; the truncated row sends the first half of it.
    const std::string good = Package({{"one.json", "{}"}, {"two.json", "{\"b\":2}"}});
    struct Case {
        const char* name;
        CannedReply reply;
    };
    std::string random(4000, '\0');
    // Noise that is the same on each run: 7, 138, 13 and so on, each step adding 131 modulo 256.
    for (size_t i = 0; i < random.size(); ++i) random[i] = char((i * 131 + 7) & 0xff);
    // The rows fail at different points: the status, the archive as a whole, a cut archive and one
    // bad entry name. In the last row ok.json comes first and still must not appear, so the
    // package has to be judged whole before any entry is stored.
    for (const Case& c : {Case{"missing", CannedReply{404, "not here"}},
                          Case{"damaged", CannedReply{200, random, "application/zip"}},
                          Case{"truncated", CannedReply{200, good.substr(0, good.size() / 2), "application/zip"}},
                          Case{"unsafe", CannedReply{200, Package({{"ok.json", "{}"}, {"..", "x"}}), "application/zip"}}}) {
        SCOPED_TRACE(c.name);
        server.Route(std::string("/course/") + c.name + ".zip", c.reply);
        // Taken after the packages were built, so their scratch file can't make a difference
        // between the two listings.
        auto before = DataFiles();
        // Each row waits for the same key274, so the text of the row before would end the wait at
        // once.
        prompts->promptUI->GetUILabel("AttentionText1")->SetText("");
        int finished = 0;
        client.DownloadCourse(c.name, [&] { ++finished; }, nullptr, true);
        ASSERT_TRUE(PumpUntil([&] { return PromptShows("key274"); }));
        EXPECT_EQ(finished, 0);
        // The loading overlay must go on failure too, or it would stay over the prompt.
        EXPECT_FALSE(prompts->IsLoading());
        EXPECT_EQ(DataFiles(), before) << "nothing written, no staging left";
        prompts->ClosePrompt();
        Engine::Get().Pump(0.5);
    }
}

TEST_F(TransfersTest, ALibrarySongComesFromTheWebServiceAndFailsWithItsOwnText) {
    // The id goes straight behind /music/downmusic/ on the web service address, with no .zip,
    // unlike a course package.
    server.Route("/music/downmusic/77", CannedReply{200, Package({{"song77.json", "{}"}}), "application/zip"});
    bool done = false;
    client.DownloadLibrary("77", [&] { done = true; }, nullptr, false);
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_TRUE(fs::exists(Paths::Data() / "Cource" / "song77.json"));
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].target, "/music/downmusic/77") << "no cache-buster";
    EXPECT_EQ(reqs[0].Header("lang"), "") << "no language header";

    // No route answers 78, so this one fails. It shows key275 where a course shows key274, and
    // copes with having no finish action.
    client.DownloadLibrary("78", nullptr, nullptr, false);
    ASSERT_TRUE(PumpUntil([&] { return PromptShows("key275"); }));
}

TEST_F(TransfersTest, TheFailurePromptsOkLeadsToTheMainMenuAndClosesTheOverlay) {
    // Opened by hand, so that there is an overlay for the button to close.
    prompts->ShowLoading();
    client.DownloadError("it failed");
    EXPECT_EQ(PromptText(), "it failed");
    WindowPrompt* w = prompts->promptUI.get();
    ASSERT_NE(w->GetUIButton("1AttentionBtnYes"), nullptr);
    // Runs the button's own click handler, the same way a tap would.
    w->GetUIButton("1AttentionBtnYes")->OnClick();
    Engine::Get().Pump(1.0);
    EXPECT_FALSE(prompts->IsLoading());
    ASSERT_NE(world->modules->currentUIModule.get(), nullptr);
    // Module 4 is the UI_Main screen registered in SetUp.
    EXPECT_EQ(world->modules->currentUIModule->moduleID(), 4);
}

// The timeout counts scaled frame time, not real time. The finish action runs after a timeout too,
// so it means that the wait is over, not that the video is there.
TEST_F(TransfersTest, AVideoThatStallsOrCrawlsTimesOutOnFrameTime) {
    server.Route("/course/stalled.mp4", CannedReply{200, "x", "video/mp4", 60});
    int finished = 0;
    // The 30 is the limit in seconds; the server holds its reply for longer than that.
    client.PlayVideo("stalled", false, 30, [&] { ++finished; }, nullptr);
    EXPECT_TRUE(prompts->IsLoading());
    ASSERT_EQ(client.loadingVideos.size(), 1u);
    // Held while the time scale is 0.
    Engine::Get().SetTimeScale(0);
    // 100 seconds of frames at time scale 0 add nothing to the count.
    for (int i = 0; i < 100; ++i) Engine::Get().Tick(1.0);
    EXPECT_EQ(finished, 0);
    Engine::Get().SetTimeScale(1);
    // 29 seconds have now counted, one short of the limit.
    for (int i = 0; i < 29; ++i) Engine::Get().Tick(1.0);
    EXPECT_EQ(finished, 0);
    // Steps of a whole second, so the limit of 30 is passed within a few frames.
    ASSERT_TRUE(PumpUntil([&] { return finished > 0; }, 5, 1.0));
    EXPECT_TRUE(PromptShows("key99"));
    EXPECT_TRUE(client.loadingVideos.empty());
    EXPECT_FALSE(prompts->IsLoading());
    EXPECT_FALSE(fs::exists(Paths::Data() / "Video" / "stalled.mp4")) << "an abandoned transfer is never stored";
}

TEST_F(TransfersTest, StoredVideosPlayWithoutARequestAndFailuresPrompt) {
    // A file at this path is what makes a video count as stored.
    ASSERT_TRUE(WriteFileAtomic(Paths::Data() / "Video" / "kept.mp4", "stored"));
    client.PlayVideo("kept", false, 30, nullptr, nullptr);
    EXPECT_FALSE(prompts->IsLoading());
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(client.loadingVideos.empty());

    int finished = 0;
    // Nothing is routed for this name, so it fails. The first action adds 1 and the second 10, so
    // a total of 1 proves that only the first ran, and once.
    client.PlayVideo("gone", false, 30, [&] { ++finished; }, nullptr);
    // The same name again while it downloads: the overlay closes, nothing more.
    client.PlayVideo("gone", false, 30, [&] { finished += 10; }, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return finished > 0; }));
    EXPECT_EQ(finished, 1);
    // key276 is the failed transfer; running out of time shows key99 instead.
    EXPECT_TRUE(PromptShows("key276"));
    EXPECT_FALSE(fs::exists(Paths::Data() / "Video" / "gone.mp4")) << "no error page stored as a video";

    server.Route("/course/fresh.mp4", CannedReply{200, "video bytes", "video/mp4"});
    client.PlayVideo("fresh", false, 30, nullptr, nullptr);
    // There is no finish action to watch, so the wait is for the name to leave the list of loading
    // videos.
    ASSERT_TRUE(PumpUntil([&] { return client.loadingVideos.empty(); }));
    EXPECT_EQ(ReadFile(Paths::Data() / "Video" / "fresh.mp4", 100).value_or(""), "video bytes");
}

TEST_F(TransfersTest, CoversAreFetchedOnceForEveryWaiter) {
    // A 2 x 2 PNG.
    const std::string png = ReadFile(std::filesystem::path(ZIMBREL_FIXTURES) / "resources" / "small.png", 1 << 20)
                                .value_or("");
    // Stops here when the fixture can't be read, rather than serving an empty picture.
    ASSERT_FALSE(png.empty());
    server.Route("/covers/album", CannedReply{200, png, "image/png"});
    std::vector<std::pair<int, TexturePtr>> got;
    client.DownloadCover("album", [&](TexturePtr t) { got.push_back({1, t}); });
    // Asked before any frame has run, so the first request is still open and this caller joins it.
    client.DownloadCover("album", [&](TexturePtr t) { got.push_back({2, t}); });
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(server.RequestCount(), 1u);
    // Waiters are answered in the order they asked.
    EXPECT_EQ(got[0].first, 1);
    EXPECT_EQ(got[1].first, 2);
    ASSERT_NE(got[0].second, nullptr);
    // The same texture object is shared, not decoded once for each waiter.
    EXPECT_EQ(got[0].second, got[1].second);
    // Cached now: answered within the call.
    got.clear();
    client.DownloadCover("album", [&](TexturePtr t) { got.push_back({3, t}); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].second, nullptr);

    // A whole address is fetched exactly; a failure gives none, and the next
    // request tries again.
    const std::string whole = server.Url("/elsewhere/pic");
    got.clear();
    // No route exists for this address yet, so the callback gets a null texture. It is called all
    // the same, and callers must check for null.
    client.DownloadCover(whole, [&](TexturePtr t) { got.push_back({4, t}); });
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].second, nullptr);
    EXPECT_EQ(server.Requests().back().target, "/elsewhere/pic");
    // The same address now answers, which shows that the failure before was not kept in the cache.
    server.Route("/elsewhere/pic", CannedReply{200, "not an image", "image/png"});
    got.clear();
    client.DownloadCover(whole, [&](TexturePtr t) { got.push_back({5, t}); });
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 1; }));
    ASSERT_NE(got[0].second, nullptr) << "an undecodable image still gives a blank texture";
    // 512 is the width of the blank texture.
    EXPECT_EQ(got[0].second->width(), 512);

    std::string path;
    // A parent step is refused in a bare name as well as inside a whole address, so a cover path
    // can't leave its folder.
    EXPECT_FALSE(JQZimbrelServer::CoverPath("../../etc/passwd", path));
    EXPECT_FALSE(JQZimbrelServer::CoverPath("https://host/../x", path));
}

TEST_F(TransfersTest, PlainDownloadsRunOncePerAddressAndStoreOnlyWholeFiles) {
    // The 0.3 holds the reply back long enough for the second download to start while the first is
    // running.
    server.Route("/file", CannedReply{200, "payload", "application/octet-stream", 0.3});
    const std::string target = (Paths::Data() / "dl" / "file.bin").string();
    int done = 0, second = 0;
    ZTimer::AddACoroutine(JQZimbrelServer::Download(server.Url("/file"), target, [&] { ++done; }, nullptr, nullptr));
    // One frame lets the first download enter its address in the list before the second one looks
    // there.
    Engine::Get().Tick(0.02);
    // All three callbacks raise the same counter, so 0 at the end means the second download ended
    // without calling any of them.
    ZTimer::AddACoroutine(JQZimbrelServer::Download(server.Url("/file"), target, [&] { ++second; },
                                                    [&](float) { ++second; },
                                                    [&](const std::string&) { ++second; }));
    ASSERT_TRUE(PumpUntil([&] { return done > 0; }));
    // A few more frames, in case the second download would still report something late.
    Engine::Get().Pump(0.1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(ReadFile(target, 100).value_or(""), "payload");
    // The address must leave the list after success, or it could not be downloaded again.
    EXPECT_TRUE(JQZimbrelServer::DownloadVideoList.empty());

    // Dropped mid-body: no file, temporary or not.
    server.Route("/cut", CannedReply{200, "", "application/octet-stream", 0, 300000, 1000});
    std::string error;
    ZTimer::AddACoroutine(JQZimbrelServer::Download(server.Url("/cut"), (Paths::Data() / "cut.bin").string(),
                                                    nullptr, nullptr, [&](const std::string& e) { error = e; }));
    // The error text doubles as the signal that the transfer has ended.
    ASSERT_TRUE(PumpUntil([&] { return !error.empty(); }));
    // Searches for "cut" anywhere in the path, so a temporary file named after the target is
    // caught as well.
    for (auto& f : DataFiles()) EXPECT_EQ(f.find("cut"), std::string::npos) << f;

    // Unreachable, no error receiver: the address just leaves the list.
    ZTimer::AddACoroutine(JQZimbrelServer::Download("http://127.0.0.1:1/none", (Paths::Data() / "n").string(),
                                                    nullptr, nullptr, nullptr));
    // Puts the address in the list first; otherwise the wait below could pass on a list that was
    // still empty.
    Engine::Get().Tick(0.02);
    ASSERT_TRUE(PumpUntil([] { return JQZimbrelServer::DownloadVideoList.empty(); }));
}

}  // namespace
}  // namespace zimbrel

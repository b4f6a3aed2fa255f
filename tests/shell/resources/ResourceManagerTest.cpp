/*
 * Exercises ResourceManager from request to callback: loading, joining, caching, counting
 * references, unloading and failing. Requests for persistent files go to a pool worker and finish
 * on a later engine tick, so those tests pump frames until a callback has run. Package resources
 * finish inside the call, so their results are checked without pumping. Both paths end in a handle
 * whose state is Cache or Fail, and GetCached and GetLoading show where the manager holds it.
 * Tests steer the timing through the shared ZTimer::maxThreads: at 0 no file load can finish.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <functional>
#include <string>
#include <vector>

#include "platform/image/ImageDecoder.h"
#include "platform/ui/UIAtlas.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Texture2D.h"
#include "shell/core/ZTimer.h"
#include "shell/resources/ResourceManager.h"
#include "shell/resources/WWWFileLoader.h"
#include "tests/support/TestSupport.h"

using namespace zimbrel;
namespace fs = std::filesystem;

namespace {

// A missing fixture gives an empty string, so the failure shows up later in the test, as a decode
// or size check that does not hold.
std::string FixtureBytes(const char* name) {
    return ReadFile(std::string(ZIMBREL_FIXTURES) + "/resources/" + name).value_or("");
}

// Gives each test a ResourceManager over a data folder that holds the package's path table. Tests
// that need package files point Paths at a temporary folder of their own.
class ResourceManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The package's own path table, read from the persistent folder as at run time.
        auto table = ReadFile(fs::path(ZIMBREL_SOURCE_DIR) / "package/Config/config_res_path_config.json");
        ASSERT_TRUE(table);
        Put("Config/config_res_path_config.json", *table);
        // Made only after the table is stored, so that the table is there whenever the manager
        // comes to read it.
        rm = std::make_unique<ResourceManager>();
    }
    void TearDown() override {
        // The limit is shared by the whole process. A test that set it to 0 and stopped at a
        // failed assertion would otherwise stall the file loads of the tests after it.
        ZTimer::maxThreads = 8;
        rm.reset();
        EngineTest::TearDown();
    }
    // Stores a file under the data folder, with rel relative to it. A failed assertion here leaves
    // only this helper: the test is marked as failed but runs on.
    void Put(const std::string& rel, const std::string& bytes) {
        ASSERT_TRUE(WriteFileAtomic(Paths::Data() / rel, bytes));
    }
    // Ticks frames until pred holds. File loads finish on a pool worker, so
    // this waits on the wall clock too (bounded, generous for sanitizer runs).
    bool PumpUntil(const std::function<bool()>& pred) { return test::PumpUntil(pred, 60, 0.02); }
    // Owned by the fixture, though a test may reset it early to see what becomes of a running
    // load.
    std::unique_ptr<ResourceManager> rm;
};

TEST_F(ResourceManagerTest, TwoLoadsInOneFrameShareOneRead) {
    Put("Cource/song.json", R"({"bpm":96})");
    // The counter runs on across tests, so only the difference from this start value means
    // anything.
    int readsBefore = WWWFileLoader::filesRead.load();
    std::vector<int> order;
    ResHandlePtr first, second;
    rm->LoadRes("song", EResType::Cource, [&](const ResHandlePtr& h) { order.push_back(1); first = h; });
    rm->LoadRes("song", EResType::Cource, [&](const ResHandlePtr& h) { order.push_back(2); second = h; });
    EXPECT_TRUE(order.empty());  // a file load completes on a later frame
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(first, second);
    // Each request adds one reference, even when it joins a load that is already running: two
    // requests, one handle, count 2.
    EXPECT_EQ(first->RefCount, 2);
    EXPECT_EQ(first->HandleState, EResHandleState::Cache);
    EXPECT_EQ(first->ResConfigData, R"({"bpm":96})");
    EXPECT_EQ(WWWFileLoader::filesRead.load() - readsBefore, 1);

    // Cached: called back before LoadRes returns, with the cached handle.
    bool called = false;
    rm->LoadRes("song", EResType::Cource, [&](const ResHandlePtr& h) { called = h == first; });
    EXPECT_TRUE(called);
    EXPECT_EQ(first->RefCount, 3);
}

// With no worker slot free the load cannot finish, so the second request
// surely meets it in flight; the frame is not held meanwhile.
TEST_F(ResourceManagerTest, LoadJoinedWhileInFlight) {
    Put("Cource/song.json", "{}");
    int readsBefore = WWWFileLoader::filesRead.load();
    int calls = 0;
    ZTimer::maxThreads = 0;
    rm->LoadRes("song", EResType::Cource, [&](const ResHandlePtr&) { ++calls; });
    // Ticking without a free worker starts the load but leaves it waiting, and the loop itself
    // must not block.
    for (int i = 0; i < 5; ++i) Engine::Get().Tick(0.02);
    // GetLoading and GetCached take the type as a number; 7 is the one for Cource.
    ASSERT_NE(rm->GetLoading("song", 7), nullptr);
    rm->LoadRes("song", EResType::Cource, [&](const ResHandlePtr&) { ++calls; });
    // The joined request is counted at once, before the file has been read.
    EXPECT_EQ(rm->GetLoading("song", 7)->RefCount, 2);
    EXPECT_EQ(calls, 0);
    ZTimer::maxThreads = 8;
    ASSERT_TRUE(PumpUntil([&] { return calls == 2; }));
    EXPECT_EQ(WWWFileLoader::filesRead.load() - readsBefore, 1);
}

// A load whose task is stopped ends as failed: it leaves the loads in flight
// and a later request starts a fresh load that completes.
TEST_F(ResourceManagerTest, StoppedLoadEndsAsFailed) {
    Put("Cource/song.json", "{}");
    ZTimer::maxThreads = 0;
    std::vector<EResHandleState> got;
    // The state is copied during the callback, so the check below sees what the caller was told
    // and not a later change of the handle.
    rm->LoadRes("song", EResType::Cource, [&](const ResHandlePtr& h) { got.push_back(h->HandleState); });
    Engine::Get().Tick(0.02);
    ASSERT_NE(rm->GetLoading("song", 7), nullptr);
    // The tasks are stopped while the limit is still 0, so the load cannot complete first. The
    // limit goes back up afterwards because the second request needs a worker.
    ZTimer::ClearAllCoroutine();
    ZTimer::maxThreads = 8;
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    // Comparing the whole vector also proves that the callback ran just once.
    EXPECT_EQ(got, std::vector<EResHandleState>{EResHandleState::Fail});
    EXPECT_EQ(rm->GetLoading("song", 7), nullptr);
    bool loaded = false;
    rm->LoadRes("song", EResType::Cource, [&](const ResHandlePtr& h) { loaded = h && h->HandleState == EResHandleState::Cache; });
    ASSERT_TRUE(PumpUntil([&] { return loaded; }));
}

TEST_F(ResourceManagerTest, LoadSyncWhileLoadingIsRefused) {
    Put("Cource/song.json", "{}");
    // A load without a callback is allowed; it is cached as usual and only logs the line checked
    // at the end of this test.
    rm->LoadRes("song", EResType::Cource, nullptr);
    LogCapture cap;
    EXPECT_FALSE(rm->LoadSync("song", EResType::Cource));
    // The message says that the same resource is already being loaded, so it cannot be returned
    // directly.
    EXPECT_TRUE(cap.Contains("[error]一个相同资源正在加载中,无法直接返回,请检查资源:song"));
    // The refused LoadSync still adds its reference: one from LoadRes and one from this call.
    EXPECT_EQ(rm->GetLoading("song", 7)->RefCount, 2);
    ASSERT_TRUE(PumpUntil([&] { return rm->GetCached("song", 7) != nullptr; }));
    EXPECT_TRUE(cap.Contains("[error]song  Not Found CallBack"));
}

TEST_F(ResourceManagerTest, PackageResourcesCompleteBeforeReturn) {
    test::TempDir pkg;
    Paths::SetPackage(pkg.path());
    ASSERT_TRUE(WriteFileAtomic(pkg / "Textures/small.png", FixtureBytes("small.png")));
    ResHandlePtr got;
    rm->LoadRes("small", EResType::Texture2D, [&](const ResHandlePtr& h) { got = h; });
    // No tick has run since the request, so a handle here proves that the callback came from
    // inside LoadRes.
    ASSERT_NE(got, nullptr);
    auto tex = got->Ref.Get<Texture2D>();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(got->HandleState, EResHandleState::Cache);

    // A missing package resource fails (no object, nothing cached) before return.
    LogCapture cap;
    ResHandlePtr missing;
    rm->LoadRes("nope", EResType::Texture2D, [&](const ResHandlePtr& h) { missing = h; });
    // Failure is reported through a real handle, not a null one; callers tell it by the state and
    // the empty Ref.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->HandleState, EResHandleState::Fail);
    EXPECT_FALSE(missing->Ref);
    EXPECT_EQ(rm->GetCached("nope", 2), nullptr);
    EXPECT_TRUE(cap.Contains("[error]nope  LoadFail  State:Fail"));
}

TEST_F(ResourceManagerTest, AtlasesLoadFromThePackageOrTheBuildAndDieWithTheirLastReference) {
    // The build's packed "Common" atlas.
    auto common = rm->LoadSync("Common", EResType::Atlas).Get<UIAtlas>();
    ASSERT_NE(common, nullptr);
    EXPECT_NE(common->GetSprite("btn"), nullptr);
    EXPECT_GT(common->GetSprite("btn")->borderLeft, 0);
    // One in the package's "Atlases" folder comes first; a broken one fails.
    test::TempDir pkg;
    Paths::SetPackage(pkg.path());
    // An atlas is a pair of files with the same base name: the image and a JSON table of its
    // sprites.
    ASSERT_TRUE(WriteFileAtomic(pkg / "Atlases/Mini.png", FixtureBytes("small.png")));
    std::string png = FixtureBytes("small.png");
    auto tex = DecodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    ASSERT_NE(tex, nullptr);
    // The table takes its size from the decoded image, so the two agree whatever the fixture's
    // dimensions are.
    std::string table = "{\"width\": " + std::to_string(tex->width()) + ", \"height\": " +
                        std::to_string(tex->height()) + ", \"sprites\": {\"dot\": {\"x\": 0, \"y\": 0, \"w\": 1, \"h\": 1}}}";
    ASSERT_TRUE(WriteFileAtomic(pkg / "Atlases/Mini.json", table));
    ASSERT_TRUE(WriteFileAtomic(pkg / "Atlases/Broken.png", FixtureBytes("small.png")));
    // This table has no height and no sprites, and its width of 1 differs from the image's 4, so
    // the atlas must be refused even though its image is good.
    ASSERT_TRUE(WriteFileAtomic(pkg / "Atlases/Broken.json", "{\"width\": 1}"));
    auto mini = rm->LoadSync("Mini", EResType::Atlas).Get<UIAtlas>();
    ASSERT_NE(mini, nullptr);
    EXPECT_NE(mini->GetSprite("dot"), nullptr);
    LogCapture cap;
    EXPECT_FALSE(rm->LoadSync("Broken", EResType::Atlas));
    EXPECT_TRUE(cap.Contains("[error] atlas Broken: "));
    // LoadSync took the only reference, so this brings the count to 0 and the texture is
    // destroyed, even though the test still holds the atlas.
    rm->Unload("Mini", EResType::Atlas);
    EXPECT_TRUE(mini->texture->destroyed());
}

TEST_F(ResourceManagerTest, UnloadRulesPerType) {
    test::TempDir pkg;
    Paths::SetPackage(pkg.path());
    ASSERT_TRUE(WriteFileAtomic(pkg / "Textures/small.png", FixtureBytes("small.png")));
    ResObject obj = rm->LoadSync("small", EResType::Texture2D);
    auto tex = obj.Get<Texture2D>();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(rm->GetCached("small", 2)->RefCount, 1);
    // The count goes from 1 to 0. For a texture that destroys the object and drops the cache
    // entry, although obj and tex still refer to it here.
    rm->Unload("small", EResType::Texture2D);
    EXPECT_TRUE(tex->destroyed());
    EXPECT_EQ(rm->GetCached("small", 2), nullptr);
    rm->Unload("small", EResType::Texture2D);  // nothing left: no effect

    Put("Config/chord.json", "[]");
    bool done = false;
    rm->LoadRes("chord", EResType::Json, [&](const ResHandlePtr&) { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    rm->Unload("chord", EResType::Json);
    ASSERT_NE(rm->GetCached("chord", 5), nullptr);  // other types stay cached at count 0
    EXPECT_EQ(rm->GetCached("chord", 5)->RefCount, 0);
}

TEST_F(ResourceManagerTest, DroppingATypeKeepsLoadsInFlight) {
    std::string mp3 = FixtureBytes("tone.mp3");
    Put("Cource/a.mp3", mp3);
    Put("Cource/b.mp3", mp3);
    bool a = false, b = false;
    // The flag is set only if the bytes decoded to a clip, so a failed decode would show as a
    // timeout below.
    rm->LoadRes("a", EResType::BGM, [&](const ResHandlePtr& h) { a = bool(h->Ref.Get<AudioClip>()); });
    // Joins the first request and raises the count of "a" to 2, so the drop below meets an entry
    // that is still in use.
    rm->LoadRes("a", EResType::BGM, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return a; }));
    rm->LoadRes("b", EResType::BGM, [&](const ResHandlePtr&) { b = true; });
    // No tick comes between the request for "b" and this call, so "b" is surely still loading when
    // its type is dropped.
    rm->UnLoadUnUsed(EResType::BGM);
    EXPECT_EQ(rm->GetCached("a", 9), nullptr);  // dropped whatever its count
    ASSERT_TRUE(PumpUntil([&] { return b; }));
    EXPECT_NE(rm->GetCached("b", 9), nullptr);  // the load in flight is cached when it ends
}

TEST_F(ResourceManagerTest, FailedLoadCallsBackAndLoadsAgainLater) {
    LogCapture cap;
    ResHandlePtr failed;
    rm->LoadRes("late", EResType::Cource, [&](const ResHandlePtr& h) { failed = h; });
    ASSERT_TRUE(PumpUntil([&] { return failed != nullptr; }));
    EXPECT_EQ(failed->HandleState, EResHandleState::Fail);
    EXPECT_TRUE(cap.Contains("[error] WWWFileLoader file request failed"));
    EXPECT_TRUE(cap.Contains("[error]late  LoadFail  State:Fail"));
    // A failed handle stays neither in the cache nor among the loads in flight. If it did, the
    // retry below would get the old failure instead of reading the new file.
    EXPECT_EQ(rm->GetCached("late", 7), nullptr);
    EXPECT_EQ(rm->GetLoading("late", 7), nullptr);

    Put("Cource/late.json", "{}");
    ResHandlePtr ok;
    rm->LoadRes("late", EResType::Cource, [&](const ResHandlePtr& h) { ok = h; });
    ASSERT_TRUE(PumpUntil([&] { return ok != nullptr; }));
    EXPECT_EQ(ok->HandleState, EResHandleState::Cache);
    // The count starts afresh: the reference of the failed request is not carried over.
    EXPECT_EQ(ok->RefCount, 1);
}

TEST_F(ResourceManagerTest, CorruptFileFails) {
    // The content starts like a WAV file but has no valid structure, so the read succeeds and the
    // failure comes from decoding.
    Put("Wav/1.wav", "RIFF not really a wave file");
    ResHandlePtr got;
    rm->LoadRes("1", EResType::WavBGM, [&](const ResHandlePtr& h) { got = h; });
    ASSERT_TRUE(PumpUntil([&] { return got != nullptr; }));
    EXPECT_EQ(got->HandleState, EResHandleState::Fail);
    EXPECT_FALSE(got->Ref);
}

TEST_F(ResourceManagerTest, TraversalNamesAreRefused) {
    test::TempDir outside;
    ASSERT_TRUE(WriteFileAtomic(outside / "secret.json", "{}"));
    fs::create_directories(Paths::Data() / "Cource");
    // The link itself lies in the right folder and has a plain name; only its target is outside
    // the data folder.
    fs::create_symlink(outside / "secret.json", Paths::Data() / "Cource/link.json");
    // Covers parent steps with either slash, an absolute path, an empty name and the link.
    // "a/../../x" goes down one folder and up two, so it ends above its start.
    for (const char* name : {"../x", "a/../../x", "/etc/passwd", "..\\x", "a\\..\\..\\x", "", "link"}) {
        LogCapture cap;
        ResHandlePtr got;
        rm->LoadRes(name, EResType::Cource, [&](const ResHandlePtr& h) { got = h; });
        // Waiting works whether the refusal comes inside LoadRes or on a later frame. The name is
        // printed because the loop runs the same checks for every case.
        ASSERT_TRUE(PumpUntil([&] { return got != nullptr; })) << name;
        EXPECT_EQ(got->HandleState, EResHandleState::Fail) << name;
        EXPECT_TRUE(got->ResConfigData.empty()) << name;
        EXPECT_FALSE(rm->LoadSync(name, EResType::UIPrefab)) << name;
    }
    // Folder parts are allowed.
    Put("Cource/a/song.json", "{\"ok\":1}");
    ResHandlePtr got;
    rm->LoadRes("a/song", EResType::Cource, [&](const ResHandlePtr& h) { got = h; });
    ASSERT_TRUE(PumpUntil([&] { return got != nullptr; }));
    EXPECT_EQ(got->ResConfigData, "{\"ok\":1}");
}

TEST_F(ResourceManagerTest, FileTypesDecode) {
    Put("Wav/1.wav", FixtureBytes("short.wav"));
    Put("Cover/c1.png", FixtureBytes("small.jpg"));  // the decoder reads the bytes, not the name
    Put("Video/intro.mp4", "not really a video");
    Put("Record/song_record.mp3", FixtureBytes("tone.mp3"));
    std::map<std::string, ResHandlePtr> got;
    // Builds a callback that files the handle under n. The pointer n is captured by value because
    // the parameter is gone when the callback runs; got is captured by reference and must outlive
    // the loads.
    auto keep = [&](const char* n) { return [&got, n](const ResHandlePtr& h) { got[n] = h; }; };
    rm->LoadRes("1", EResType::WavBGM, keep("wav"));
    rm->LoadRes("c1", EResType::CoverImg, keep("cover"));
    rm->LoadRes("intro.mp4", EResType::Movie, keep("movie"));
    rm->LoadRes("song_record", EResType::RECORDING, keep("rec"));
    // The loads may end in any order, so the test waits for four distinct keys and not for a
    // particular last one.
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 4; }));
    ASSERT_NE(got["wav"]->Ref.Get<AudioClip>(), nullptr);
    EXPECT_EQ(got["wav"]->Ref.Get<AudioClip>()->channels(), 2);
    ASSERT_NE(got["cover"]->Ref.Get<Texture2D>(), nullptr);
    EXPECT_EQ(got["cover"]->Ref.Get<Texture2D>()->width(), 16);
    ASSERT_NE(got["movie"]->ResDatas, nullptr);
    // A movie is handed over as raw bytes without being decoded: the 18 characters of the text
    // stored above.
    EXPECT_EQ(got["movie"]->ResDatas->size(), 18u);
    EXPECT_EQ(got["rec"]->Ref.Get<AudioClip>()->samples(), 44100);
    // A persistent file is had synchronously once cached.
    EXPECT_TRUE(rm->LoadSync("1", EResType::WavBGM).Is<AudioClip>());
}

TEST_F(ResourceManagerTest, PackageLoaderHooksByType) {
    // A type known only to this test, to show that ResObject carries any type and is asked for it
    // by type.
    struct Template {
        std::string name;
    };
    int calls = 0;
    // The hook stands in for the package's files of one type. An empty result means not found.
    ResourceLoader::RegisterPackageLoader(EResType::UIPrefab, [&](const std::string& n) -> ResObject {
        ++calls;
        if (n != "LoginPanel") return {};
        return ResObject(std::make_shared<Template>(Template{n}));
    });
    auto obj = rm->LoadSync("LoginPanel", EResType::UIPrefab);
    ASSERT_TRUE(obj.Is<Template>());
    EXPECT_EQ(obj.Get<Template>()->name, "LoginPanel");
    // Asking for a type other than the stored one gives null rather than a wrong cast.
    EXPECT_EQ(obj.Get<Texture2D>(), nullptr);
    rm->LoadSync("LoginPanel", EResType::UIPrefab);
    // The second LoadSync was served from the cache, so the hook ran once while the count rose to
    // 2.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rm->GetCached("LoginPanel", 1)->RefCount, 2);
    LogCapture cap;
    EXPECT_FALSE(rm->LoadSync("Other", EResType::UIPrefab));
    EXPECT_TRUE(cap.Contains("[error] resource LoadSync Fail:Other  Path:Other"));
    EXPECT_TRUE(cap.Contains("[error] No Suck Sync Resource:Other"));
    // The registration is static and the hook refers to the local calls, so it must not outlast
    // this test.
    ResourceLoader::RegisterPackageLoader(EResType::UIPrefab, nullptr);

    // Only package resources load synchronously.
    EXPECT_FALSE(rm->LoadSync("song", EResType::Cource));
}

TEST_F(ResourceManagerTest, EmptyFullNameEndsAsFailure) {
    LogCapture cap;
    ResHandlePtr got;
    // Type 99 has no row to add a folder or prefix, and stripping the extension from ".png" leaves
    // nothing, so the full name is empty.
    rm->LoadRes(".png", 99, [&](const ResHandlePtr& h) { got = h; });
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->HandleState, EResHandleState::Fail);
    EXPECT_TRUE(cap.Contains("ResourceLoader::Load fullName is empty"));
    // The failed request must not linger as a load in flight, or later requests for this name
    // would join it and wait for nothing.
    EXPECT_EQ(rm->GetLoading(".png", 99), nullptr);
}

TEST_F(ResourceManagerTest, ManagerGoneWhileLoading) {
    Put("Cource/song.json", "{}");
    bool called = false;
    rm->LoadRes("song", EResType::Cource, [&](const ResHandlePtr&) { called = true; });
    // Destroyed before any tick, while the load is still pending. The fixture's own reset in
    // TearDown then finds an empty pointer, which is harmless.
    rm.reset();
    // Twenty ticks of 0.02 give 0.4 s of engine time in which a leftover callback could show
    // itself.
    for (int i = 0; i < 20; ++i) Engine::Get().Tick(0.02);
    EXPECT_FALSE(called);
}

TEST(ResCallBacks, JoinedInOrder) {
    std::string seen;
    // Joining gives one callback that runs both in argument order, which is how several requests
    // can share a single load.
    ResCallBack joined = JoinCallBacks([&](const ResHandlePtr&) { seen += "a"; }, [&](const ResHandlePtr&) { seen += "b"; });
    // Joining with null keeps the existing callback, so a request without one does not disturb
    // those already waiting.
    joined = JoinCallBacks(joined, nullptr);
    joined(std::make_shared<ResHandle>("x", 2));
    EXPECT_EQ(seen, "ab");
}

TEST(ResourceCacheId, PlainConcatenation) {
    // The id is the name followed directly by the type number, with no separator: "1" with 12 and
    // "11" with 2 both give "112".
    EXPECT_EQ(ResourceManager::GetResCacheID("1", 12), "112");
    EXPECT_EQ(ResourceManager::GetResCacheID("11", 2), "112");
}

}  // namespace

// The load chain: chart, analyser configuration, backing track.
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/play/base/Fixture.h"
#include "tools/chordsynth/ChordSynth.h"

namespace zimbrel::playtest {
namespace {

namespace fs = std::filesystem;

// Gives the mode a root object with a resource manager and a data folder holding one song, so that
// the load steps run against files on disk. A test changes the names or the files first and then
// calls RunChain, because SetUp has already pointed the mode at a song that loads.
class LoadChainTest : public PlayBaseTest {
protected:
    // The base SetUp comes first because data_ and mode are used further down. The folders are
    // made before the copies, since copy_file does not create parent directories and throws when
    // it fails.
    void SetUp() override {
        PlayBaseTest::SetUp();
        rootObj = GameObject::Create("root");
        root = rootObj->AddComponent<Zimbrel>();
        // This pointer is static and outlives the test, so TearDown has to clear it again.
        Zimbrel::GETINSTANCE = root;
        fs::create_directories(data_.path() / "Config");
        fs::copy_file(fs::path(ZIMBREL_SOURCE_DIR) / "package/Config/config_res_path_config.json",
                      data_.path() / "Config/config_res_path_config.json");
        fs::create_directories(data_.path() / "Cource");
        fs::create_directories(data_.path() / "Wav");
        const fs::path pkg = fs::path(ZIMBREL_SOURCE_DIR) / "package" / "Cource";
        fs::copy_file(pkg / "sample_song.json", data_.path() / "Cource" / "sample_song.json");
        fs::copy_file(pkg / "sample_song.txt", data_.path() / "Cource" / "sample_song.txt");
        std::vector<float> tone(8000, 0.0f);  // one second
        // The name 1.wav matches the bgm name "1" set below. A failed assertion here ends SetUp
        // and gtest skips the test body, but TearDown still runs, with resources still null.
        ASSERT_TRUE(chordsynth::WriteWav((data_.path() / "Wav" / "1.wav").string(), tone, 8000));
        resources = std::make_unique<ResourceManager>();
        // The root gets a plain pointer; the fixture keeps the ownership.
        root->resourcemanager = resources.get();
        mode->gtp = "sample_song";
        mode->sdata = "sample_song";
        mode->bgm = "1";
    }
    void TearDown() override {
        // LoadFailTest installs a callback that captures locals of its test body by reference.
        // Left in this static, it would refer to dead variables in the next test.
        ModuleGameBase::showLoadFailedPrompt = nullptr;
        Zimbrel::GETINSTANCE = nullptr;
        resources.reset();
        rootObj.reset();
        PlayBaseTest::TearDown();
    }
    // Frames (with the resource manager's step the scripts make) until the
    // mode has started or the chain has stopped.
    void Frame() {
        resources->OnUpdate();
        Tick();
    }
    // Opens the mode and steps frames until InitModel has counted up or the load has failed. If
    // neither happens, the loop gives up after 60 seconds and the expectations of the test fail
    // instead of the run hanging.
    void RunChain() {
        mode->LoadModule(nullptr);
        // File loads finish on a pool worker: bounded by the wall clock too.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (mode->modelRuns == 0 && !mode->loadFailed() && std::chrono::steady_clock::now() < end) {
            Frame();
            // Gives the worker time between frames instead of spinning through them.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One frame after the end condition, so that whatever the chain still does on the next
        // frame is counted before the test looks.
        Frame();
    }

    std::shared_ptr<GameObject> rootObj;
    Zimbrel* root = nullptr;
    std::unique_ptr<ResourceManager> resources;
};

TEST_F(LoadChainTest, LoadsChartConfigurationAndTrackInTurn) {
    LogCapture log;
    RunChain();
    EXPECT_EQ(mode->componentsRuns, 1);
    EXPECT_EQ(mode->modelRuns, 1);
    EXPECT_FALSE(mode->loadFailed());
    EXPECT_EQ(mode->bmp, 144);
    EXPECT_EQ(mode->beatsPerMeasure, 3);
    EXPECT_EQ(mode->measureStartTimeMap.size(), 17u);  // lead-in and 16 measures
    // The configuration text has to arrive unchanged, so it is compared with the whole file.
    EXPECT_EQ(mode->currentSdata, *ReadFile(data_.path() / "Cource" / "sample_song.txt"));
    EXPECT_TRUE(log.Contains("LoadMusic->1"));
}

TEST_F(LoadChainTest, EmptyNamesAreSkippedWithWarnings) {
    mode->gtp = mode->sdata = mode->bgm = "";
    // A leftover value, so that the check for "" below shows that an empty name clears the text
    // and does not just leave it alone.
    mode->currentSdata = "old";
    LogCapture log;
    RunChain();
    EXPECT_TRUE(log.Contains("No LoadGTP->"));
    EXPECT_TRUE(log.Contains("No LoadSdata->"));
    EXPECT_TRUE(log.Contains("No Music->"));
    EXPECT_EQ(mode->currentSdata, "");
    EXPECT_EQ(mode->modelRuns, 1);
    // InitModel has run although there is no chart, so a mode can reach that point with an empty
    // timeline.
    EXPECT_TRUE(mode->beatsArray.empty());
}

// One way to break the load. breakIt runs after SetUp and before RunChain and touches the mode's
// names or the copied files, so the package stays as it is. The name becomes part of the test name
// and must be unique and made of letters, digits or underscores.
struct FailCase {
    const char* name;
    std::function<void(TestMode&, const fs::path& data)> breakIt;
};

class LoadFailTest : public LoadChainTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(LoadFailTest, StopsTheChainAndGoesBackThroughThePrompt) {
    GetParam().breakIt(*mode, data_.path());
    std::vector<std::string> prompts;
    // Keeps the callback beyond the prompt call, so that the test can press the button itself once
    // the chain has stopped.
    std::function<void()> confirm;
    ModuleGameBase::showLoadFailedPrompt = [&](const std::string& title, const std::string& text,
                                               std::function<void()> onConfirm) {
        prompts.push_back(title + "|" + text);
        confirm = std::move(onConfirm);
    };
    LogCapture log;
    RunChain();
    EXPECT_TRUE(mode->loadFailed());
    EXPECT_EQ(mode->modelRuns, 0);
    EXPECT_EQ(mode->componentsRuns, 0);
    // Stops the test here on a wrong count, because prompts[0] is read next.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Error|The song could not be loaded.");
    EXPECT_TRUE(log.Contains("[error]"));
    ASSERT_TRUE(confirm);
    confirm();  // no module manager here: logged, nothing else
    EXPECT_TRUE(log.Contains("[error] play: no module manager to go back with"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LoadFailTest,
    ::testing::Values(
        FailCase{"MissingChart", [](TestMode& m, const fs::path&) { m.gtp = "no_such_song"; }},
        FailCase{"ChartNotJson",
                 [](TestMode&, const fs::path& d) { WriteFileAtomic(d / "Cource" / "sample_song.json", "not json"); }},
        FailCase{"ChartWithBpmZero",
                 [](TestMode&, const fs::path& d) {
                     // Well-formed JSON with a measure and a note in it: the bpm of 0 is what has
                     // to stop this load, unlike the case above, where the text is not JSON at
                     // all.
                     WriteFileAtomic(d / "Cource" / "sample_song.json",
                                     R"({"bpm":0,"beatFlag":"4:4","loop":"1","measures":[{"index":1,"beats":[{"length":4,"note":{"noteInfo":"1:0"}}]}]})");
                 }},
        FailCase{"MissingConfiguration", [](TestMode& m, const fs::path&) { m.sdata = "no_such_song"; }},
        FailCase{"MissingTrack", [](TestMode& m, const fs::path&) { m.bgm = "2"; }},
        FailCase{"UnsafeName", [](TestMode& m, const fs::path&) { m.gtp = "../sample_song"; }}),
    [](const auto& p) { return std::string(p.param.name); });

// showLoadFailedPrompt is left null and the root has no prompt manager. The mode then goes back
// without waiting for a button, which shows as the same "no module manager" line that confirm()
// produces in the test above.
TEST_F(LoadChainTest, WithoutAPromptWindowTheScreenStillGoesBack) {
    mode->gtp = "no_such_song";
    LogCapture log;
    RunChain();
    EXPECT_TRUE(mode->loadFailed());
    EXPECT_TRUE(log.Contains("[error] play: no prompt window; the screen goes back"));
    EXPECT_TRUE(log.Contains("[error] play: no module manager to go back with"));
}

}  // namespace
}  // namespace zimbrel::playtest

namespace zimbrel::playtest {
namespace {

TEST_F(LoadChainTest, ASecondOpeningDropsTheFirstChain) {
    mode->LoadModule(nullptr);
    RunChain();  // opens again before the first chain's chart arrived
    // Extra frames in which a first chain that was still alive could finish; it would raise the
    // counters to 2.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(mode->componentsRuns, 1);
    EXPECT_EQ(mode->modelRuns, 1);
}

}  // namespace
}  // namespace zimbrel::playtest

// The song information screen opened as the scripts open it: through the
// loading screen, which preloads the sample song's chart, analyser settings
// and converted backing track, with the app's own services installed by the
// composition root (template readers, template and sound loading).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UITemplate.h"
#include "play/music/GameUtilManager.h"
#include "play/songinfo/ModuleSongInfoUk.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/content/ContentJson.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/modules/UITextureSource.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/ShellServices.h"
#include "tests/fakes/play/PlayWorld.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

const fs::path kPackage = fs::path(ZIMBREL_SOURCE_DIR) / "package";

// Removes every node named `name` from a template tree.
void Drop(nlohmann::json& node, const std::string& name) {
    // A leaf has no "children" key, which ends the recursion.
    auto it = node.find("children");
    if (it == node.end()) return;
    auto& kids = *it;
    // Erasing from the back keeps the indexes still to be visited valid. With children A, X, X, B
    // and the name X, i runs 3, 2, 1, 0 and entries 2 and 1 go. Testing i before the decrement
    // lets the unsigned counter stop at 0.
    for (size_t i = kids.size(); i-- > 0;)
        if (kids[i].value("name", "") == name) kids.erase(i);
    // Just the children left are searched, since a removed node takes its subtree with it. The
    // node first passed in is not tested itself.
    for (auto& k : kids) Drop(k, name);
}

// Runs the loading chain on real files: SetUp copies what the chain reads into the test's data
// folder, and OpenThroughLoading drives frames until the screen stands. The statics filled here
// are shared by the process, so TearDown empties them.
class SongInfoThroughLoadingTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PlayWorld>();
        fs::create_directories(data_.path() / "Config");
        fs::create_directories(data_.path() / "Cource");
        fs::create_directories(data_.path() / "Wav");
        fs::copy_file(kPackage / "Config/config_res_path_config.json", data_.path() / "Config/config_res_path_config.json");
        fs::copy_file(kPackage / "Config/chord.json", data_.path() / "Config/chord.json");
        fs::copy_file(kPackage / "Cource/sample_song.json", data_.path() / "Cource/sample_song.json");
        fs::copy_file(kPackage / "Cource/sample_song.txt", data_.path() / "Cource/sample_song.txt");
        // The loading screen has converted the song's MP3 to the WAV "1".
        ASSERT_TRUE(fs::exists(SAMPLE_SONG_WAV));
        // The file name pairs with the WavBGM handle "1" in the load list.
        fs::copy_file(SAMPLE_SONG_WAV, data_.path() / "Wav/1.wav");
        resources = std::make_unique<ResourceManager>();
        world->prompt.root->resourcemanager = resources.get();
        InstallShellServices(*resources);
        UserDataUk::currentCourceGtpName = "sample_song";
        UserDataUk::currentCourceSDataName = "sample_song";
        UserDataUk::currentCourceName = "Sample Song";
        // Emptied first because OpenThroughLoading takes a filled list as the sign that the chord
        // data has arrived; entries left by an earlier test would satisfy it too soon.
        Config::allSimpleChord.clear();
        Config::LoadChordData();
    }
    void TearDown() override {
        ModuleSongInfoUk::ScriptState = nullptr;
        UITextureSource::Set({});
        UserDataUk::currentCourceGtpName.clear();
        UserDataUk::currentCourceSDataName.clear();
        UserDataUk::currentCourceName.clear();
        Config::allSimpleChord.clear();
        // The root's plain pointer is cleared while the world still exists, and the world goes
        // before the manager it used.
        world->prompt.root->resourcemanager = nullptr;
        world.reset();
        resources.reset();
        EngineTest::TearDown();
    }

    // Opens the loading screen over the main menu with the song's preloads
    // and the song information record, and runs frames (with the resource
    // manager's per-frame step the scripts make) until the screen is built.
    ModuleSongInfoUk* OpenThroughLoading() {
        world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eDirectOpen);
        auto target = std::make_shared<ModuledatalibSongInfo>();
        // Six entries, which the first test finds again as six strokes on the screen.
        target->currentStroke = "-1,1,-1,1,0,1";
        target->AddData("isVelmor", true);
        auto request = std::make_shared<ModuleDataUkLoading>();
        request->loadList = {std::make_shared<ResHandle>("sample_song", int32_t(EResType::Cource)),
                             std::make_shared<ResHandle>("sample_song", int32_t(EResType::Sdata)),
                             std::make_shared<ResHandle>("1", int32_t(EResType::WavBGM))};
        request->moduleToLoad = target;
        world->modules().OpenModule(request, EModuleTransitionType::eDirectOpen);
        ModuleSongInfoUk* screen = nullptr;
        // The limit is in real time, while each pass moves the game clock by 0.02 s. The short
        // sleep below gives loading work outside this thread time to finish.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp) {
            resources->OnUpdate();
            Engine::Get().Tick(0.02);
            // Null as long as another module, such as the loading screen, is current. After a
            // timeout the caller gets null or a screen that is not filled yet.
            screen = dynamic_cast<ModuleSongInfoUk*>(world->modules().currentUIModule.get());
            if (screen && !screen->allChordInfos.empty() && !Config::allSimpleChord.empty()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        world->Pump(1.0);  // the fade in
        return screen;
    }

    std::unique_ptr<test::PlayWorld> world;
    std::unique_ptr<ResourceManager> resources;
};

TEST_F(SongInfoThroughLoadingTest, BuildsTheSampleSongsCardsAndStrumRow) {
    auto chart = ParseChart(ReadFile(kPackage / "Cource/sample_song.json").value_or(""));
    ASSERT_TRUE(chart && chart->measures);
    std::vector<std::string> distinct;
    // Collects chord names in order of first appearance, as the cards are compared by position: G,
    // C, G, Am gives G, C, Am. Beats without a chord are skipped.
    for (const auto& m : *chart->measures)
        for (const auto& b : *m->beats)
            if (b->chord && std::find(distinct.begin(), distinct.end(), *b->chord->chordType) == distinct.end())
                distinct.push_back(*b->chord->chordType);

    // Must exist before the screen opens, so that messages logged while it is built are counted
    // below.
    LogCapture log;
    ModuleSongInfoUk* screen = OpenThroughLoading();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(world->modules().CurrentActiveModule->moduleID(), 30);
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    ASSERT_EQ(screen->allChordInfos.size(), distinct.size());
    for (size_t i = 0; i < distinct.size(); ++i)
        EXPECT_EQ(screen->allChordInfos[i]->GetUILabel("ChrodName")->text(), distinct[i]);
    EXPECT_EQ(screen->allStrokes.size(), 6u);
    EXPECT_TRUE(screen->isVelmor);
    EXPECT_TRUE(screen->gameObject()->transform().Find("SongReadyPanel/btnStartPractice")->gameObject()->activeSelf());
    EXPECT_EQ(screen->GetUILabel("Title")->text(), "Sample Song");
    EXPECT_FALSE(screen->currentSdata.empty());
    // A failed node lookup leaves a log line and lets the screen open, so these counts are what
    // catches it.
    EXPECT_EQ(log.Count(": no node "), 0);
    EXPECT_EQ(log.Count("lacks the component"), 0);
    EXPECT_EQ(log.Count("No Such Node"), 0);

    // The check of the first card hears the song's configuration and lights it.
    world->devices.calls.clear();
    screen->allChordInfos[0]->gameObject()->GetComponent<UIButton>()->OnClick();
    ASSERT_FALSE(world->devices.calls.empty());
    // rfind with position 0 tests for a prefix; what follows it is left open.
    EXPECT_EQ(world->devices.calls.front().rfind("start 8000 2048 1 ", 0), 0u);
    EXPECT_FALSE(log.Contains("[error]"));
}

// Negative control: the same road with a template that lacks the strum row's
// parent is caught by the missing-node check.
TEST_F(SongInfoThroughLoadingTest, ATemplateMissingANodeIsCaught) {
    auto j = nlohmann::json::parse(ReadFile(kPackage / "UI/UI_LibSongInfo.json").value_or("{}"));
    Drop(j, "Stroke4Bg");
    auto broken = UITemplate::FromJson(j, "UI_LibSongInfo");
    ASSERT_TRUE(broken);
    auto real = UIData::templateLoader;
    // One template is swapped; other names go to the loader in place after SetUp. Both captures
    // are copies, so the function does not rely on this test's locals.
    UIData::templateLoader = [real, broken](const std::string& name) -> GameObject* {
        return name == "UI_LibSongInfo" ? broken->root() : real(name);
    };
    LogCapture log;
    ModuleSongInfoUk* screen = OpenThroughLoading();
    ASSERT_NE(screen, nullptr);
    // Without its parent node the row stays empty, while the screen itself still opens.
    EXPECT_TRUE(screen->allStrokes.empty());
    EXPECT_GE(log.Count(": no node Stroke4Bg"), 1);
}

}  // namespace
}  // namespace zimbrel

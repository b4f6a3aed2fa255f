/*
 * Turns small JSON texts and the package's own files into the shared Config, ConfigData and chord
 * list, and checks which course list, video or sound name the edition and the language select.
 * Those objects are static and outlive a test, so every test or its fixture has to put back what
 * it changed. The selection tests set ISFOREIGN and the "Language" preference before they ask for
 * a result. The last test goes the long way round: it places the files in the data folder and lets
 * LoadChordData fetch them through the root's ResourceManager while the engine ticks.
 */
#include "shell/config/Config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "shell/content/ContentJson.h"
#include "shell/resources/ResourceManager.h"
#include "platform/scene/Engine.h"
#include <chrono>
#include <filesystem>
#include <thread>
#include "shell/root/Zimbrel.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class ConfigTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Zimbrel::ISFOREIGN = false;
        ConfigData::ResetForTests();
        Config::allSimpleChord.clear();
    }
    void TearDown() override {
        Zimbrel::ISFOREIGN = false;
        ConfigData::ResetForTests();
        // A fresh Config drops the course lists a test has loaded, which the next test would
        // otherwise find.
        Config::Instance() = std::make_shared<Config>();
        EngineTest::TearDown();
    }
};

TEST_F(ConfigTest, InitKeepsDefaultsOfAbsentKeys) {
    Config::Init(R"({"maxLoadFileNum":3})");
    auto& c = *Config::Instance();
    EXPECT_EQ(c.maxLoadFileNum, 3);
    EXPECT_EQ(c.screenWidth, 1920);
    EXPECT_EQ(c.screentHeight, 1080);
    EXPECT_TRUE(c.moduleIdToResNameMap.empty());

    Config::Init(R"({"moduleIdToResNameMap":{"4":"UI_Main"}})");
    // The 3 from the first Init is not carried over: a key absent from the new text goes back to
    // its default, 6. Instance() is asked again because c may no longer refer to the current
    // Config.
    EXPECT_EQ(Config::Instance()->maxLoadFileNum, 6);  // replaced whole
    EXPECT_EQ(Config::Instance()->GetModuleName(4), "UI_Main");
    LogCapture cap;
    // An unknown id gives an empty optional and one logged error, not an empty name.
    EXPECT_FALSE(Config::Instance()->GetModuleName(9).has_value());
    EXPECT_TRUE(cap.Contains("[error] try get Not Exist Key in Hashtable ::   key:9"));
}

// The domestic edition takes the Chinese list whatever the language is. The foreign edition takes
// the Japanese list for "Japanese" and the English one for anything else, even "chinese".
TEST_F(ConfigTest, CourseListByEditionAndLanguage) {
    auto& c = *Config::Instance();
    c.LoadGameCourse(R"([{"name":"cn"}])");
    c.LoadGameCourseEN(R"([{"name":"en"}])");
    c.LoadGameCourseJP(R"([{"name":"jp"}])");
    // Text that does not decode leaves the list without a value, so callers have to test it before
    // use.
    c.LoadGameCourseFinger("not json");
    EXPECT_FALSE(c.gameCourseConfigFingerCN.has_value());
    struct Case {
        bool foreign;
        const char* language;
        const char* expected;
    } cases[] = {{false, "Japanese", "cn"}, {true, "Japanese", "jp"}, {true, "English", "en"}, {true, "chinese", "en"}};
    for (auto& k : cases) {
        Zimbrel::ISFOREIGN = k.foreign;
        PlayerPrefs::SetString("Language", k.language);
        ASSERT_TRUE(c.gameCourseConfig().has_value());
        EXPECT_EQ((*c.gameCourseConfig())[0]->name, k.expected) << k.language;
    }
}

// The language suffix goes before the extension: level2.mp4 becomes level2_en.mp4. In the foreign
// edition intro.mp4 gets no suffix and loses its extension. In the domestic edition with English,
// the video name still gets "_en" but the sound name does not.
TEST_F(ConfigTest, VideoAndSoundNamesByLanguageAndEdition) {
    struct Case {
        bool foreign;
        const char* language;
        const char* video;
        const char* videoOut;
        const char* sound;
        const char* soundOut;
    } cases[] = {
        {true, "English", "level2.mp4", "level2_en.mp4", "combo10", "combo10_en"},
        {true, "Japanese", "level2", "level2_jp", "combo10", "combo10_jp"},
        {true, "English", "intro.mp4", "intro", "button1", "button1"},
        {false, "chinese", "welcome.mp4", "welcome.mp4", "combo10", "combo10"},
        {false, "English", "welcome", "welcome_en", "combo10", "combo10"},
    };
    for (auto& k : cases) {
        Zimbrel::ISFOREIGN = k.foreign;
        PlayerPrefs::SetString("Language", k.language);
        // Drops the ConfigData built for the previous row, so that nothing chosen for its language
        // or edition remains.
        ConfigData::ResetForTests();
        EXPECT_EQ(ConfigData::Instance().GetVideoName(k.video), k.videoOut) << k.video << " " << k.language;
        EXPECT_EQ(ConfigData::Instance().GetAudioName(k.sound), k.soundOut) << k.sound << " " << k.language;
    }
}

// Five beats give three entries: the second "C", with its 9s, is dropped, the beat without a chord
// is skipped, and "c" is kept although it has no defaultStrings.
TEST_F(ConfigTest, ChordListKeepsFirstUseOfEachName) {
    auto chart = ParseChart(R"({"measures":[
        {"beats":[{"chord":{"chordType":"C","defaultStrings":[3,0,0,0]}},
                  {"chord":{"chordType":"G","defaultStrings":[2,3,2,0]}}]},
        {"beats":[{"chord":{"chordType":"C","defaultStrings":[9,9,9,9]}}, {},
                  {"chord":{"chordType":"c"}}]}]})");
    ASSERT_TRUE(chart);
    Config::AddChordsFrom(*chart);
    ASSERT_EQ(Config::allSimpleChord.size(), 3u);
    EXPECT_EQ(Config::allSimpleChord[0]->chordType, "C");
    EXPECT_EQ((*Config::allSimpleChord[0]->defaultStrings)[0], 3);
    EXPECT_EQ(Config::allSimpleChord[1]->chordType, "G");
    EXPECT_EQ(Config::allSimpleChord[2]->chordType, "c");  // names compare case-sensitively
}

}  // namespace
}  // namespace zimbrel

namespace zimbrel {
namespace {

// There is no fixture here, so the test empties the chord list and replaces the Config itself at
// the end.
TEST(PackageConfigTest, ShippedConfigurationAndCoursesRead) {
    std::string dir = std::string(ZIMBREL_SOURCE_DIR) + "/package/Config/";
    // A file that cannot be opened reads as an empty string, so a missing file shows up in the
    // checks on the parsed result.
    auto read = [](const std::string& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Config::Init(read(dir + "config.json"));
    EXPECT_EQ(Config::Instance()->GetModuleName(4), "UI_Main");
    for (const char* f : {"newcourses.json", "newcourses_en.json", "newcourses_jp.json"}) {
        auto list = ParseCourseList(read(dir + "Cource/" + f));
        ASSERT_TRUE(list) << f;
        ASSERT_GE(list->size(), 3u) << f;
        for (auto& level : *list) EXPECT_FALSE(level->courses->empty()) << f;
    }
    auto chords = ParseChart(read(dir + "chord.json"));
    ASSERT_TRUE(chords);
    // Names already in the list are not added again, so leftovers from another test would hide
    // what the shipped file holds.
    Config::allSimpleChord.clear();
    Config::AddChordsFrom(*chords);
    std::vector<std::string> names;
    for (auto& c : Config::allSimpleChord) names.push_back(*c->chordType);
    for (const char* want : {"C", "G", "Am", "F", "D", "Em", "G7", "A7", "Dm", "E7"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
    for (auto& c : Config::allSimpleChord) EXPECT_EQ(c->defaultStrings->size(), 4u);
    Config::allSimpleChord.clear();
    Config::Instance() = std::make_shared<Config>();
}

}  // namespace
}  // namespace zimbrel

namespace zimbrel {
namespace {

class ChordLoadTest : public test::EngineTest {};

TEST_F(ChordLoadTest, LoadsOnceFromThePersistentChordResource) {
    namespace fs = std::filesystem;
    fs::create_directories(data_.path() / "Config");
    for (const char* f : {"config_res_path_config.json", "chord.json"})
        fs::copy_file(fs::path(ZIMBREL_SOURCE_DIR) / "package/Config" / f, data_.path() / "Config" / f);
    auto rootObj = GameObject::Create("root");
    auto* root = rootObj->AddComponent<Zimbrel>();
    // LoadChordData needs a root and its resource manager. The test builds only these two and sets
    // the static pointer by hand instead of booting the app.
    Zimbrel::GETINSTANCE = root;
    ResourceManager rm;
    root->resourcemanager = &rm;
    Config::allSimpleChord.clear();
    Config::LoadChordData();
    // The file is read on a pool worker: wait on the wall clock too (bounded).
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Config::allSimpleChord.empty() && std::chrono::steady_clock::now() < end) {
        Engine::Get().Tick(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // If the 60 seconds run out the list is still empty, and the failure is reported here.
    ASSERT_GE(Config::allSimpleChord.size(), 10u);
    size_t n = Config::allSimpleChord.size();
    Config::LoadChordData();  // filled: loads nothing more
    // A few more frames, so that a second load started by mistake would have the chance to add
    // entries.
    for (int i = 0; i < 5; ++i) Engine::Get().Tick(0.02);
    EXPECT_EQ(Config::allSimpleChord.size(), n);
    EXPECT_EQ(Config::allSimpleChord[0]->chordType, "C");
    Config::allSimpleChord.clear();
    // rm is a local object, so the root must not be reachable through the static pointer once the
    // test has ended.
    Zimbrel::GETINSTANCE = nullptr;
}

}  // namespace
}  // namespace zimbrel

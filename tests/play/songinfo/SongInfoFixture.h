/*
 * Sets up shared globals and a filled resource cache, then drives the screen through the world's
 * module manager. ChartJson text goes through SetSong into the cache before Open, so a test that
 * wants another song calls SetSong first. Open stores the screen pointer that the node, tap and
 * dot helpers dereference, so they need a successful Open. Verdict pushes a result in at the
 * device receiver, and the recorded calls and sounds are read back by Count and SoundCount.
 * TearDown undoes static state that would carry over into the next test.
 */
#pragma once
// The song information screen in the play world: its package template, the
// resource manager holding the song (chart, analyser configuration and
// backing track "1" already cached, so the screen's load chain runs at
// once), the chord list, and a script screen standing in for the sing-along
// screen (module 12). Sounds are recorded with the game time they were asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "device/audio/AudioBindings.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "play/music/GameUtilManager.h"
#include "play/songinfo/ModuleSongInfoUk.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/resources/ResourceManager.h"
#include "tests/fakes/audio/AudioTestKit.h"
#include "tests/fakes/play/ChordShapes.h"
#include "tests/fakes/play/PlayWorld.h"
#include "tests/support/ChordLessonKit.h"
#include "tests/support/TestSupport.h"

namespace zimbrel::songinfotest {

using test::RecordingDevices;

using test::KnownShape;
using test::Shape;

// A chart of one measure per chord (each chord one whole measure).
inline std::string ChartJson(const std::vector<std::string>& chords, int bpm = 120, const std::string& sig = "4:4") {
    nlohmann::json measures = nlohmann::json::array();
    std::string loop;
    for (size_t i = 0; i < chords.size(); ++i) {
        // Measure indexes count from 1, and the loop text below uses the same numbers.
        measures.push_back({{"index", int(i + 1)}, {"beats", {test::ShapeBeatJson(chords[i], 0, 4)}}});
        // The separator goes in front of each entry but the first: three chords give "1@|@2@|@3".
        // An empty chord list gives an empty loop and no measures.
        loop += (loop.empty() ? "" : "@|@") + std::to_string(i + 1);
    }
    return test::ChartText(bpm, sig, loop, measures);
}

class SongInfoTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PlayWorld>();
        ModuleSongInfoUk::RegisterTemplate();
        std::filesystem::create_directories(data_.path() / "Config");
        std::filesystem::copy_file(std::filesystem::path(ZIMBREL_SOURCE_DIR) / "package/Config/config_res_path_config.json",
                                   data_.path() / "Config/config_res_path_config.json");
        resources = std::make_unique<ResourceManager>();
        // The root holds a plain pointer while the fixture owns the manager, so TearDown has to
        // clear it before the manager is destroyed.
        world->prompt.root->resourcemanager = resources.get();
        test::RecordSounds(sounds);
        published = Zimbrel::ISPUBLISH;
        Zimbrel::ISPUBLISH = false;
        // Both names must equal the key under which SetSong caches the chart and the configuration
        // text.
        UserDataUk::currentCourceGtpName = "song";
        UserDataUk::currentCourceSDataName = "song";
        UserDataUk::currentCourceName = "Test Song";
        test::SetSimpleChords();
        UIDataLua::LuaModuleTypes[12] = "UI_Main";  // the sing-along screen's stand-in
        SetSong({"G", "C", "Am"});
    }
    void TearDown() override {
        ModuleSongInfoUk::ScriptState = nullptr;
        Config::allSimpleChord.clear();
        UserDataUk::currentCourceGtpName.clear();
        UserDataUk::currentCourceSDataName.clear();
        UserDataUk::currentCourceName.clear();
        Zimbrel::ISPUBLISH = published;
        world->prompt.root->resourcemanager = nullptr;
        world.reset();
        resources.reset();
        EngineTest::TearDown();
    }

    // The song the screen loads: chart, configuration text and track "1".
    void SetSong(const std::vector<std::string>& chords, int bpm = 120, const std::string& sig = "4:4",
                 const std::string& sdata = "cfg") {
        Cache("song", EResType::Cource, ChartJson(chords, bpm, sig));
        Cache("song", EResType::Sdata, sdata);
        auto track = std::make_shared<ResHandle>("1", int32_t(EResType::WavBGM));
        // Marked as cached and given its clip by hand, with the name and type repeated in the map
        // key; a later SetSong replaces the entry.
        track->HandleState = EResHandleState::Cache;
        track->Ref = ResObject(test::SineClip("1", 220, 0.5f));
        resources->cacheObjs[{"1", int32_t(EResType::WavBGM)}] = track;
    }
    void Cache(const std::string& name, EResType type, const std::string& text) {
        test::CacheText(*resources, name, type, text);
    }

    // Opens the main menu, then the screen over it with this record.
    ModuleSongInfoUk* Open(std::shared_ptr<ModuledatalibSongInfo> record = nullptr) {
        if (!record) record = std::make_shared<ModuledatalibSongInfo>();
        lastRecord = record;
        world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI),
                                    EModuleTransitionType::eDirectOpen);
        // The cast gives null when the opened module is of another type, so a test has to check
        // the result before using the helpers.
        screen = dynamic_cast<ModuleSongInfoUk*>(world->modules().OpenModule(record, EModuleTransitionType::eDirectOpen));
        return screen;
    }
    std::shared_ptr<ModuledatalibSongInfo> Record(const std::string& stroke) {
        auto r = std::make_shared<ModuledatalibSongInfo>();
        r->currentStroke = stroke;
        return r;
    }

    GameObject* Node(const std::string& path) {
        Transform* t = screen->gameObject()->transform().Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // A missing node and a hidden one both read as false. activeSelf looks at the node's own flag,
    // so a node under a hidden parent can still count as shown.
    bool Shown(const std::string& path) {
        GameObject* g = Node(path);
        return g && g->activeSelf();
    }
    // The check panel's dot of string i.
    GameObject* CheckDot(int i) { return Node("ChordCheckPanel/ChordCheck/ChordNode" + std::to_string(i)); }
    std::string CheckName() {
        GameObject* g = Node("ChordCheckPanel/ChordCheck/ChrodName");
        return g ? g->GetComponent<UILabel>()->text() : "";
    }
    void TapCard(int index) {
        // The cast also catches a negative index: -1 becomes the largest size_t and fails the
        // comparison. A failed assertion leaves this helper but not the calling test.
        ASSERT_LT(size_t(index), screen->allChordInfos.size());
        screen->allChordInfos[size_t(index)]->gameObject()->GetComponent<UIButton>()->OnClick();
    }
    void Tap(const std::string& path) {
        GameObject* g = Node(path);
        ASSERT_NE(g, nullptr) << path;
        g->GetComponent<UIButton>()->OnClick();
    }
    // A verdict as the analyser facade hands it on.
    void Verdict(bool valid, int32_t error = 0) {
        ResultInfo r;
        r.validFlag = valid;
        r.error = error;
        // Fails the test here instead of calling a receiver that nothing has bound yet.
        ASSERT_TRUE(world->devices.receiver);
        world->devices.receiver(r);
    }
    int Count(const std::string& call) { return test::CountPrefix(world->devices.calls, call); }
    int SoundCount(const std::string& name) { return test::CountSound(sounds, name); }

    std::unique_ptr<test::PlayWorld> world;
    std::unique_ptr<ResourceManager> resources;
    std::vector<std::pair<std::string, double>> sounds;
    std::shared_ptr<ModuledatalibSongInfo> lastRecord;
    // Not owned by the fixture, and not to be used once the world is reset.
    ModuleSongInfoUk* screen = nullptr;
    bool published = true;
};

}  // namespace zimbrel::songinfotest

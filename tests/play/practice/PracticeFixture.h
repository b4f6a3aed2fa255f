/*
 * Turns lists of chord names into chart text and gives each test a practice screen running in a
 * fake play world. SetUp wires the resource and prompt managers into the world's prompt root and
 * caches a default lesson. A test may then change the lesson or the flags, calls Open, feeds
 * verdicts through the device receiver, pumps time and reads the outcome from the screen, the
 * device calls and the sounds. The lesson must be cached before Open. Hooks and platform flags are
 * statics that outlive a test, so TearDown puts them back.
 */
#pragma once
// The chord practice screen in the play world: its package template, the
// resource manager holding the lesson (chart and analyser configuration
// cached, so the load chain runs at once), the root's prompt window, the
// simple-chord list, and the recording analyser, fretboard and web client.
// Sounds are recorded with the game time they were asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "device/audio/AudioBindings.h"
#include "platform/core/FileUtil.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "play/practice/ModuleGamePracticeUk.h"
#include "platform/ui/Localization.h"
#include "play/widgets/PlayWidgets.h"
#include "play/widgets/WidgetUtil.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/prompt/PromptManager.h"
#include "shell/resources/ResourceManager.h"
#include "tests/fakes/audio/AudioTestKit.h"
#include "tests/fakes/play/ChordShapes.h"
#include "tests/fakes/play/PlayWorld.h"
#include "tests/support/ChordLessonKit.h"
#include "tests/support/TestSupport.h"

namespace zimbrel::practicetest {

using test::KnownShape;
using test::Shape;

// A chart of one-beat chords, `perMeasure` to a measure of signature
// `perMeasure`:`unit`.
inline std::string ChartJson(const std::vector<std::string>& chords, int perMeasure = 4, int bpm = 120, int unit = 4) {
    nlohmann::json measures = nlohmann::json::array();
    std::string loop;
    nlohmann::json beats = nlohmann::json::array();
    // Closes the measure being filled and starts an empty one. Indexes count from 1 and the loop
    // text joins them with "@|@": five chords at four to a measure give measures of 4 and 1 beats
    // and the loop "1@|@2".
    auto flush = [&] {
        const int index = int(measures.size()) + 1;
        measures.push_back({{"index", index}, {"beats", beats}});
        loop += (loop.empty() ? "" : "@|@") + std::to_string(index);
        beats = nlohmann::json::array();
    };
    for (const auto& name : chords) {
        // The size before the push is the beat's position in its measure, so it restarts at 0
        // after each flush.
        beats.push_back(test::ShapeBeatJson(name, int(beats.size()), 1));
        if (int(beats.size()) == perMeasure) flush();
    }
    // A last, partly filled measure is kept short, not padded; an empty chord list yields no
    // measures and an empty loop.
    if (!beats.empty()) flush();
    return test::ChartText(bpm, std::to_string(perMeasure) + ":" + std::to_string(unit), loop, measures);
}

class PracticeTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PlayWorld>();
        test::PlayWorld::SetCourses(3, 2);
        RegisterPlayWidgetTemplates();
        ModuleGamePracticeUk::RegisterTemplate();
        resources = std::make_unique<ResourceManager>();
        world->prompt.root->resourcemanager = resources.get();
        prompts = std::make_unique<PromptManager>(world->prompt.modules.get());
        world->prompt.root->promptmanager = prompts.get();
        Engine::Get().Pump(0.5);  // the prompt window's opening fade
        test::RecordSounds(sounds);
        // Counts refused loads in place of showing a prompt. The lambda holds `this`, so TearDown
        // must clear the hook before the fixture dies.
        ModuleGameBase::showLoadFailedPrompt = [this](const std::string&, const std::string&, std::function<void()>) {
            ++loadFailedPrompts;
        };
        // Taken before the flags are overwritten; TearDown restores by position, so both lists
        // must keep the same order.
        saved = {Zimbrel::ISPUBLISH, Zimbrel::ISFOREIGN, Zimbrel::ON_ANDROID, Zimbrel::ON_IPHONE};
        Zimbrel::ISPUBLISH = true;
        Zimbrel::ISFOREIGN = false;
        Zimbrel::ON_ANDROID = false;
        Zimbrel::ON_IPHONE = false;
        UserDataUk::currentCourceGtpName = "lesson";
        UserDataUk::currentCourceSDataName = "lesson";
        UserDataUk::currentCourceId = "lesson1";
        // Not the first lesson unless a test says so.
        UserDataUk::GetUserData().currentSelectLevel = 1;
        UserDataUk::GetUserData().currentSelectDiffuclut = 0;
        test::SetSimpleChords();
        SetLesson({"C", "G", "C", "Am"});
    }
    void TearDown() override {
        ModuleGamePracticeUk::Now = nullptr;
        ModuleGameBase::showLoadFailedPrompt = nullptr;
        Config::allSimpleChord.clear();
        UserDataUk::currentCourceGtpName.clear();
        UserDataUk::currentCourceSDataName.clear();
        Zimbrel::ISPUBLISH = saved[0];
        Zimbrel::ISFOREIGN = saved[1];
        Zimbrel::ON_ANDROID = saved[2];
        Zimbrel::ON_IPHONE = saved[3];
        // The root holds plain pointers to managers the fixture owns, so each is nulled before its
        // owner is reset. The prompt manager was built over the world's modules and goes while
        // they still exist.
        world->prompt.root->promptmanager = nullptr;
        prompts.reset();
        world->prompt.root->resourcemanager = nullptr;
        world.reset();
        resources.reset();
        EngineTest::TearDown();
    }

    void SetLesson(const std::vector<std::string>& chords, int perMeasure = 4, int bpm = 120, int unit = 4) {
        SetLessonText(ChartJson(chords, perMeasure, bpm, unit));
    }
    void SetLessonText(const std::string& chart) {
        // "lesson" must match the course names SetUp puts in UserDataUk, or the screen looks up
        // another entry. The "cfg" text comes back at the end of the recorded analyser start call.
        Cache("lesson", EResType::Cource, chart);
        Cache("lesson", EResType::Sdata, "cfg");
    }
    void Cache(const std::string& name, EResType type, const std::string& text) {
        test::CacheText(*resources, name, type, text);
    }

    // With restart true the screen skips the preview and follow stages and opens in the timed
    // stage.
    std::shared_ptr<ModuleDataGamePracticeUk> Record(bool restart = false) {
        auto r = std::make_shared<ModuleDataGamePracticeUk>();
        r->keyChord = "C";
        r->keyChordPercent = 50;
        r->reqPassPercent = 50;
        r->isRestart = restart;
        return r;
    }
    // Opens the main menu, then the screen over it with this record.
    ModuleGamePracticeUk* Open(std::shared_ptr<ModuleDataGamePracticeUk> record = nullptr) {
        if (!record) record = Record();
        // Kept so that a test can see what the screen writes back to its record, such as
        // isRestart.
        lastRecord = record;
        world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI),
                                    EModuleTransitionType::eDirectOpen);
        // Null when the opened module is of another type; Node and Card dereference screen, so
        // tests assert on Open first.
        screen = dynamic_cast<ModuleGamePracticeUk*>(
            world->modules().OpenModule(record, EModuleTransitionType::eDirectOpen));
        if (screen) screen->Seed(7);
        return screen;
    }
    void Pump(double seconds) { world->Pump(seconds); }

    // Depth-first search below the screen's root, inactive nodes included, the root itself not
    // matched. The child pushed last is searched first, so when siblings A and B both hold an
    // "icon", B's is returned; look up unique names.
    GameObject* Node(const std::string& name) {
        std::vector<GameObject*> stack{screen->gameObject()};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            for (const auto& c : g->children()) {
                if (!c || c->destroyed()) continue;
                if (c->name == name) return c.get();
                stack.push_back(c.get());
            }
        }
        return nullptr;
    }
    // Reads the node's own flag only: a node under a hidden parent still counts as shown. A
    // missing node counts as hidden.
    bool Shown(const std::string& name) {
        GameObject* g = Node(name);
        return g && g->activeSelf();
    }
    static GameObject* Child(Component* c, const std::string& name) {
        if (!c) return nullptr;
        std::vector<GameObject*> stack{c->gameObject()};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            for (const auto& ch : g->children()) {
                if (!ch || ch->destroyed()) continue;
                if (ch->name == name) return ch.get();
                stack.push_back(ch.get());
            }
        }
        return nullptr;
    }
    template <class T>
    static T* ChildAs(Component* c, const std::string& name) {
        GameObject* g = Child(c, name);
        return g ? g->GetComponent<T>() : nullptr;
    }
    RefDicObj* Card(size_t i) { return i < screen->tipChords.size() ? screen->tipChords[i].get() : nullptr; }
    float CardX(size_t i) { return Card(i) ? Card(i)->gameObject()->transform().localPosition.x : -1; }

    // A verdict as the analyser facade hands it on.
    void Verdict(bool valid, int32_t error = 0, int32_t index = 0, int32_t score = 80) {
        ResultInfo r;
        r.validFlag = valid;
        r.error = error;
        r.index = index;
        r.score = score;
        // ASSERT_TRUE leaves only this helper: with no receiver the failure is recorded, nothing
        // is delivered and the calling test runs on.
        ASSERT_TRUE(world->devices.receiver);
        // The follow stage drains its hits in a later frame, so pump before checking what a
        // verdict did there.
        world->devices.receiver(r);
    }
    // A right verdict on the current card and its whole pass animation.
    void PassCard() {
        Verdict(true);
        Pump(1.2);
    }
    // Matches by prefix, so end the text with a space where a number could go on: "freq 4 " leaves
    // out "freq 40 ".
    int Count(const std::string& call) { return test::CountPrefix(world->devices.calls, call); }
    int SoundCount(const std::string& name) { return test::CountSound(sounds, name); }
    WindowPrompt* Window() { return prompts->promptUI.get(); }
    // The text key of the shown prompt box ("" when none), and its kind.
    std::string PromptText() {
        WindowPrompt* w = Window();
        if (!w || !(w->IsShown("Prompt1") || w->IsShown("Prompt2"))) return "";
        UILabel* l = w->GetUILabel("AttentionText1");
        return l ? l->text() : "";
    }
    int PromptButtons() {
        WindowPrompt* w = Window();
        return !w ? 0 : w->IsShown("Prompt1") ? 1 : w->IsShown("Prompt2") ? 2 : 0;
    }

    // TearDown resets these by hand because plain member destruction, in reverse order, would drop
    // resources before world.
    std::unique_ptr<test::PlayWorld> world;
    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<PromptManager> prompts;
    std::vector<std::pair<std::string, double>> sounds;
    std::shared_ptr<ModuleDataGamePracticeUk> lastRecord;
    ModuleGamePracticeUk* screen = nullptr;
    int loadFailedPrompts = 0;
    std::array<bool, 4> saved{};
};

}  // namespace zimbrel::practicetest

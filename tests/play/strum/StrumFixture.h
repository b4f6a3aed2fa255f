/*
 * Builds lesson records and opens the trainer on them through the module manager, over the main
 * menu. SetUp fills the chord list and saves the edition and platform flags, which a test may
 * change since TearDown puts them back. Tests then read device calls, the refusal count and node
 * visibility. A derived fixture runs this SetUp before its own steps, as they need the world.
 */
#pragma once
// The strum trainer's test fixture: the play world with the package's
// template, the recording devices and web client bound, the chord C in the
// simple chord list, module 35's template name, the load refusal counted, on
// the manual clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/Engine.h"
#include "play/base/PlayScreenKit.h"
#include "play/strum/ModuleGameStrike.h"
#include "play/widgets/PlayWidgets.h"
#include "shell/config/Config.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"
#include "tests/fakes/play/PlayWorld.h"
#include "tests/support/TestSupport.h"

namespace zimbrel::strumtest {

using State = ModuleGameStrike::EGameStrikeState;

// Frets are listed from string 1 up: {0, 0, 0, 3} means fret 3 on string 4 and fret 0 on the
// others.
inline Ref<chorddata> Chord(const char* name, std::vector<int32_t> frets) {
    auto c = std::make_shared<chorddata>();
    c->chordType = std::string(name);
    c->defaultStrings = NewList<int32_t>();
    for (int32_t f : frets) c->defaultStrings->push_back(f);
    return c;
}

inline std::shared_ptr<ModuleDataGameStrikeUk> Lesson(const std::string& pattern, int32_t bpm = 120,
                                               const std::string& videoName = "") {
    auto r = std::make_shared<ModuleDataGameStrikeUk>();
    auto lesson = std::make_shared<courcedata>();
    lesson->name = std::string("strum_basic");
    lesson->bpm = bpm;
    lesson->beats = pattern;
    r->ukStrikeData = lesson;
    r->keyChord = std::string("C");
    r->keyChordPercent = 50;
    r->reqPassPercent = 60;
    // videoPath stays unset for an empty name, so a lesson has no video unless a test asks for
    // one.
    if (!videoName.empty()) {
        r->videoPath = std::make_shared<videoData>();
        r->videoPath->video = videoName;
    }
    return r;
}

class StrumTrainerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PlayWorld>();
        RegisterPlayWidgetTemplates();
        ModuleGameStrike::RegisterTemplate();
        // Same name as the keyChord that Lesson sets, so the lesson's chord is in the list.
        Config::allSimpleChord = {Chord("C", {0, 0, 0, 3})};
        UIDataLua::LuaModuleTypes[35] = "UI_StrikePause";
        foreign_ = Zimbrel::ISFOREIGN;
        android_ = Zimbrel::ON_ANDROID;
        iphone_ = Zimbrel::ON_IPHONE;
        // Counts the refusal and confirms it at once, as a press would. The function captures
        // this, so TearDown must clear it before the fixture goes.
        ModuleGameBase::showLoadFailedPrompt = [this](const std::string&, const std::string&, std::function<void()> ok) {
            ++refusals;
            if (ok) ok();
        };
    }
    void TearDown() override {
        ModuleGameBase::showLoadFailedPrompt = nullptr;
        Zimbrel::ISFOREIGN = foreign_;
        Zimbrel::ON_ANDROID = android_;
        Zimbrel::ON_IPHONE = iphone_;
        Config::allSimpleChord.clear();
        world.reset();
        EngineTest::TearDown();
    }
    ModuleGameStrike* Open(UIDataPtr record) {
        world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI),
                                    EModuleTransitionType::eDirectOpen);
        auto* s = dynamic_cast<ModuleGameStrike*>(world->modules().OpenModule(record, EModuleTransitionType::eDirectOpen));
        // Drops the loads recorded during opening, so a test sees just the later ones.
        world->scriptLoads.clear();
        return s;
    }
    int Count(const std::string& call) const {
        // Compares whole strings; a matching prefix does not count.
        return int(std::count(world->devices.calls.begin(), world->devices.calls.end(), call));
    }
    bool Active(ModuleGameStrike* s, const char* node) {
        // Takes hidden parents into account; a missing node reads as false.
        GameObject* go = play::FindNode(*s, node);
        return go && go->activeInHierarchy();
    }

    std::unique_ptr<test::PlayWorld> world;
    int refusals = 0;
    bool foreign_ = false, android_ = false, iphone_ = false;
};

}  // namespace zimbrel::strumtest

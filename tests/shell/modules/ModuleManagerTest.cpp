/*
 * Drives ModuleManager with fake screens and checks its history, the touch mask, and the position
 * and alpha of each screen. The fixture builds the UI roots and one inactive template per module
 * id; a record from UIDataFactory leads through the config's name map and UIData::templateLoader
 * to a template, from which a TestScreen is made. Screens append their calls to one shared log,
 * and Engine's Pump moves the transitions forward by a given time. Global pointers, the loader and
 * the config are replaced in SetUp and reset in TearDown. The closing tests check the record
 * factory and script screens.
 */
#include "shell/modules/ModuleManager.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/config/Config.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// A screen that records what the manager asks of it.
struct TestScreen : Cloneable<TestScreen, UIBaseModule> {
    // Set on the template in SetUp and carried over to the screens made from it; log points to the
    // fixture's list, so all screens write to one sequence.
    int32_t id = 0;
    std::vector<std::string>* log = nullptr;
    UIDataPtr loadedWith;
    EventDelegate::List clicks;
    // Whether the touch mask was up when the manager last told this screen
    // that its transition finished or unloaded it.
    bool maskAtDone = false, maskAtUnload = false;
    int32_t moduleID() const override { return id; }
    void LoadModule(UIDataPtr d) override {
        loadedWith = d;
        SetModuleActive(true);
        // Screens add their handlers when loaded: once, however often shown.
        AddHandler(clicks, "OnClickBack", [] {});
        if (log) log->push_back("load " + std::to_string(id) + (d->isBack ? " back" : ""));
    }
    bool UnloadModule(bool destroy) override {
        // Read before Unload runs, so it tells the state of the mask at the moment the manager
        // made the call.
        maskAtUnload = MaskNow();
        Unload(destroy);
        if (log) log->push_back("unload " + std::to_string(id));
        return true;
    }
    // Reads false when there is no root or node manager, which is the case once TearDown has reset
    // GETINSTANCE.
    static bool MaskNow() {
        auto* r = Zimbrel::GETINSTANCE;
        return r && r->uinodemanager && r->uinodemanager->UIMaskState();
    }
    void DidfinishTransition() override {
        maskAtDone = MaskNow();
        if (log) log->push_back("done " + std::to_string(id));
    }
};

class ModuleManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rootObj = GameObject::Create("root");
        UINodeManager::CreateUIRoots(rootObj.get());
        auto uiRoot = GameObject::Create("UIRoot");
        uiRoot->tag = UINodeManager::UIRootTag;
        root = rootObj->AddComponent<Zimbrel>();
        Zimbrel::GETINSTANCE = root;
        nodes = std::make_unique<UINodeManager>(rootObj.get());
        // The root gets a raw pointer; the fixture's unique_ptr remains the owner.
        root->uinodemanager = nodes.get();
        // Ids left out here have no resource name. Tests use 9 for a record whose screen cannot be
        // created, and 5 for one that gets its name from the script table.
        Config::Init(R"({"moduleIdToResNameMap":{"2":"T2","3":"T3","4":"T4","6":"T6","7":"T7"}})");
        for (int id : {2, 3, 4, 6, 7}) {
            auto t = GameObject::Create("T" + std::to_string(id));
            t->SetActive(false);
            t->AddComponent<UIPanel>();
            auto* s = t->AddComponent<TestScreen>();
            s->id = id;
            s->log = &log;
            // The map keeps the templates alive; the loader below hands out raw pointers into it.
            templates[t->name] = t;
        }
        // Counts each request by name, so a test can tell a reused screen from a newly created
        // one. An unknown name gives null. The lambda captures this, which is why TearDown has to
        // remove it before the fixture goes away.
        UIData::templateLoader = [this](const std::string& name) -> GameObject* {
            ++created[name];
            auto it = templates.find(name);
            return it == templates.end() ? nullptr : it->second.get();
        };
    }
    void TearDown() override {
        UIData::templateLoader = nullptr;
        Zimbrel::GETINSTANCE = nullptr;
        Config::Instance() = std::make_shared<Config>();
        EngineTest::TearDown();
    }
    bool MaskUp() const { return nodes->UIMaskState(); }
    // Gives null when the manager has no such screen. The tests use the result unchecked, so ask
    // only for ids that were opened before.
    TestScreen* Screen(int id) { return dynamic_cast<TestScreen*>(mm.Instance(id)); }

    std::shared_ptr<GameObject> rootObj;
    Zimbrel* root = nullptr;
    std::unique_ptr<UINodeManager> nodes;
    std::map<std::string, std::shared_ptr<GameObject>> templates;
    std::map<std::string, int> created;
    std::vector<std::string> log;
    // Declared last and therefore destroyed first, while the log, templates and node manager it
    // works with still exist.
    ModuleManager mm;
};

TEST_F(ModuleManagerTest, OpenOpenBackBack) {
    auto a = UIDataFactory::GetUIData(2);
    ASSERT_NE(mm.OpenModule(a, EModuleTransitionType::eFadeInOut), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"load 2", "done 2"}));  // first: no transition
    EXPECT_FALSE(MaskUp());
    auto b = UIDataFactory::GetUIData(3);
    mm.OpenModule(b, EModuleTransitionType::eFadeInOut);
    EXPECT_TRUE(MaskUp());
    // The two pumps bracket the end of the fade: the mask is still up at 0.88 and down at 0.92.
    Engine::Get().Pump(0.88);
    EXPECT_TRUE(MaskUp());
    Engine::Get().Pump(0.04);
    EXPECT_FALSE(MaskUp());
    EXPECT_FALSE(Screen(2)->gameObject()->activeSelf());
    ASSERT_EQ(mm.ModuleHistoryStack.size(), 2u);
    EXPECT_EQ(mm.ModuleHistoryStack[0], nullptr);  // the empty entry of the first open

    log.clear();
    // Going back reopens the very record that was left, marked with isBack, instead of making a
    // new one.
    EXPECT_TRUE(mm.GoBack());
    EXPECT_TRUE(a->isBack);
    EXPECT_EQ(mm.CurrentActiveModule, a);
    Engine::Get().Pump(1.0);
    // The returning screen is loaded before the leaving one is unloaded, and is told it is done
    // only after the transition.
    EXPECT_EQ(log, (std::vector<std::string>{"load 2 back", "unload 3", "done 2"}));
    // Just the empty entry of the first open is left, and that is nowhere to go back to.
    EXPECT_FALSE(mm.GoBack());
    EXPECT_EQ(created["T2"], 1);  // the hidden instance was reused
}

TEST_F(ModuleManagerTest, JumpLeavesHistoryAndCurrentModuleIsRefused) {
    mm.OpenModule(UIDataFactory::GetUIData(2), EModuleTransitionType::eDirectOpen);
    mm.OpenModule(UIDataFactory::GetUIData(3), EModuleTransitionType::eDirectOpen);
    // This is a new record with the id of the current one, so the refusal goes by module id and
    // not by pointer.
    EXPECT_EQ(mm.OpenModule(UIDataFactory::GetUIData(3), EModuleTransitionType::eDirectOpen), nullptr);
    EXPECT_EQ(mm.ModuleHistoryStack.size(), 2u);
    mm.JumpModule(UIDataFactory::GetUIData(4), EModuleTransitionType::eDirectOpen);
    EXPECT_EQ(mm.ModuleHistoryStack.size(), 2u);
    // The jump to 4 did not record 3, so going back from 4 leads to 2.
    EXPECT_TRUE(mm.GoBack());
    EXPECT_EQ(mm.CurrentActiveModule->moduleID(), 2);
    EXPECT_FALSE(MaskUp());
}

TEST_F(ModuleManagerTest, EmptyAndUncreatableRecords) {
    LogCapture cap;
    EXPECT_EQ(mm.OpenModule(nullptr, EModuleTransitionType::eDirectOpen), nullptr);
    EXPECT_TRUE(cap.Contains("[error] Empty UIData"));
    EXPECT_EQ(mm.OpenModule(UIDataFactory::GetUIData(9), EModuleTransitionType::eDirectOpen), nullptr);
    // A failed open must not leave an entry behind, or a later GoBack would act on it.
    EXPECT_TRUE(mm.ModuleHistoryStack.empty());
    // With no window open there is nothing to close, so the result is false.
    EXPECT_FALSE(mm.CloseWindow(false, EModuleTransitionType::eDirectOpen));
}

TEST_F(ModuleManagerTest, SlidesMoveTheOldScreenWithTheNewAndFinishAtTimeScaleZero) {
    mm.OpenModule(UIDataFactory::GetUIData(2), EModuleTransitionType::eDirectOpen);
    // Stops scaled time. The slide must still advance, or the mask would stay up for as long as
    // the game is paused.
    Engine::Get().SetTimeScale(0);
    mm.OpenModule(UIDataFactory::GetUIData(3), EModuleTransitionType::eMoveHorizotal);
    // References, so the checks below read the current positions after each Pump.
    auto& to = Screen(3)->gameObject()->transform().localPosition;
    auto& from = Screen(2)->gameObject()->transform().localPosition;
    EXPECT_FLOAT_EQ(to.x, 1920);
    Engine::Get().Pump(0.5);
    EXPECT_LT(to.x, 1920);
    EXPECT_GT(to.x, 0);
    // The two screens stay exactly one width, 1920, apart all the way, so no gap or overlap
    // appears between them.
    EXPECT_FLOAT_EQ(from.x, to.x - 1920);
    EXPECT_TRUE(MaskUp());
    // Brings the total to 0.82, by which time the slide must have ended.
    Engine::Get().Pump(0.32);
    EXPECT_FALSE(MaskUp());
    EXPECT_FLOAT_EQ(to.x, 0);

    // Backward: the old screen comes back in from the left.
    EXPECT_TRUE(mm.GoBack());
    EXPECT_TRUE(MaskUp());
    EXPECT_FLOAT_EQ(Screen(2)->gameObject()->transform().localPosition.x, -1920);
    Engine::Get().Pump(0.5);
    EXPECT_FLOAT_EQ(Screen(3)->gameObject()->transform().localPosition.x,
                    Screen(2)->gameObject()->transform().localPosition.x + 1920);
    Engine::Get().Pump(0.32);
    EXPECT_FALSE(MaskUp());
    // The engine is reached through a global accessor, so a scale left at 0 could affect later
    // tests.
    Engine::Get().SetTimeScale(1);
}

TEST_F(ModuleManagerTest, UnknownTransitionDoesNotLeaveTheMaskRaised) {
    mm.OpenModule(UIDataFactory::GetUIData(2), EModuleTransitionType::eDirectOpen);
    // The cast makes a value outside the named transitions. No Pump follows, so the mask has to be
    // down when the call returns.
    mm.OpenModule(UIDataFactory::GetUIData(3), static_cast<EModuleTransitionType>(9));
    EXPECT_FALSE(MaskUp());
    // A window opened with the horizontal slide must not leave the mask up either, again without
    // any Pump.
    mm.OpenWindow(UIDataFactory::GetUIData(6), EModuleTransitionType::eMoveHorizotal);
    EXPECT_FALSE(MaskUp());
}

TEST_F(ModuleManagerTest, WindowsOpenAndCloseWithTheirTransitions) {
    mm.OpenModule(UIDataFactory::GetUIData(2), EModuleTransitionType::eDirectOpen);
    log.clear();
    mm.OpenWindow(UIDataFactory::GetUIData(7), EModuleTransitionType::eMoveVerticle);
    EXPECT_FLOAT_EQ(Screen(7)->gameObject()->transform().localPosition.y, -1080);
    Engine::Get().Pump(0.32);
    EXPECT_FALSE(MaskUp());
    EXPECT_FLOAT_EQ(Screen(7)->gameObject()->transform().localPosition.y, 0);
    // With false the window closes by the transition it was opened with, whatever is passed here:
    // it slides back down to -1080 and stays active until the slide ends.
    EXPECT_TRUE(mm.CloseWindow(false, EModuleTransitionType::eDirectOpen));  // the vertical slide again
    EXPECT_TRUE(Screen(7)->gameObject()->activeSelf());
    Engine::Get().Pump(0.32);
    EXPECT_FALSE(Screen(7)->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(Screen(7)->gameObject()->transform().localPosition.y, -1080);

    mm.OpenWindow(UIDataFactory::GetUIData(6), EModuleTransitionType::eFadeInOut);
    // The pumps bracket the end of the window fade, between 0.34 and 0.36, much shorter than the
    // module fade.
    Engine::Get().Pump(0.34);
    EXPECT_TRUE(MaskUp());
    Engine::Get().Pump(0.02);
    EXPECT_FALSE(MaskUp());
    // With true the transition passed in is used, so the direct close hides the window at once
    // although it was opened with a fade.
    EXPECT_TRUE(mm.CloseWindow(true, EModuleTransitionType::eDirectOpen));
    EXPECT_FALSE(Screen(6)->gameObject()->activeSelf());
    EXPECT_TRUE(mm.CloseWindow(true, EModuleTransitionType::eDirectOpen));  // twice: still true
}

TEST_F(ModuleManagerTest, ANewTransitionFinishesTheRunningOne) {
    mm.OpenModule(UIDataFactory::GetUIData(2), EModuleTransitionType::eDirectOpen);
    mm.OpenModule(UIDataFactory::GetUIData(3), EModuleTransitionType::eFadeInOut);
    // Far short of the fade's end, so GoBack meets a transition that is still running.
    Engine::Get().Pump(0.1);
    ASSERT_TRUE(mm.GoBack());  // back to 2 while the fade to 3 still runs
    // Long enough for both transitions. Had the first one been left running, its end would now
    // hide screen 2, the screen it was leaving.
    Engine::Get().Pump(2.0);
    EXPECT_TRUE(Screen(2)->gameObject()->activeSelf());  // the first fade's end did not hide it
    EXPECT_FALSE(Screen(3)->gameObject()->activeSelf());
    EXPECT_FALSE(MaskUp());
}

// A screen left by a fade (alpha 0) or a slide (one screen off) and shown
// again by any transition is visible where it should be.
TEST_F(ModuleManagerTest, AScreenShownAgainIsVisibleWhereItShouldBe) {
    using T = EModuleTransitionType;
    // leave is the transition that takes screen 2 away, back the one that shows it again. The
    // pairs mix them because each transition changes just some values, alpha or position, and the
    // next one has to reset what it does not animate itself.
    struct Case {
        const char* name;
        T leave, back;
    } cases[] = {
        {"fade then direct", T::eFadeInOut, T::eDirectOpen},
        {"slide then direct", T::eMoveHorizotal, T::eDirectOpen},
        {"vertical slide then direct", T::eMoveVerticle, T::eDirectOpen},
        {"fade into a slid-away screen", T::eMoveHorizotal, T::eFadeInOut},
        {"vertical slide into a slid-away screen", T::eMoveHorizotal, T::eMoveVerticle},
        {"slide into a faded-out screen", T::eFadeInOut, T::eMoveHorizotal},
    };
    for (auto& c : cases) {
        // Drops the history and current module of the previous case, so the opens below start from
        // an empty manager.
        mm.ClearModuleData();
        mm.OpenModule(UIDataFactory::GetUIData(2), T::eDirectOpen);
        mm.OpenModule(UIDataFactory::GetUIData(3), c.leave);
        Engine::Get().Pump(1.0);
        // A jump, not GoBack, so that the returning transition can be chosen freely.
        mm.JumpModule(UIDataFactory::GetUIData(2), c.back);
        Engine::Get().Pump(1.0);
        GameObject* a = Screen(2)->gameObject();
        EXPECT_TRUE(a->activeSelf()) << c.name;
        EXPECT_FLOAT_EQ(Screen(2)->GetPanel()->alpha, 1) << c.name;
        EXPECT_FLOAT_EQ(a->transform().localPosition.x, 0) << c.name;
        EXPECT_FLOAT_EQ(a->transform().localPosition.y, 0) << c.name;
        EXPECT_FALSE(Screen(3)->gameObject()->activeSelf()) << c.name;
        EXPECT_FALSE(MaskUp()) << c.name;
        mm.JumpModule(UIDataFactory::GetUIData(4), T::eDirectOpen);  // leave both for the next case
    }
}

TEST_F(ModuleManagerTest, AWindowShownAgainIsVisibleAndDirectLowersTheMaskLast) {
    using T = EModuleTransitionType;
    mm.OpenModule(UIDataFactory::GetUIData(2), T::eDirectOpen);
    mm.OpenWindow(UIDataFactory::GetUIData(7), T::eFadeInOut);
    Engine::Get().Pump(0.5);
    mm.CloseWindow(false, T::eDirectOpen);  // fades out to alpha 0
    Engine::Get().Pump(0.5);
    ASSERT_FLOAT_EQ(Screen(7)->GetPanel()->alpha, 0);
    // A direct open animates nothing, so it has to restore the alpha of 0 left by the fade.
    mm.OpenWindow(UIDataFactory::GetUIData(7), T::eDirectOpen);
    EXPECT_FLOAT_EQ(Screen(7)->GetPanel()->alpha, 1);
    EXPECT_TRUE(Screen(7)->maskAtDone);  // told first, then the mask is lowered
    EXPECT_FALSE(MaskUp());
    mm.CloseWindow(true, T::eMoveVerticle);  // slid away to y = -1080
    Engine::Get().Pump(0.5);
    mm.OpenWindow(UIDataFactory::GetUIData(7), T::eFadeInOut);
    // Checked before any Pump: the fade does not move the window, so the position must be right
    // from the start.
    EXPECT_FLOAT_EQ(Screen(7)->gameObject()->transform().localPosition.y, 0);
    Engine::Get().Pump(0.5);
    EXPECT_FLOAT_EQ(Screen(7)->GetPanel()->alpha, 1);
    mm.CloseWindow(true, T::eDirectOpen);
    // A direct close raises the mask too, and lowers it only after the window has been unloaded.
    EXPECT_TRUE(Screen(7)->maskAtUnload);
    EXPECT_FALSE(MaskUp());
}

TEST_F(ModuleManagerTest, AScreenShownTwiceKeepsOneHandler) {
    mm.OpenModule(UIDataFactory::GetUIData(2), EModuleTransitionType::eDirectOpen);
    mm.OpenModule(UIDataFactory::GetUIData(3), EModuleTransitionType::eDirectOpen);
    ASSERT_TRUE(mm.GoBack());
    // By the last GoBack screen 2 has been loaded three times and screen 3 twice. Each load adds
    // "OnClickBack" again, and the list must still hold one.
    mm.OpenModule(UIDataFactory::GetUIData(3), EModuleTransitionType::eDirectOpen);
    ASSERT_TRUE(mm.GoBack());
    EXPECT_EQ(Screen(2)->clicks.size(), 1u);
    EXPECT_EQ(Screen(3)->clicks.size(), 1u);

    // Unnamed handlers are never the same one: a second is added with a warning.
    EventDelegate::List list;
    LogCapture cap;
    EventDelegate::Add(list, EventDelegate([] {}));
    EXPECT_FALSE(cap.Contains("unnamed handler"));
    EventDelegate::Add(list, EventDelegate([] {}));
    EXPECT_TRUE(cap.Contains("[warning] an unnamed handler was added to a list that already has one"));
    EXPECT_EQ(list.size(), 2u);
}

TEST(UIDataFactoryTest, TableScriptOverrideAndEntries) {
    EXPECT_NE(dynamic_cast<ModuleDataUkMain*>(UIDataFactory::GetUIData(4).get()), nullptr);
    // These ids have no built-in record, so the factory answers null; callers have to check for
    // it.
    for (int id : {0, 32, 33, 34, 35, 37, 40, 41, 99}) EXPECT_EQ(UIDataFactory::GetUIData(id), nullptr) << id;
    // A script entry wins over the built-in record, as for 4, and also makes an id available that
    // had none, as for 32.
    UIDataLua::LuaModuleTypes[4] = "LuaMain";
    UIDataLua::LuaModuleTypes[32] = "LuaStrikeLevel";
    auto lua = UIDataFactory::GetUIData(4);
    ASSERT_NE(dynamic_cast<UIDataLua*>(lua.get()), nullptr);
    EXPECT_EQ(lua->moduleID(), 4);
    EXPECT_NE(UIDataFactory::GetUIData(32), nullptr);
    // The table is static. Entries left in it would turn the lookups below, and those of later
    // tests, into script records.
    UIDataLua::LuaModuleTypes.clear();

    struct Case {
        int id;
        EModuleType type;
    } kinds[] = {{6, EModuleType::window}, {7, EModuleType::window}, {22, EModuleType::window},
                 {28, EModuleType::window}, {5, EModuleType::module}, {12, EModuleType::module}};
    for (auto& k : kinds) {
        auto r = UIDataFactory::GetUIData(k.id);
        ASSERT_NE(r, nullptr) << k.id;
        EXPECT_EQ(r->moduleType(), k.type) << k.id;
        EXPECT_EQ(r->moduleID(), k.id);
        EXPECT_FALSE(r->isBack);
        EXPECT_FALSE(r->FirstTime);
    }
    ModuleDataPrompt prompt;
    EXPECT_EQ(prompt.moduleID(), 0);
    EXPECT_EQ(prompt.moduleType(), EModuleType::window);
    auto info = std::dynamic_pointer_cast<ModuledatalibSongInfo>(UIDataFactory::GetUIData(30));
    EXPECT_EQ(info->currentStroke, "0,0,0,0");
    auto end = std::dynamic_pointer_cast<ModuleDataUkGameEnd>(UIDataFactory::GetUIData(6));
    EXPECT_EQ(end->startCount, 1);

    auto r = UIDataFactory::GetUIData(2);
    r->AddData("a", 1);
    // Adding under an existing key replaces the value, so the size stays 1 and the later 2 is
    // read.
    r->AddData("a", 2);
    EXPECT_EQ(r->moduleDatas.size(), 1u);
    EXPECT_EQ(r->GetTypeData<int>("a"), 2);
    EXPECT_FALSE(r->GetData("b").has_value());
    LogCapture cap;
    // The entry holds an int. Asking for another type gives an empty result and logs an error,
    // while the absent key above simply gives an empty result.
    EXPECT_FALSE(r->GetTypeData<std::string>("a").has_value());
    EXPECT_TRUE(cap.Contains("[error] UIData entry \"a\""));
}

TEST_F(ModuleManagerTest, ScriptScreenWithoutInitHookIsStillReturned) {
    // Id 5 is not in the fixture's name map; the script name "L5" is what finds the template.
    UIDataLua::LuaModuleTypes[5] = "L5";
    auto t = GameObject::Create("L5");
    t->SetActive(false);
    t->AddComponent<UIBaseModuleLua>();
    templates["L5"] = t;
    LogCapture cap;
    auto rec = UIDataFactory::GetUIData(5);
    // Called on the record directly, without the manager, so nothing loads the screen and it stays
    // inactive.
    UIBase* s = rec->CreateInstance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->moduleID(), 5);
    EXPECT_FALSE(s->gameObject()->activeSelf());
    // The absent init hook is logged but does not stop creation: the screen comes back with its
    // module id set.
    EXPECT_TRUE(cap.Contains("[error] UIDataLua LuaModuleInit Not Set"));
    UIDataLua::LuaModuleTypes.clear();
}

}  // namespace
}  // namespace zimbrel

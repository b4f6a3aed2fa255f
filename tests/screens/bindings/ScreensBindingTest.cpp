// The loading screen, the recording window and the course screens as the
// scripts reach them.
#include <gtest/gtest.h>

#include "platform/script/LuaBind.h"
#include "platform/script/LuaState.h"
#include "platform/ui/Widgets.h"
#include "screens/course/ModuleNewcomerLevelUk.h"
#include "screens/course/ModuleNewcomerUk.h"
#include "screens/loading/ModuleLoadingUk.h"
#include "screens/recording/ModuleRecording.h"
#include "platform/script/ScriptBinders.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class ScreensBindingTest : public test::EngineTest {};

TEST_F(ScreensBindingTest, ScriptsReachTheLoadingScreensStateAndSteps) {
    RegisterScriptBindings();
    ASSERT_TRUE(ScriptBinders::Has("ModuleLoadingUk"));
    LuaState lua;
    ScriptBinders::BindAll(lua.L());
    auto obj = GameObject::Create("UI_Loading");
    auto* screen = obj->AddComponent<ModuleLoadingUk>();
    lua::Stack<ModuleLoadingUk*>::Push(lua.L(), screen);
    lua_setglobal(lua.L(), "screen");
    ASSERT_TRUE(lua.DoString(R"(
        assert(screen.currentBGM == -1 and screen.convertBGM == false and screen.BGMConvertCount == 0)
        assert(screen:GetModuleID() == 1)
        screen.downloadId2 = "pack"
        screen:OnProcessingDownload(0.5)
        screen:OnPCMEvent(3)
        screen:OnClickSorvane()
        screen:OnClickBack()
        assert(screen.cancel == true)
    )"));
    EXPECT_EQ(screen->downloadId2.value_or(""), "pack");
    EXPECT_TRUE(screen->cancel);
}

TEST_F(ScreensBindingTest, ScriptsReachTheCourseScreens) {
    RegisterScriptBindings();
    LuaState lua;
    ScriptBinders::BindAll(lua.L());
    auto mapObj = GameObject::Create("UI_Newcomer");
    auto* map = mapObj->AddComponent<ModuleNewcomerUk>();
    auto levelObj = GameObject::Create("UI_NewcomerLevel");
    auto* level = levelObj->AddComponent<ModuleNewcomerLevelUk>();
    lua::Stack<ModuleNewcomerUk*>::Push(lua.L(), map);
    lua_setglobal(lua.L(), "map");
    lua::Stack<ModuleNewcomerLevelUk*>::Push(lua.L(), level);
    lua_setglobal(lua.L(), "level");
    ASSERT_TRUE(lua.DoString(R"(
        assert(map:GetModuleID() == 38 and type(map.levelBtns) == "table")
        map:enterLevel(3)  -- locked at progress 0: only logged
        assert(level:GetModuleID() == 39 and level.curLightIndex == 3 and #level.timerIdArray == 0)
        level.levelIndex = 4
        level.isReview = true
        level.rightTimes = 2
        level:OnClickReply()
        -- A verdict handed in by a script moves level 6's bars' reference peak.
        local r = ResultInfo()
        r.maxVal = 0.25
        level:OnValidCallBack(r)
        assert(level.lastVal == 0.25)
    )"));
    EXPECT_EQ(level->levelIndex, 4);
    EXPECT_TRUE(level->isReview);
    EXPECT_EQ(level->rightTimes, 2);
}

TEST_F(ScreensBindingTest, ScriptsReachTheRecordingWindowsStateAndReadings) {
    RegisterScriptBindings();
    ASSERT_TRUE(ScriptBinders::Has("ModuleRecording"));
    LuaState lua;
    ScriptBinders::BindAll(lua.L());
    auto obj = GameObject::Create("UI_Recording");
    auto* window = obj->AddComponent<ModuleRecording>();
    lua::Stack<ModuleRecording*>::Push(lua.L(), window);
    lua_setglobal(lua.L(), "window");
    ASSERT_TRUE(lua.DoString(R"(
        assert(window.reciveEventType == -1 and window.mixisconvert == false)
        assert(window:GetModuleID() == 28)
        assert(window:GetSlideGuitarOffset() == 0)
        assert(math.abs(window:GetSlideGuitarVolume() - 0.2) < 1e-6)
        assert(window.btnRecondPlay == nil and window.slGuitarOffset == nil)
        window:OnCallBackPCMPlay(7)
        window.recordPosAdd = 0.5
    )"));
    EXPECT_EQ(window->lastPlayCallBackProcess, 7);
    EXPECT_FLOAT_EQ(window->recordPosAdd, 0.5f);
}

}  // namespace
}  // namespace zimbrel

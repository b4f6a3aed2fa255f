// The loading screen and the recording window as the scripts reach them.
#include <gtest/gtest.h>

#include "platform/script/LuaBind.h"
#include "platform/script/LuaState.h"
#include "platform/ui/Widgets.h"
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

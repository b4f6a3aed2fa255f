/*
 * Runs an endless list and a cover flow carousel from one Lua script on a screen built from a JSON
 * template. The script clones the Item node into both, sets their callbacks, gives them their
 * counts and lays them out. What it and the callbacks leave in Lua globals is then checked,
 * together with the captured log.
 */
#include <gtest/gtest.h>

#include "platform/script/LuaBind.h"
#include "platform/core/Log.h"
#include "platform/script/LuaState.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UITemplate.h"
#include "platform/script/ScriptBinders.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "shell/ui/RefDic.h"
#include "shell/ui/UIEndlessList.h"
#include "shell/ui/WidgetTemplates.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// A script screen's list, driven as the scripts do: the fill callback, the
// pooled children, the count, then the reset.
using WidgetBindingTest = test::EngineTest;

TEST_F(WidgetBindingTest, ScriptsDriveTheEndlessListAndTheCarousel) {
    // Both registrations come before the template is parsed and instantiated, since its JSON names
    // UIEndlessList and ComCoverFlow as component types.
    RegisterRegistryTemplates();
    RegisterWidgetTemplates();
    auto tpl = UITemplate::Parse(R"({
      "name": "Screen",
      "components": [ {"type": "UIPanel", "clipping": "SoftClip", "clipRegion": [0, 0, 300, 400]},
                      {"type": "UIScrollView", "movement": "Vertical"} ],
      "children": [
        {"name": "List", "components": [ {"type": "UIEndlessList", "ItemHeight": 100} ]},
        {"name": "Flow", "components": [ {"type": "ComCoverFlow"} ]},
        {"name": "Item", "components": [ {"type": "UIWidget"} ]}
      ]
    })", "Screen");
    ASSERT_NE(tpl, nullptr);
    auto screen = tpl->Instantiate(nullptr);
    RegisterScriptBindings();
    // Capture begins before the script, so the loop at the end also sees errors logged while
    // callbacks ran.
    LogCapture logs;
    LuaState lua;
    ScriptBinders::BindAll(lua.L());
    lua::Stack<GameObject*>::Push(lua.L(), screen.get());
    lua_setglobal(lua.L(), "screen");
    // GetChild counts from 0: with an ItemHeight of 100 the fourth child lies at -300, and
    // GetChild(4) is nil. The count stays 4 although there are 50 items, because the items share
    // the children. Of the carousel's three slots the middle one has index 1, and it is named
    // after that index, hence centred == '1'.
    ASSERT_TRUE(lua.DoString(R"lua(
        local list = screen.transform:Find("List").gameObject:GetComponent("UIEndlessList")
        local item = screen.transform:Find("Item")
        filled = {}
        list.onUpdateItem = function(index, child, org) filled[#filled + 1] = index end
        for i = 1, 4 do
            list:AddChild(Tool.InitPrefab(item.gameObject, list.gameObject).transform)
        end
        list.ItemNum = 50
        list:ResetPosition()
        count = list.mChildrenCount
        last = list:GetChild(3).localPosition.y
        outside = list:GetChild(4)

        local flow = screen.transform:Find("Flow").gameObject:GetComponent("ComCoverFlow")
        spacing = flow.itemSpacing
        flow.onUpdateCenter = function(slot) centred = slot.gameObject.name end
        for i = 1, 3 do flow:AddChild(Tool.InitPrefab(item.gameObject, flow.gameObject).transform) end
        flow:SetMaxCount(6)
        flow:RebuildList()
    )lua", "test"));
    auto number = [&](const char* name) {
        lua_getglobal(lua.L(), name);
        double v = lua_tonumber(lua.L(), -1);
        lua_pop(lua.L(), 1);
        return v;
    };
    EXPECT_EQ(number("count"), 4);
    EXPECT_EQ(number("last"), -300);
    // The template gives no spacing, so this is the component's own starting value.
    EXPECT_EQ(number("spacing"), 640);
    EXPECT_TRUE(lua.DoString("assert(outside == nil and #filled >= 4 and centred == '1')", "check"));
    for (auto& l : logs.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

}  // namespace
}  // namespace zimbrel

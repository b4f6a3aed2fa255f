/*
 * Lets scripts create and destroy prefab instances and switch between the high and low frame rate
 * settings.
 */
#include "platform/script/LuaBind.h"
#include "shell/core/Tool.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindTool(lua_State* L) {
    // InitPrefab makes the object active unless the script passes false. DestroyPrefab returns
    // false for nil without calling Tool.
    lua::LuaClass<Tool>(L, "Tool")
        .Static("InitPrefab", Fn([](const GameObject* prefab, GameObject* parent, std::optional<bool> active) {
                    return Tool::InitPrefab(prefab, parent, active.value_or(true));
                }))
        .Static("DestroyPrefab", Fn([](GameObject* go) { return go ? Tool::DestroyPrefab(go) : false; }))
        .Static("blacktexture4x4", &Tool::blacktexture4x4)
        .Static("HighFps", &Tool::HighFps)
        .Static("LowFps", &Tool::LowFps);
}

}  // namespace zimbrel

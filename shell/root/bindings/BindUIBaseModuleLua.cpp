/*
 * Registers the base of the scripted screens with Lua, where module id and hooks are assignable
 * properties and loading and unloading are methods.
 */
#include "platform/script/LuaBind.h"
#include "shell/modules/UIBase.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

// The script screens' base: the scripts set its three hooks.
void BindUIBaseModuleLua(lua_State* L) {
    using M = UIBaseModuleLua;
    // LoadModule takes the data pointer by value and moves it on, while UnloadModule passes its
    // result back to the script.
    lua::LuaClass<M>(L, "UIBaseModuleLua")
        .Base<UIBase>()
        .Property("ModuleID", &M::ModuleID)
        .Property("OnLoadModule", &M::OnLoadModule)
        .Property("OnUnloadModule", &M::OnUnloadModule)
        .Property("OnDisfinishTrans", &M::OnDisfinishTrans)
        .Method("LoadModule", Fn([](M* m, UIDataPtr data) { m->LoadModule(std::move(data)); }))
        .Method("UnloadModule", Fn([](M* m, bool destroy) { return m->UnloadModule(destroy); }));
}

}  // namespace zimbrel

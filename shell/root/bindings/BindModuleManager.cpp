/*
 * Lets scripts open, jump between and close modules and windows, and read which ones are current.
 * A script hands over a UIData record, and a small lambda fills in the arguments it left out
 * before calling the ModuleManager method of the same name.
 */
#include "platform/script/LuaBind.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindModuleManager(lua_State* L) {
    using M = ModuleManager;
    using T = EModuleTransitionType;
    // A transition the script leaves out becomes eDirectOpen. The lambdas below capture this
    // helper by value because they run after BindModuleManager has returned.
    auto orFade = [](std::optional<T> t) { return t.value_or(T::eDirectOpen); };
    lua::LuaClass<M>(L, "ModuleManager")
        .Borrowed()
        .ReadOnly<UIBase*>("currentUIModule", Fn([](M* m) { return m->currentUIModule.get(); }))
        .ReadOnly<UIBase*>("currentUIWindow", Fn([](M* m) { return m->currentUIWindow.get(); }))
        .Property("CurrentActiveModule", &M::CurrentActiveModule)
        .ReadOnly<int32_t>("historyCount", Fn([](M* m) { return int32_t(m->ModuleHistoryStack.size()); }))
        .Method("OpenModule", Fn([orFade](M* m, UIDataPtr d, std::optional<T> t) { return m->OpenModule(d, orFade(t)); }))
        .Method("JumpModule", Fn([orFade](M* m, UIDataPtr d, std::optional<T> t) { return m->JumpModule(d, orFade(t)); }))
        .Method("GoBack", &M::GoBack)
        .Method("OpenWindow", Fn([orFade](M* m, UIDataPtr d, std::optional<T> t) { return m->OpenWindow(d, orFade(t)); }))
        .Method("CloseWindow", Fn([orFade](M* m, std::optional<bool> custom, std::optional<T> t) {
                    // Both arguments may be left out: a bare CloseWindow() runs as
                    // CloseWindow(false, eDirectOpen).
                    return m->CloseWindow(custom.value_or(false), orFade(t));
                }))
        .Method("ClearModuleData", &M::ClearModuleData)
        .Method("Instance", &M::Instance);
}

}  // namespace zimbrel

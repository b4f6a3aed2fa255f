#pragma once
// Script screens without the scripts: each id of `types` opens its template
// and shows itself, as the scripts' hooks would; `onLoad`, when given, sees
// every record loaded. Clear with ClearPlainScriptScreens.
#include <functional>
#include <map>
#include <string>

#include "shell/modules/UIBase.h"
#include "shell/modules/UIData.h"

namespace zimbrel::test {

inline void UsePlainScriptScreens(std::map<int32_t, std::string> types,
                                  std::function<void(UIDataPtr)> onLoad = {}) {
    UIDataLua::LuaModuleTypes = std::move(types);
    UIDataLua::LuaModuleInit = [onLoad](std::shared_ptr<UIDataLua>, UIBase* screen) {
        auto* lua = dynamic_cast<UIBaseModuleLua*>(screen);
        if (!lua) return;
        lua->OnLoadModule = [lua, onLoad](UIDataPtr data) {
            lua->SetModuleActive(true);
            if (onLoad) onLoad(data);
        };
        lua->OnUnloadModule = [lua](bool destroy) {
            lua->Unload(destroy);
            return true;
        };
        lua->OnDisfinishTrans = [] {};
    };
}

inline void ClearPlainScriptScreens() {
    UIDataLua::LuaModuleTypes.clear();
    UIDataLua::LuaModuleInit = nullptr;
}

}  // namespace zimbrel::test

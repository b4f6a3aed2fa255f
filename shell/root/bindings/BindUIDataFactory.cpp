/*
 * Lets scripts ask UIDataFactory for the data record of a module id, through one static function.
 */
#include "platform/script/LuaBind.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindUIDataFactory(lua_State* L) {
    lua::LuaClass<UIDataFactory>(L, "UIDataFactory")
        .Static("GetUIData", Fn([](int32_t moduleId) { return UIDataFactory::GetUIData(moduleId); }));
}

}  // namespace zimbrel

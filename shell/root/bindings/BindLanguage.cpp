#include "platform/script/LuaBind.h"
#include "shell/config/Language.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindLanguage(lua_State* L) {
    lua::LuaClass<Language>(L, "Language")
        .Static("Current", &Language::Current)
        .Static("Set", Fn([](std::string name) { Language::Set(name); }));
}

}  // namespace zimbrel

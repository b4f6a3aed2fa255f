#include "platform/script/LuaBind.h"
#include "platform/ui/Localization.h"
#include "shell/config/Language.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindLanguage(lua_State* L) {
    lua::LuaClass<Language>(L, "Language")
        .Static("Current", &Language::Current)
        .Static("Set", Fn([](std::string name) { Language::Set(name); }));
    // The texts of the localisation table in the interface language: a
    // script's changing texts (a status, an error) are keys too.
    lua::LuaClass<Localization>(L, "Localization")
        .Static("Get", Fn([](std::string key) { return Localization::Get(key); }))
        .Static("Exists", Fn([](std::string key) { return Localization::Exists(key); }))
        .Static("language", &Localization::language);
}

}  // namespace zimbrel

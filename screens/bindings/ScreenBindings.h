#pragma once
// Script bindings of the side screens: the settings screen and the chord
// library. The composition root calls RegisterScreenBindings() as part of
// its class-to-binder registration, before the script hand-off runs.
#include <lua.hpp>

namespace zimbrel {

void RegisterScreenBindings();

void BindModuleSettingUk(lua_State* L);
void BindModuleChordLibraryUk(lua_State* L);

}  // namespace zimbrel

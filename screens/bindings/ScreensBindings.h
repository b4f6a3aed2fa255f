#pragma once
// Script bindings of the side screens' classes: the loading screen, the
// settings screen, the chord library, the recording window, the course map
// and the course level player. The composition root calls
// RegisterScreensBindings() as part of its class-to-binder registration,
// after the screen bases are bound and before the script hand-off runs.
#include <lua.hpp>

#include "platform/script/LuaBind.h"

namespace zimbrel {

void RegisterScreensBindings();

void BindModuleLoadingUk(lua_State* L);
void BindModuleSettingUk(lua_State* L);
void BindModuleChordLibraryUk(lua_State* L);
void BindModuleNewcomerUk(lua_State* L);
void BindModuleNewcomerLevelUk(lua_State* L);
void BindModuleRecording(lua_State* L);

}  // namespace zimbrel

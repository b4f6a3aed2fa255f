#pragma once
// Script bindings of the sing-along screen's types.
#include <lua.hpp>

namespace zimbrel {

// The enumeration ELibsongMode (the bits of the screen's libsongMode).
void BindELibsongMode(lua_State* L);
// The screen: its run state, switches and intro, and its actions.
void BindModuleGameUkSing(lua_State* L);

}  // namespace zimbrel

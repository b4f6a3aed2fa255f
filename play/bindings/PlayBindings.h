#pragma once
// Script bindings of the play subsystem: the chart maths and chord helpers
// (GameUtil, GameUtilManager, FreqUtil), the song information screen, the
// strum trainer, the sing-along screen and its ELibsongMode. RegisterPlayBindings adds them to
// the class-to-binder list; the composition root calls it at start-up.
#include <lua.hpp>

#include "platform/script/LuaBind.h"

namespace zimbrel {

void RegisterPlayBindings();

void BindPlayMusic(lua_State* L);
void BindModuleSongInfoUk(lua_State* L);
void BindModuleGameStrike(lua_State* L);

}  // namespace zimbrel

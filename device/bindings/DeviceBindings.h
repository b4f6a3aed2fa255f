#pragma once
// Script bindings of the device subsystem: the audio manager, the plug-in
// holder and its analyser facade, fretboard link and recorder, and the
// analyser's result record. RegisterDeviceBindings adds them to the
// class-to-binder list; the composition root calls it at start-up.
#include <lua.hpp>

#include "platform/script/LuaBind.h"

namespace zimbrel {

void RegisterDeviceBindings();

void BindAudioManager(lua_State* L);
void BindJQZimbrelBLE(lua_State* L);
void BindJQZimbrelRecord(lua_State* L);
void BindResultInfo(lua_State* L);
void BindJQZimbrelAudio(lua_State* L);
void BindPluginManager(lua_State* L);

}  // namespace zimbrel

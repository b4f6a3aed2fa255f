#pragma once
// Script bindings of the web client's classes: the web service client, the
// sign-in and share service, the share window and the blocking HTTP utility. The composition
// root calls RegisterWebClientBindings() as part of its class-to-binder
// registration, before the script hand-off runs.
#include <lua.hpp>

#include "platform/script/LuaBind.h"  // Fn

namespace zimbrel {

void RegisterWebClientBindings();

void BindJQZimbrelServer(lua_State* L);
void BindJQZimbrelShareSDK(lua_State* L);
void BindModuleShareUk(lua_State* L);
void BindHttpUtils(lua_State* L);

}  // namespace zimbrel

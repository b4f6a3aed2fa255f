/*
 * Exposes the web client's addresses, request header and sign-in state to scripts, along with two
 * requests. The settings are bound to the static variables themselves, so a value set by a script
 * is the one C++ code reads next.
 */
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {

// The web client's process-wide settings and the requests bound so far.
void BindJQZimbrelServer(lua_State* L) {
    using W = JQZimbrelServer;
    // No constructor is registered here; the static settings need no object.
    lua::LuaClass<W>(L, "JQZimbrelServer")
        .Borrowed()
        .StaticProperty("serverUrl", &W::serverUrl)
        .StaticProperty("audioPlayUrl", &W::audioPlayUrl)
        .StaticProperty("courseUrl", &W::courseUrl)
        .StaticProperty("coverUrl", &W::coverUrl)
        .StaticProperty("uploadUrl", &W::uploadUrl)
        .StaticProperty("header", &W::header)
        .StaticProperty("islogin", &W::islogin)
        .StaticProperty("loginCallBack", &W::loginCallBack)
        .Method("LoginToken", &W::LoginToken)
        .Method("UserSysnData", &W::UserSysnData);
}

}  // namespace zimbrel

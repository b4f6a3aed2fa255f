#include "platform/json/JsonReader.h"
#include "platform/json/JsonValue.h"
#include "platform/json/JsonWriter.h"
#include "platform/script/LuaBind.h"
#include "platform/script/LuaJson.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {
namespace {

int Decode(lua_State* L) {
    return lua::Guard(L, "Json.Decode", [](lua_State* S, void*) -> int {
        std::string text = lua::Arg<std::string>(S, 1, "Json.Decode");
        std::string error;
        json::Value v = json::Decode(text, &error);
        if (!error.empty()) {
            lua_pushnil(S);
            lua_pushlstring(S, error.data(), error.size());
            return 2;
        }
        lua::PushJson(S, v);
        return 1;
    }, nullptr);
}

int Encode(lua_State* L) {
    return lua::Guard(L, "Json.Encode", [](lua_State* S, void*) -> int {
        std::string out = json::Write(lua::ToJson(S, 1));
        lua_pushlstring(S, out.data(), out.size());
        return 1;
    }, nullptr);
}

}  // namespace

// JSON for scripts: Json.Decode(text) -> value (nil and the error for bad
// text; null becomes nil), Json.Encode(value) -> text (a table with only
// the keys 1..n is an array, any other an object with sorted keys).
void BindJson(lua_State* L) {
    lua_newtable(L);
    lua_pushcfunction(L, Decode);
    lua_setfield(L, -2, "Decode");
    lua_pushcfunction(L, Encode);
    lua_setfield(L, -2, "Encode");
    lua_setglobal(L, "Json");
}

}  // namespace zimbrel

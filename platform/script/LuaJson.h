#pragma once
// Decoded JSON and Lua values, both ways: a map becomes a table with text
// keys, a list a table with the keys 1..n, null nil. A table with only the
// keys 1..n (at least one) becomes a list, any other table a map (number keys
// become texts). Nesting is bounded; a table that refers to itself fails as
// too deep. Failures are lua::ArgError, raised as Lua errors by the
// trampolines.
//
// With this header json::Value and json::ObjectPtr cross the boundary as
// arguments, results and callback parameters (a map argument also takes nil,
// as none; a table that is a list is refused).
#include "platform/json/JsonValue.h"
#include "platform/script/LuaBind.h"

namespace zimbrel::lua {

void PushJson(lua_State* L, const json::Value& v);
json::Value ToJson(lua_State* L, int idx);

template <>
struct Stack<json::Value> {
    static void Push(lua_State* L, const json::Value& v) { PushJson(L, v); }
    static bool Get(lua_State* L, int i, json::Value& out) {
        out = ToJson(L, i);
        return true;
    }
};

template <>
struct Stack<json::ObjectPtr> {
    static void Push(lua_State* L, const json::ObjectPtr& o) {
        if (o) PushJson(L, json::Value(o));
        else lua_pushnil(L);
    }
    static bool Get(lua_State* L, int i, json::ObjectPtr& out) {
        if (lua_isnoneornil(L, i)) {
            out = nullptr;
            return true;
        }
        if (!lua_istable(L, i)) return false;
        json::Value v = ToJson(L, i);
        if (!v.isObject()) return false;
        out = v.asObject();
        return true;
    }
};

template <>
struct Stack<json::ArrayPtr> {
    static void Push(lua_State* L, const json::ArrayPtr& a) {
        if (a) PushJson(L, json::Value(a));
        else lua_pushnil(L);
    }
};

}  // namespace zimbrel::lua

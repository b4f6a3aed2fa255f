#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/json/JsonReader.h"
#include "platform/json/JsonValue.h"
#include "platform/json/JsonWriter.h"
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {
namespace {

constexpr int kMaxDepth = 200;

void PushValue(lua_State* L, const json::Value& v, int depth) {
    if (depth > kMaxDepth) throw lua::ArgError{"Json.Decode: nesting too deep"};
    luaL_checkstack(L, 4, "Json.Decode");
    switch (v.kind()) {
        case json::Kind::Null: lua_pushnil(L); break;
        case json::Kind::Bool: lua_pushboolean(L, v.asBool()); break;
        case json::Kind::Int: lua_pushinteger(L, v.asInt()); break;
        case json::Kind::Float: lua_pushnumber(L, v.asFloat()); break;
        case json::Kind::String: lua_pushlstring(L, v.asString().data(), v.asString().size()); break;
        case json::Kind::Object: {
            const json::Object* o = v.object();
            lua_createtable(L, 0, o ? int(o->size()) : 0);
            if (o)
                for (auto& [k, e] : *o) {
                    PushValue(L, e, depth + 1);
                    lua_setfield(L, -2, k.c_str());
                }
            break;
        }
        case json::Kind::Array: {
            const json::Array* a = v.array();
            lua_createtable(L, a ? int(a->size()) : 0, 0);
            if (a)
                for (size_t i = 0; i < a->size(); ++i) {
                    PushValue(L, (*a)[i], depth + 1);
                    lua_rawseti(L, -2, lua_Integer(i + 1));
                }
            break;
        }
    }
}

json::Value ToValue(lua_State* L, int idx, int depth) {
    if (depth > kMaxDepth) throw lua::ArgError{"Json.Encode: nesting too deep (or a table refers to itself)"};
    idx = lua_absindex(L, idx);
    switch (lua_type(L, idx)) {
        case LUA_TNIL: return nullptr;
        case LUA_TBOOLEAN: return bool(lua_toboolean(L, idx));
        case LUA_TNUMBER: {
            if (lua_isinteger(L, idx)) {
                lua_Integer i = lua_tointeger(L, idx);
                if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
                    return int32_t(i);
                return float(i);
            }
            double d = lua_tonumber(L, idx);
            if (!std::isfinite(d)) throw lua::ArgError{"Json.Encode: numbers must be finite"};
            return float(d);
        }
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            return std::string(s, n);
        }
        case LUA_TTABLE: {
            luaL_checkstack(L, 4, "Json.Encode");
            lua_Unsigned n = lua_rawlen(L, idx);
            size_t keys = 0;
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                ++keys;
                lua_pop(L, 1);
            }
            if (n > 0 && keys == n) {
                auto arr = json::MakeArray();
                for (lua_Unsigned i = 1; i <= n; ++i) {
                    lua_rawgeti(L, idx, lua_Integer(i));
                    arr->push_back(ToValue(L, -1, depth + 1));
                    lua_pop(L, 1);
                }
                return arr;
            }
            // An object; keys are texts (numbers become texts), in sorted order.
            std::vector<std::pair<std::string, json::Value>> entries;
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                int kt = lua_type(L, -2);
                if (kt != LUA_TSTRING && kt != LUA_TNUMBER) {
                    lua_pop(L, 2);
                    throw lua::ArgError{"Json.Encode: object keys must be texts or numbers"};
                }
                lua_pushvalue(L, -2);
                std::string key = lua_tostring(L, -1);
                lua_pop(L, 1);
                entries.emplace_back(std::move(key), ToValue(L, -1, depth + 1));
                lua_pop(L, 1);
            }
            std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.first < b.first; });
            auto obj = json::MakeObject();
            for (auto& [k, v] : entries) obj->set(k, std::move(v));
            return obj;
        }
        default: throw lua::ArgError{std::string("Json.Encode: values of type ") + luaL_typename(L, idx) + " have no JSON form"};
    }
}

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
        PushValue(S, v, 0);
        return 1;
    }, nullptr);
}

int Encode(lua_State* L) {
    return lua::Guard(L, "Json.Encode", [](lua_State* S, void*) -> int {
        std::string out = json::Write(ToValue(S, 1, 0));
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

#include "platform/script/LuaJson.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zimbrel::lua {
namespace {

constexpr int kMaxDepth = 200;

void Push(lua_State* L, const json::Value& v, int depth) {
    if (depth > kMaxDepth) throw ArgError{"JSON to table: nesting too deep"};
    luaL_checkstack(L, 4, "JSON to table");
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
                    lua_pushlstring(L, k.data(), k.size());
                    Push(L, e, depth + 1);
                    lua_rawset(L, -3);
                }
            break;
        }
        case json::Kind::Array: {
            const json::Array* a = v.array();
            lua_createtable(L, a ? int(a->size()) : 0, 0);
            if (a)
                for (size_t i = 0; i < a->size(); ++i) {
                    Push(L, (*a)[i], depth + 1);
                    lua_rawseti(L, -2, lua_Integer(i + 1));
                }
            break;
        }
    }
}

json::Value To(lua_State* L, int idx, int depth) {
    if (depth > kMaxDepth) throw ArgError{"table to JSON: nesting too deep (or a table refers to itself)"};
    idx = lua_absindex(L, idx);
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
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
            if (!std::isfinite(d)) throw ArgError{"table to JSON: numbers must be finite"};
            return float(d);
        }
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            return std::string(s, n);
        }
        case LUA_TTABLE: {
            luaL_checkstack(L, 4, "table to JSON");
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
                    arr->push_back(To(L, -1, depth + 1));
                    lua_pop(L, 1);
                }
                return arr;
            }
            // A map; keys are texts (numbers become texts), in sorted order.
            std::vector<std::pair<std::string, json::Value>> entries;
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                int kt = lua_type(L, -2);
                if (kt != LUA_TSTRING && kt != LUA_TNUMBER) {
                    lua_pop(L, 2);
                    throw ArgError{"table to JSON: map keys must be texts or numbers"};
                }
                lua_pushvalue(L, -2);
                std::string key = lua_tostring(L, -1);
                lua_pop(L, 1);
                entries.emplace_back(std::move(key), To(L, -1, depth + 1));
                lua_pop(L, 1);
            }
            std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.first < b.first; });
            auto obj = json::MakeObject();
            for (auto& [k, v] : entries) obj->set(k, std::move(v));
            return obj;
        }
        default:
            throw ArgError{std::string("table to JSON: values of type ") + luaL_typename(L, idx) + " have no JSON form"};
    }
}

}  // namespace

void PushJson(lua_State* L, const json::Value& v) { Push(L, v, 0); }

json::Value ToJson(lua_State* L, int idx) { return To(L, idx, 0); }

}  // namespace zimbrel::lua

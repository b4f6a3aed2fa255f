#include "shell/root/bindings/BindSupport.h"

namespace zimbrel::bind {

void NestedEnum(lua_State* L, const lua::TypeInfo& type, const char* name,
                std::initializer_list<std::pair<const char*, lua_Integer>> values) {
    // Made as a global by LuaEnum, then moved into the class table.
    lua::LuaEnum(L, name, values);
    lua_getglobal(L, name);
    lua_pushnil(L);
    lua_setglobal(L, name);
    lua::detail::SetStatic(L, type, name);
}

}  // namespace zimbrel::bind

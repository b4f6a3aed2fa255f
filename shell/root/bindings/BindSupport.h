#pragma once
// Shared pieces of the toolkit's bindings: value types crossing as copies,
// handler lists filled from Lua functions, enumerations inside a class table.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/scene/Math.h"
#include "platform/script/LuaBind.h"
#include "platform/ui/Controls.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

namespace bind {
// A Lua function as one entry of a handler list. The same Lua function is
// the same handler (added once, removable).
struct LuaHandler {
    EventDelegate delegate;
};

}  // namespace bind

namespace lua {
template <>
struct Stack<bind::LuaHandler> {
    static bool Get(lua_State* L, int i, bind::LuaHandler& out) {
        if (!lua_isfunction(L, i)) return false;
        char key[48];
        std::snprintf(key, sizeof key, "lua:%p", lua_topointer(L, i));
        auto fn = std::make_shared<LuaFunction>(L, i);
        out.delegate = EventDelegate([fn] { fn->Call(); }, fn->state(), key);
        return true;
    }
};
}  // namespace lua

namespace bind {

// Vectors and colours reach scripts as their own copies (Vector2, Vector3,
// Color); writing one back takes a copy of the script's value.
template <class V>
std::shared_ptr<V> Copy(V v) {
    return std::make_shared<V>(v);
}
template <class V>
V Value(const std::shared_ptr<V>& p, const char* what) {
    if (!p) throw lua::ArgError{std::string(what) + ": a value is required, not nil"};
    return *p;
}

// A member of value type V as a read/write property of copies.
template <class T, class V>
void ValueProperty(lua::LuaClass<T>& c, const char* name, V T::*m) {
    std::string label = name;
    c.template Property<std::shared_ptr<V>>(
        name, Fn([m](T* s) { return Copy(s->*m); }),
        Fn([m, label](T* s, std::shared_ptr<V> v) { s->*m = Value(v, label.c_str()); }));
}

// Handler lists of a class: Set<Name>(fn) replaces the list, Add<Name>(fn)
// appends, Remove<Name>(fn) takes one out, Clear<Name>() empties it,
// Has<Name>() tells whether any valid handler is set.
template <class T>
void HandlerList(lua::LuaClass<T>& c, const std::string& suffix, EventDelegate::List T::*list) {
    c.Method(("Set" + suffix).c_str(), Fn([list](T* s, LuaHandler h) { EventDelegate::Set(s->*list, h.delegate); }));
    c.Method(("Add" + suffix).c_str(), Fn([list](T* s, LuaHandler h) { EventDelegate::Add(s->*list, h.delegate); }));
    c.Method(("Remove" + suffix).c_str(),
             Fn([list](T* s, LuaHandler h) { return EventDelegate::Remove(s->*list, h.delegate); }));
    c.Method(("Clear" + suffix).c_str(), Fn([list](T* s) { (s->*list).clear(); }));
    c.Method(("Has" + suffix).c_str(), Fn([list](T* s) { return EventDelegate::IsValid(s->*list); }));
}

// An enumeration set as a field of a bound class (UIButton.State.Pressed).
void NestedEnum(lua_State* L, const lua::TypeInfo& type, const char* name,
                std::initializer_list<std::pair<const char*, lua_Integer>> values);

}  // namespace bind


}  // namespace zimbrel

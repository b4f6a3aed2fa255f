#pragma once
// Script bindings of the side screens' classes. The composition root calls
// RegisterScreensBindings() as part of its class-to-binder registration,
// after the screen bases are bound and before the script hand-off runs.
#include <lua.hpp>

#include <functional>

namespace zimbrel {

void RegisterScreensBindings();

void BindModuleLoadingUk(lua_State* L);

namespace screensbind {
// std::function from a lambda, for LuaClass::Method/Static.
template <class F>
auto Fn(F f) {
    return std::function(std::move(f));
}
}  // namespace screensbind

}  // namespace zimbrel

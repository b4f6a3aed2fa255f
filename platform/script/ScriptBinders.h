#pragma once
// The list of binders that make native classes callable from scripts. Each
// binder registers one class (or enumeration) in a fresh runtime; the script
// hand-off runs them all, in the order added, before "Main.lua" runs.
//
// Each subsystem keeps its bindings in its own bindings/ folder and adds
// them here through its Register...Bindings() function; the composition root
// (shell/root/bindings/ScriptBindings.h) calls those once at start-up. Tests
// may add their own.
#include <lua.hpp>

#include <functional>
#include <string>
#include <vector>

namespace zimbrel {

using ScriptBinder = std::function<void(lua_State*)>;

class ScriptBinders {
public:
    // Adds a binder; one with the same name is replaced in place.
    static void Add(std::string name, ScriptBinder binder);
    static void Remove(const std::string& name);
    static bool Has(const std::string& name);
    // Runs every binder on L; a binder that fails is logged and skipped.
    static void BindAll(lua_State* L);
    static std::vector<std::string> Names();
};

}  // namespace zimbrel

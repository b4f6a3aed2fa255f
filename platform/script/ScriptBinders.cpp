/*
 * Keeps one process-wide, ordered list of named binders and runs them against a Lua state. The
 * name is the key: adding under a known name swaps the function but keeps its place in the running
 * order. The list has no lock, so calls from different threads must not overlap.
 */
#include "platform/script/ScriptBinders.h"

#include <exception>
#include <utility>

#include "platform/core/Log.h"

namespace zimbrel {
namespace {

std::vector<std::pair<std::string, ScriptBinder>>& List() {
    static std::vector<std::pair<std::string, ScriptBinder>> list;
    return list;
}

}  // namespace

void ScriptBinders::Add(std::string name, ScriptBinder binder) {
    for (auto& [n, b] : List())
        if (n == name) {
            b = std::move(binder);
            return;
        }
    List().emplace_back(std::move(name), std::move(binder));
}

void ScriptBinders::Remove(const std::string& name) {
    auto& l = List();
    for (auto it = l.begin(); it != l.end(); ++it)
        if (it->first == name) {
            l.erase(it);
            return;
        }
}

bool ScriptBinders::Has(const std::string& name) {
    for (auto& [n, b] : List())
        if (n == name) return true;
    return false;
}

void ScriptBinders::BindAll(lua_State* L) {
    // Binders may add binders; iterate over a copy.
    auto list = List();
    for (auto& [name, binder] : list) {
        if (!binder) continue;
        int top = lua_gettop(L);
        try {
            binder(L);
        } catch (const std::exception& e) {
            Log::Error("[error] script binding " + name + " failed: " + e.what());
        }
        // Drops whatever the binder left on the stack, also after a throw: one that starts at
        // height 2 and leaves 5 still hands height 2 to the next.
        lua_settop(L, top);
    }
}

std::vector<std::string> ScriptBinders::Names() {
    std::vector<std::string> out;
    for (auto& [n, b] : List()) out.push_back(n);
    return out;
}

}  // namespace zimbrel

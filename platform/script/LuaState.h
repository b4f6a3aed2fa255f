#pragma once
// One Lua 5.4 runtime: the standard libraries, LPeg and LuaSocket (its
// "socket.core" and "mime.core" modules) preloaded from the system's Lua
// modules, "struct" (packing over string.pack/string.unpack) and "pb", which
// is not available on this platform and raises a clear error when used.
//
// Every call into Lua is protected: errors are logged ("[error] lua: ...")
// and answered with false; nothing unwinds through C++.
#include <lua.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zimbrel {

class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    lua_State* L() const { return L_; }

    // Runs a chunk; false (logged) on a syntax or run-time error.
    bool DoString(std::string_view code, std::string_view chunkName = "chunk");
    // Loads a chunk and leaves the function on the stack; false (logged) on error.
    bool Load(std::string_view code, std::string_view chunkName);
    // Calls the global function `name` with no arguments; false when it is
    // missing or fails.
    bool CallGlobal(const char* name);

    // A module source: given a module name ("ui.Login"), the chunk's text and
    // its chunk name, or none. Consulted by require before the file searchers.
    using Searcher = std::function<std::optional<std::pair<std::string, std::string>>(const std::string& name)>;
    void SetSearcher(Searcher s);

    // Names of the native modules that could not be loaded (empty when all were).
    const std::string& missingModules() const { return missing_; }

private:
    void OpenModules();
    static int RunSearcher(lua_State* L);
    lua_State* L_ = nullptr;
    std::shared_ptr<bool> alive_;
    Searcher searcher_;
    std::string missing_;
};

}  // namespace zimbrel

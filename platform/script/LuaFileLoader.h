#pragma once
// The runtime's file loader: serves `require` (after the preload table) and
// the global `dofile`/`loadfile` from ReadFile. The base reads scripts from
// its search paths ("?" patterns such as "/data/Lua/?.lua") on disk; a
// derived loader serves them from elsewhere (an archive in memory) when its
// in-archive switch is on.
#include <lua.hpp>

#include <optional>
#include <string>
#include <vector>

namespace zimbrel {

class LuaFileLoader {
public:
    LuaFileLoader() = default;
    virtual ~LuaFileLoader();
    LuaFileLoader(const LuaFileLoader&) = delete;
    LuaFileLoader& operator=(const LuaFileLoader&) = delete;

    // Search patterns in order; each "?" stands for the script name.
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    void AddSearchPath(std::string pattern);
    bool beZip = false;  // scripts come from the archive, not from the search paths

    // The bytes of a script (".lua" is appended when missing); none when it
    // cannot be found, with the explanation in error.
    virtual std::optional<std::string> ReadFile(const std::string& fileName, std::string& error);
    // The explanation the runtime shows when a script cannot be found.
    virtual std::string FindFileError(const std::string& fileName);

    // Becomes the file loader of L: a require searcher right after the
    // preload one, and `dofile`/`loadfile` through ReadFile. The loader must
    // outlive L (or call Uninstall first).
    void Install(lua_State* L);
    void Uninstall();

    // Loads a script as a chunk on top of L's stack; false with the error
    // message there instead.
    bool LoadChunk(lua_State* L, const std::string& fileName);

private:
    static int Searcher(lua_State* L);
    static int DoFile(lua_State* L);
    static int LoadFile(lua_State* L);
    static LuaFileLoader* Self(lua_State* L);
    std::vector<std::string> searchPaths_;
    lua_State* L_ = nullptr;
};

}  // namespace zimbrel

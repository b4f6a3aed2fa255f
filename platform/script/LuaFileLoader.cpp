#include "platform/script/LuaFileLoader.h"

#include <exception>

#include "platform/core/FileUtil.h"

namespace zimbrel {
namespace {

// Registry key of the installed loader (a light userdata, nil once uninstalled).
const char kLoaderKey = 0;
constexpr size_t kMaxScriptBytes = size_t(16) << 20;

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void ReplaceAll(std::string& s, char what, const std::string& with) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == what) out += with;
        else out += c;
    }
    s = std::move(out);
}

bool Rooted(const std::string& name) { return !name.empty() && (name[0] == '/' || name[0] == '\\'); }

}  // namespace

LuaFileLoader::~LuaFileLoader() { Uninstall(); }

void LuaFileLoader::AddSearchPath(std::string pattern) {
    for (auto& p : searchPaths_)
        if (p == pattern) return;
    searchPaths_.push_back(std::move(pattern));
}

std::optional<std::string> LuaFileLoader::ReadFile(const std::string& fileName, std::string& error) {
    std::string name = fileName;
    if (EndsWith(name, ".lua")) name.resize(name.size() - 4);
    if (Rooted(fileName)) {
        if (auto bytes = zimbrel::ReadFile(fileName, kMaxScriptBytes)) return bytes;
    } else {
        for (const auto& pattern : searchPaths_) {
            std::string path = pattern;
            ReplaceAll(path, '?', name);
            if (auto bytes = zimbrel::ReadFile(path, kMaxScriptBytes)) return bytes;
        }
    }
    error = FindFileError(fileName);
    return std::nullopt;
}

std::string LuaFileLoader::FindFileError(const std::string& fileName) {
    if (Rooted(fileName)) return fileName;
    std::string name = fileName;
    if (EndsWith(name, ".lua")) name.resize(name.size() - 4);
    std::string text;
    for (const auto& pattern : searchPaths_) text += "\n\tno file '" + pattern + "'";
    text += "\n\tno file ./Resources/?.lua";
    ReplaceAll(text, '?', name);
    return text;
}

LuaFileLoader* LuaFileLoader::Self(lua_State* L) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kLoaderKey);
    auto* self = static_cast<LuaFileLoader*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return self;
}

void LuaFileLoader::Install(lua_State* L) {
    Uninstall();
    L_ = L;
    lua_pushlightuserdata(L, this);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kLoaderKey);

    // Our searcher goes right after the preload searcher.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    lua_Integer n = lua_Integer(lua_rawlen(L, -1));
    for (lua_Integer i = n; i >= 2; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, Searcher);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);

    lua_pushcfunction(L, DoFile);
    lua_setglobal(L, "dofile");
    lua_pushcfunction(L, LoadFile);
    lua_setglobal(L, "loadfile");
}

void LuaFileLoader::Uninstall() {
    if (!L_) return;
    lua_pushnil(L_);
    lua_rawsetp(L_, LUA_REGISTRYINDEX, &kLoaderKey);
    L_ = nullptr;
}

bool LuaFileLoader::LoadChunk(lua_State* L, const std::string& fileName) {
    bool failed = false;
    {
        std::string error;
        std::optional<std::string> bytes;
        try {
            bytes = ReadFile(fileName, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!bytes) {
            lua_pushlstring(L, error.data(), error.size());
            failed = true;
        } else {
            std::string chunk = "@" + fileName;
            if (!EndsWith(chunk, ".lua")) chunk += ".lua";
            failed = luaL_loadbufferx(L, bytes->data(), bytes->size(), chunk.c_str(), "t") != LUA_OK;
        }
    }
    return !failed;
}

// require(name): the module name with dots as folder separators.
int LuaFileLoader::Searcher(lua_State* L) {
    LuaFileLoader* self = Self(L);
    const char* raw = luaL_checkstring(L, 1);
    if (!self) {
        lua_pushstring(L, "\n\tno script loader");
        return 1;
    }
    bool found = false;
    bool loadFailed = false;
    {
        std::string name = raw;
        for (char& c : name)
            if (c == '.') c = '/';
        std::string error;
        std::optional<std::string> bytes;
        try {
            bytes = self->ReadFile(name, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (bytes) {
            found = true;
            std::string chunk = "@" + name + ".lua";
            if (luaL_loadbufferx(L, bytes->data(), bytes->size(), chunk.c_str(), "t") != LUA_OK) loadFailed = true;
            else lua_pushlstring(L, chunk.data() + 1, chunk.size() - 1);
        } else {
            std::string why = self->FindFileError(name);
            lua_pushlstring(L, why.data(), why.size());
        }
    }
    if (loadFailed) {
        return luaL_error(L, "error loading module '%s':\n\t%s", raw, lua_tostring(L, -1));
    }
    return found ? 2 : 1;
}

int LuaFileLoader::DoFile(lua_State* L) {
    LuaFileLoader* self = Self(L);
    if (!self) return luaL_error(L, "no script loader");
    {
        std::string name = luaL_checkstring(L, 1);
        lua_settop(L, 1);
        if (!self->LoadChunk(L, name)) goto fail;
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
fail:
    return lua_error(L);
}

int LuaFileLoader::LoadFile(lua_State* L) {
    LuaFileLoader* self = Self(L);
    if (!self) return luaL_error(L, "no script loader");
    bool ok = false;
    {
        std::string name = luaL_checkstring(L, 1);
        lua_settop(L, 1);
        ok = self->LoadChunk(L, name);
    }
    if (ok) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

}  // namespace zimbrel

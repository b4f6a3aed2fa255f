#include "platform/script/LuaState.h"

#include <dlfcn.h>

#include <initializer_list>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/script/LuaBind.h"

#ifndef ZIMBREL_LUA_CMOD_DIR
#define ZIMBREL_LUA_CMOD_DIR "/usr/lib/x86_64-linux-gnu/lua/5.4"
#endif

namespace zimbrel {
namespace {

// Thin "struct" module over the string packing functions.
constexpr const char* kStructModule = R"lua(
local pack, unpack, packsize = string.pack, string.unpack, string.packsize
local M = {}
function M.pack(fmt, ...) return pack(fmt, ...) end
function M.unpack(fmt, s, pos) return unpack(fmt, s, pos) end
function M.size(fmt) return packsize(fmt) end
return M
)lua";

// "pb" has no build for this platform: requiring it works, using it fails loudly.
constexpr const char* kPbModule = R"lua(
local msg = "pb (protocol buffers) is not available on this platform"
return setmetatable({}, {
  __index = function(_, k) error(msg .. " (pb." .. tostring(k) .. ")", 2) end,
  __newindex = function() error(msg, 2) end,
  __call = function() error(msg, 2) end,
})
)lua";

void* g_modules[3] = {nullptr, nullptr, nullptr};

// `load` for text chunks only: the original function with its mode forced to
// "t", so a precompiled chunk (which can break the runtime's memory safety)
// is refused like a syntax error.
int TextOnlyLoad(lua_State* L) {
    lua_settop(L, 4);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_pushliteral(L, "t");
    lua_replace(L, 4);
    lua_call(L, 4, LUA_MULTRET);
    return lua_gettop(L);
}

// Opens lib into a fresh table and leaves only the named functions of it on
// the top of the stack.
void OpenPart(lua_State* L, lua_CFunction open, std::initializer_list<const char*> keep) {
    lua_pushcfunction(L, open);
    lua_call(L, 0, 1);
    lua_createtable(L, 0, int(keep.size()));
    for (const char* name : keep) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_remove(L, -2);
}

// The libraries our scripts use, and nothing that reaches the system: no io,
// no os beyond the clock, no debug beyond tracebacks, no C library loading,
// no searchers over the file system and no precompiled chunks. Modules come
// from the preload table and the installed script loader only.
void OpenScriptLibs(lua_State* L) {
    const luaL_Reg libs[] = {
        {LUA_GNAME, luaopen_base},          {LUA_LOADLIBNAME, luaopen_package}, {LUA_COLIBNAME, luaopen_coroutine},
        {LUA_TABLIBNAME, luaopen_table},    {LUA_STRLIBNAME, luaopen_string},   {LUA_MATHLIBNAME, luaopen_math},
        {LUA_UTF8LIBNAME, luaopen_utf8},
    };
    for (const auto& lib : libs) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    lua_getglobal(L, "package");
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    OpenPart(L, luaopen_os, {"time", "clock", "date", "difftime"});
    lua_pushvalue(L, -1);
    lua_setglobal(L, LUA_OSLIBNAME);
    lua_setfield(L, -2, LUA_OSLIBNAME);
    OpenPart(L, luaopen_debug, {"traceback"});
    lua_pushvalue(L, -1);
    lua_setglobal(L, LUA_DBLIBNAME);
    lua_setfield(L, -2, LUA_DBLIBNAME);
    lua_pop(L, 1);  // loaded table

    // package: no loadlib, no path searches; keep the preload searcher only.
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_getfield(L, -1, "searchers");
    for (lua_Integer i = lua_Integer(lua_rawlen(L, -1)); i >= 2; --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pop(L, 2);  // searchers, package

    lua_getglobal(L, LUA_STRLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    lua_pop(L, 1);

    // dofile/loadfile read the file system: the script loader puts its own in.
    for (const char* name : {"dofile", "loadfile"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_getglobal(L, "load");
    lua_pushcclosure(L, TextOnlyLoad, 1);
    lua_setglobal(L, "load");
}

lua_CFunction NativeOpen(int slot, const std::string& file, const char* symbol) {
    if (!g_modules[slot]) g_modules[slot] = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!g_modules[slot]) return nullptr;
    return reinterpret_cast<lua_CFunction>(::dlsym(g_modules[slot], symbol));
}

}  // namespace

LuaState::LuaState() {
    L_ = luaL_newstate();
    alive_ = std::make_shared<bool>(true);
    lua::SetAliveToken(L_, alive_);
    OpenScriptLibs(L_);
    OpenModules();
}

LuaState::~LuaState() {
    *alive_ = false;
    lua::SetAliveToken(L_, nullptr);
    lua_close(L_);
}

void LuaState::OpenModules() {
    const std::string dir = Settings::TrustedPath("script.cmod_dir", ZIMBREL_LUA_CMOD_DIR);
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "preload");
    struct Native {
        const char* module;
        const char* file;
        const char* symbol;
    };
    const Native natives[] = {
        {"lpeg", "/lpeg.so", "luaopen_lpeg"},
        {"socket.core", "/socket/core.so", "luaopen_socket_core"},
        {"mime.core", "/mime/core.so", "luaopen_mime_core"},
    };
    for (int i = 0; i < 3; ++i) {
        lua_CFunction open = NativeOpen(i, dir + natives[i].file, natives[i].symbol);
        if (!open) {
            if (!missing_.empty()) missing_ += ", ";
            missing_ += natives[i].module;
            Log::Warning(std::string("[error] lua module ") + natives[i].module + " not found in " + dir);
            continue;
        }
        lua_pushcfunction(L_, open);
        lua_setfield(L_, -2, natives[i].module);
    }
    for (auto [name, code] : {std::pair{"struct", kStructModule}, std::pair{"pb", kPbModule}}) {
        if (luaL_loadbufferx(L_, code, std::char_traits<char>::length(code), name, "t") == LUA_OK)
            lua_setfield(L_, -2, name);
        else
            lua_pop(L_, 1);
    }
    lua_pop(L_, 2);
}

bool LuaState::Load(std::string_view code, std::string_view chunkName) {
    std::string name = "@" + std::string(chunkName);
    if (luaL_loadbufferx(L_, code.data(), code.size(), name.c_str(), "t") != LUA_OK) {
        Log::Error("[error] lua: " + std::string(lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "load failed"));
        lua_pop(L_, 1);
        return false;
    }
    return true;
}

bool LuaState::DoString(std::string_view code, std::string_view chunkName) {
    if (!Load(code, chunkName)) return false;
    return lua::PCall(L_, 0, 0, chunkName);
}

bool LuaState::CallGlobal(const char* name) {
    lua_getglobal(L_, name);
    if (!lua_isfunction(L_, -1)) {
        lua_pop(L_, 1);
        Log::Error(std::string("[error] lua: no function ") + name);
        return false;
    }
    return lua::PCall(L_, 0, 0, name);
}

int LuaState::RunSearcher(lua_State* L) {
    auto* self = static_cast<LuaState*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* name = luaL_checkstring(L, 1);
    bool found = false;
    bool loadFailed = false;
    {
        std::string error;
        try {
            if (self->searcher_) {
                if (auto hit = self->searcher_(name)) {
                    found = true;
                    std::string chunk = "@" + hit->second;
                    if (luaL_loadbufferx(L, hit->first.data(), hit->first.size(), chunk.c_str(), "t") != LUA_OK) {
                        loadFailed = true;  // message is on the stack
                    } else {
                        lua_pushlstring(L, hit->second.data(), hit->second.size());
                    }
                }
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!error.empty()) {
            lua_pushlstring(L, error.data(), error.size());
            loadFailed = true;
            found = true;
        }
    }
    if (loadFailed) return lua_error(L);
    if (!found) {
        lua_pushfstring(L, "\n\tno module '%s' in the script archive", name);
        return 1;
    }
    return 2;
}

void LuaState::SetSearcher(Searcher s) {
    bool first = !searcher_;
    searcher_ = std::move(s);
    if (!first) return;
    // Insert ours right after the preload searcher.
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "searchers");
    lua_Integer n = lua_Integer(lua_rawlen(L_, -1));
    for (lua_Integer i = n; i >= 2; --i) {
        lua_rawgeti(L_, -1, i);
        lua_rawseti(L_, -2, i + 1);
    }
    lua_pushlightuserdata(L_, this);
    lua_pushcclosure(L_, RunSearcher, 1);
    lua_rawseti(L_, -2, 2);
    lua_pop(L_, 2);
}

}  // namespace zimbrel

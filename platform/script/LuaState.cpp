#include "platform/script/LuaState.h"

#include <dlfcn.h>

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
    luaL_openlibs(L_);
    OpenModules();
}

LuaState::~LuaState() {
    *alive_ = false;
    lua::SetAliveToken(L_, nullptr);
    lua_close(L_);
}

void LuaState::OpenModules() {
    const std::string dir = Settings::String("script.cmod_dir", ZIMBREL_LUA_CMOD_DIR);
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
        if (luaL_loadbuffer(L_, code, std::char_traits<char>::length(code), name) == LUA_OK)
            lua_setfield(L_, -2, name);
        else
            lua_pop(L_, 1);
    }
    lua_pop(L_, 2);
}

bool LuaState::Load(std::string_view code, std::string_view chunkName) {
    std::string name = "@" + std::string(chunkName);
    if (luaL_loadbuffer(L_, code.data(), code.size(), name.c_str()) != LUA_OK) {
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
                    if (luaL_loadbuffer(L, hit->first.data(), hit->first.size(), chunk.c_str()) != LUA_OK) {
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

#include "shell/root/LuaManager.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/script/LuaBind.h"
#include "shell/root/LuaConst.h"
#include "shell/root/LuaCoroutine.h"
#include "shell/root/LuaLooper.h"
#include "shell/root/LuaZipUtil.h"
#include "platform/core/Paths.h"
#include "platform/script/ScriptBinders.h"
#include "shell/root/Zimbrel.h"

#ifndef ZIMBREL_SCRIPT_ARCHIVE_PASSWORD
#define ZIMBREL_SCRIPT_ARCHIVE_PASSWORD ""
#endif

namespace zimbrel {
namespace {

// Managers are process-wide and outlive the runtime: borrowed handles. The
// handle takes the class's methods once the class is bound.
template <class T>
void PushManager(lua_State* L, T* p) {
    if (!p) {
        lua_pushnil(L);
        return;
    }
    lua::Handle h;
    h.type = &lua::TypeOf<T>();
    h.raw = p;
    h.kind = lua::Handle::Borrowed;
    lua::PushHandle(L, std::move(h));
}

}  // namespace

LuaManager::LuaManager(GameObject* root, const LuaManagers& managers) : root_(root), managers_(managers) { Run(); }

LuaManager::LuaManager(Zimbrel& root)
    : root_(root.gameObject()),
      managers_{root.modulemanager, root.scenemanager,   root.resourcemanager, root.audiomanager,
                root.promptmanager, root.uinodemanager, root.pluginmanager} {
    Run();
}

LuaManager::~LuaManager() {
    if (auto* l = loop.get()) l->Detach();
    if (tasks_) tasks_->Clear();
    if (loader_) loader_->Uninstall();
    luaState.reset();
    if (ownLooperObject_) GameObject::Destroy(ownLooperObject_.get());
    if (Instance == this) Instance = nullptr;
}

zimbrel::LuaState* LuaManager::GetMainState() { return Instance ? Instance->luaState.get() : nullptr; }

std::string LuaManager::ArchivePassword() {
    return Settings::String(LuaConst::passwordSetting, ZIMBREL_SCRIPT_ARCHIVE_PASSWORD);
}

std::string LuaManager::BuiltArchivePath() {
    return Paths::Built().empty() ? std::string() : (Paths::Built() / "ldata").string();
}

void LuaManager::Run() {
    Instance = this;
    if (!InitLoader()) {
        Log::Error("[error] script hand-off stopped: the script archive could not be read");
        return;
    }
    luaState = std::make_unique<zimbrel::LuaState>();
    loader_->AddSearchPath(LuaConst::luaSearchPath());
    loader_->Install(luaState->L());
    OpenLibs();
    lua_settop(luaState->L(), 0);
    Bind();
    if (!LoadLuaFiles()) Log::Error("[error] script hand-off stopped: Main did not complete");
}

bool LuaManager::InitLoader() {
    loader_ = std::make_unique<LuaZipUtil>();
    return loader_->LoadArchive(LuaConst::archivePath(), ArchivePassword());
}

void LuaManager::OpenLibs() {
    lua_State* L = luaState->L();
    // LPeg, struct and pb are opened as modules; LuaSocket's "socket.core"
    // and "mime.core" stay in the preload table for scripts that require them.
    for (const char* name : {"pb", "struct", "lpeg"}) {
        lua_getglobal(L, "require");
        lua_pushstring(L, name);
        if (lua::PCall(L, 1, 1, std::string("open ") + name)) {
            lua_setglobal(L, name);
        }
    }
    if (!LuaConst::openLuaSocket) {
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "preload");
        for (const char* name : {"socket.core", "mime.core"}) {
            lua_pushnil(L);
            lua_setfield(L, -2, name);
        }
        lua_pop(L, 2);
    }
}

void LuaManager::Bind() {
    lua_State* L = luaState->L();
    tasks_ = std::make_unique<LuaCoroutine>(L);
    ScriptBinders::BindAll(L);
    lua_settop(L, 0);
}

bool LuaManager::LoadLuaFiles() { return OnLoadFinished(); }

bool LuaManager::OnLoadFinished() {
    StartLooper();
    return StartMain();
}

void LuaManager::StartLooper() {
    GameObject* host = root_;
    if (!host) {
        ownLooperObject_ = GameObject::Create("LuaLooper");
        ownLooperObject_->dontDestroyOnLoad = true;
        host = ownLooperObject_.get();
    }
    auto* looper = host->AddComponent<LuaLooper>();
    looper->SetState(luaState->L(), tasks_.get());
    loop.Reset(looper);
}

bool LuaManager::StartMain() {
    lua_State* L = luaState->L();
    if (!loader_->LoadChunk(L, "Main.lua")) {
        const char* m = lua_tostring(L, -1);
        Log::Error(std::string("[error] lua: Main.lua: ") + (m ? m : "cannot be loaded"));
        lua_settop(L, 0);
        return false;
    }
    if (!lua::PCall(L, 0, 0, "Main.lua")) return false;
    return CallMain();
}

bool LuaManager::CallMain() {
    lua_State* L = luaState->L();
    lua_getglobal(L, "Main");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        Log::Error("[error] lua: Main.lua defines no function Main");
        return false;
    }
    PushManager(L, managers_.modulemanager);
    PushManager(L, managers_.scenemanager);
    PushManager(L, managers_.resourcemanager);
    PushManager(L, managers_.audiomanager);
    PushManager(L, managers_.promptmanager);
    PushManager(L, managers_.uinodemanager);
    PushManager(L, managers_.pluginmanager);
    started_ = lua::PCall(L, 7, 0, "Main");
    return started_;
}

}  // namespace zimbrel

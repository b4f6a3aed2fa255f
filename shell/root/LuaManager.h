#pragma once
// The script hand-off. Construction reads every ".lua" entry of the script
// archive "<persistent>/ldata" (password from the setting
// "script.archive_password") into memory, opens the Lua runtime with its
// libraries, registers the script-callable classes (ScriptBinders), attaches
// the per-frame looper to the root object, runs "Main.lua" and calls the
// script global `Main` with the seven managers in this order: module
// manager, scene jumper, resource manager, audio manager, prompt manager, UI
// node manager, plug-in manager. It returns when `Main` has returned.
//
// Any failure (missing archive, wrong password, a damaged archive, two
// entries with one path, an error in "Main.lua" or `Main`) is logged and
// stops the hand-off; started() then answers false.
#include <memory>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/script/LuaState.h"
#include "shell/root/LuaLooper.h"

namespace zimbrel {

class ModuleManager;
class SceneJumpManager;
class ResourceManager;
class AudioManager;
class PromptManager;
class UINodeManager;
class PluginManager;
class Zimbrel;
class LuaZipUtil;
class LuaLooper;
class LuaCoroutine;

// The seven managers handed to `Main`, in its argument order; any may be null.
struct LuaManagers {
    ModuleManager* modulemanager = nullptr;
    SceneJumpManager* scenemanager = nullptr;
    ResourceManager* resourcemanager = nullptr;
    AudioManager* audiomanager = nullptr;
    PromptManager* promptmanager = nullptr;
    UINodeManager* uinodemanager = nullptr;
    PluginManager* pluginmanager = nullptr;
};

class LuaManager {
public:
    // root: the object that carries the looper (a kept object "LuaLooper" is
    // made when null).
    LuaManager(GameObject* root, const LuaManagers& managers);
    // The root component's object and manager fields.
    explicit LuaManager(Zimbrel& root);
    // Teardown: stops the looper, disposes of the runtime, clears Instance.
    virtual ~LuaManager();
    LuaManager(const LuaManager&) = delete;
    LuaManager& operator=(const LuaManager&) = delete;

    static inline LuaManager* Instance = nullptr;
    // Instance's runtime (null without one).
    static zimbrel::LuaState* GetMainState();

    std::unique_ptr<zimbrel::LuaState> luaState;
    Weak<LuaLooper> loop;

    zimbrel::LuaState* LuaState() const { return luaState.get(); }
    LuaLooper* GetLooper() const { return loop.get(); }
    LuaZipUtil* loader() const { return loader_.get(); }
    LuaCoroutine* tasks() const { return tasks_.get(); }
    // True once `Main` has returned without an error.
    bool started() const { return started_; }

    // The archive password: the setting, else the build's value.
    static std::string ArchivePassword();
    // The archive built from package/scripts at build time.
    static std::string BuiltArchivePath();

protected:
    virtual bool StartMain();
    virtual bool InitLoader();
    virtual bool LoadLuaFiles();
    virtual void OpenLibs();
    virtual bool CallMain();
    virtual void Bind();
    virtual bool OnLoadFinished();

private:
    void Run();
    void StartLooper();
    GameObject* root_;
    LuaManagers managers_;
    std::unique_ptr<LuaZipUtil> loader_;
    std::unique_ptr<LuaCoroutine> tasks_;
    std::shared_ptr<GameObject> ownLooperObject_;
    bool started_ = false;
};

}  // namespace zimbrel

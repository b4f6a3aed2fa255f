#pragma once
// The root component of the app: holds the build flags and the managers.
// Any code may read the flags through this header without including the
// other subsystems; the managers are only declared here.
#include "platform/scene/Component.h"

namespace zimbrel {

class ModuleManager;
class ResourceManager;
class UINodeManager;
class PromptManager;
class AudioManager;
class PluginManager;
class SceneJumpManager;
class LuaManager;

class Zimbrel : public Component {
public:
    // The one root (null until it is attached).
    static inline Zimbrel* GETINSTANCE = nullptr;

    static inline bool ISPUBLISH = true;
    static inline bool ISNEWEST = true;
    static inline bool ISFOREIGN = false;
    static inline bool IN_EDITOR = true;
    static inline bool ON_IPHONE = true;
    static inline bool ON_ANDROID = false;

    bool isInit = false;
    // Set by the start-up, which owns them for the life of the process.
    ModuleManager* modulemanager = nullptr;
    SceneJumpManager* scenemanager = nullptr;
    ResourceManager* resourcemanager = nullptr;
    AudioManager* audiomanager = nullptr;
    PromptManager* promptmanager = nullptr;
    UINodeManager* uinodemanager = nullptr;
    PluginManager* pluginmanager = nullptr;
    LuaManager* luamanaager = nullptr;

    void OnDestroy() override;
};

}  // namespace zimbrel

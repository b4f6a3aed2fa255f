#include "shell/root/SceneJumpManager.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace zimbrel {

void SceneJumpManager::Start() { EnterScene(ESceneType::Start); }

bool SceneJumpManager::JumpScene(ESceneType type) {
    // Only the four scenes exist; any other value (a script's stray number)
    // would load nothing and leave the jumper waiting on a scene that never
    // comes.
    int index = static_cast<int>(type);
    if (index < static_cast<int>(ESceneType::Start) || index > static_cast<int>(ESceneType::Game)) {
        Log::Error("[error] no such Scene: " + std::to_string(index));
        return false;
    }
    if (type == CurrentScene) {
        Log::Error("[error] can't jump to same Scene");
        return false;
    }
    TojumpScene = type;
    return true;
}

void SceneJumpManager::OnLateUpdate() {
    if (!SceneJumped && TojumpScene != CurrentScene) {
        Engine::Get().LoadScene(static_cast<int>(TojumpScene));
        SceneJumped = true;
    }
}

void SceneJumpManager::OnUpdate() {
    if (SceneJumped && TojumpScene != CurrentScene) {
        EnterScene(TojumpScene);
        SceneJumped = false;
    }
}

void SceneJumpManager::EnterScene(ESceneType scene) {
    ESceneType previous = CurrentScene;
    CurrentScene = scene;
    if (scene == ESceneType::Start) {
        JumpScene(ESceneType::Loading);
    } else if (scene == ESceneType::Loading && previous == ESceneType::Start) {
        if (onEnterLoadingFromStart) onEnterLoadingFromStart();
    }
}

}  // namespace zimbrel

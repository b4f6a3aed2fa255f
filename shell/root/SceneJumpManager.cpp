#include "shell/root/SceneJumpManager.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace zimbrel {

void SceneJumpManager::Start() { EnterScene(ESceneType::Start); }

bool SceneJumpManager::JumpScene(ESceneType type) {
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

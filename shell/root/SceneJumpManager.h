#pragma once
// Moves between the app's four scenes on behalf of the scripts: a jump is
// asked for, loaded at the next late step and entered at the step after.
#include <functional>

namespace zimbrel {

// Each value is also the engine's build index of that scene.
enum class ESceneType { Start = 0, Loading = 1, Main = 2, Game = 3 };

class SceneJumpManager {
public:
    ESceneType CurrentScene = ESceneType::Start;
    ESceneType TojumpScene = ESceneType::Start;
    bool SceneJumped = false;

    // Run when the loading scene is entered from the boot scene (the root's
    // loading-scene entry).
    std::function<void()> onEnterLoadingFromStart;

    // Enters the boot scene, which asks for the loading scene.
    void Start();
    bool JumpScene(ESceneType type);
    bool JumpScene(int type) { return JumpScene(static_cast<ESceneType>(type)); }
    void OnUpdate();
    void OnLateUpdate();

private:
    void EnterScene(ESceneType scene);
};

}  // namespace zimbrel

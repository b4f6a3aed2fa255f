/*
 * Lets scripts request a scene jump, read and set the current and target scene, and drive the
 * manager's start and update steps.
 */
#include "platform/script/LuaBind.h"
#include "shell/root/SceneJumpManager.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindSceneJumpManager(lua_State* L) {
    // JumpScene takes an int, so ESceneType.Game and a plain 3 are the same request.
    lua::LuaEnum(L, "ESceneType", {{"Start", 0}, {"Loading", 1}, {"Main", 2}, {"Game", 3}});
    lua::LuaClass<SceneJumpManager>(L, "SceneJumpManager")
        .Borrowed()
        .Property("CurrentScene", &SceneJumpManager::CurrentScene)
        .Property("TojumpScene", &SceneJumpManager::TojumpScene)
        .Property("SceneJumped", &SceneJumpManager::SceneJumped)
        .Method("Start", &SceneJumpManager::Start)
        // ESceneType values and plain integers alike.
        .Method("JumpScene", Fn([](SceneJumpManager* s, int type) { return s->JumpScene(type); }))
        .Method("OnUpdate", &SceneJumpManager::OnUpdate)
        .Method("OnLateUpdate", &SceneJumpManager::OnLateUpdate);
}

}  // namespace zimbrel

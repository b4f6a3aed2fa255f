#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {

// The UI parents are offered as their objects until transforms are bound.
void BindUINodeManager(lua_State* L) {
    lua::LuaClass<UINodeManager>(L, "UINodeManager")
        .StaticProperty<std::string>("UIRootTag", Fn([] { return std::string(UINodeManager::UIRootTag); }), nullptr)
        .ReadOnly<GameObject*>("StaticUIParent", Fn([](UINodeManager* m) {
                                   Transform* t = m->StaticUIParent();
                                   return t ? t->gameObject() : nullptr;
                               }))
        .ReadOnly<GameObject*>("UIParent", Fn([](UINodeManager* m) {
                                   Transform* t = m->UIParent();
                                   return t ? t->gameObject() : nullptr;
                               }))
        .ReadOnly<bool>("UIMaskState", Fn([](UINodeManager* m) { return m->UIMaskState(); }))
        .Method("OnUpdate", &UINodeManager::OnUpdate)
        .Method("SetTouchState", &UINodeManager::SetTouchState)
        .Method("DisableTouch", &UINodeManager::DisableTouch)
        .Static("Get", &UINodeManager::Get);
}

}  // namespace zimbrel

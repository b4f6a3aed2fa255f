/*
 * Registers engine objects for scripts: name and tag, active state, place in the hierarchy, lookup
 * by name and destruction. The active state and parent are read-only properties, so changes to
 * them go through SetActive and SetParent.
 */
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

// Engine objects, referenced weakly: a destroyed object raises an error when used.
void BindGameObject(lua_State* L) {
    // BindComponent registers members under the same class name as well, namely transform and the
    // component lookups, so a change to what scripts see on an object may belong in either place.
    lua::LuaClass<GameObject>(L, "GameObject")
        .Property<std::string>("name", Fn([](GameObject* g) { return g->name; }),
                               Fn([](GameObject* g, std::string v) { g->name = std::move(v); }))
        .Property<std::string>("tag", Fn([](GameObject* g) { return g->tag; }),
                               Fn([](GameObject* g, std::string v) { g->tag = std::move(v); }))
        .ReadOnly<bool>("activeSelf", Fn([](GameObject* g) { return g->activeSelf(); }))
        .ReadOnly<bool>("activeInHierarchy", Fn([](GameObject* g) { return g->activeInHierarchy(); }))
        .ReadOnly<GameObject*>("parent", Fn([](GameObject* g) { return g->parent(); }))
        .Method("SetActive", Fn([](GameObject* g, bool a) { g->SetActive(a); }))
        .Method("SetParent", Fn([](GameObject* g, GameObject* p) { g->SetParent(p); }))
        .Static("Find", Fn([](std::string name) { return Engine::Get().Find(name); }))
        .Static("Destroy", Fn([](GameObject* g) {
            // A null object is skipped, so Destroy can be called without testing the argument
            // first.
            if (g) GameObject::Destroy(g);
        }));
}

}  // namespace zimbrel

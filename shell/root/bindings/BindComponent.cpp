#include "platform/scene/Component.h"
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/BindSupport.h"
#include "shell/ui/RefDic.h"

namespace zimbrel {

namespace {
// IsNull(v): true for nil and for a handle whose object is gone (destroyed
// objects and components, killed tweens), so scripts can test before use.
int IsNull(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua::Handle* h = lua::ToHandle(L, 1);
    lua_pushboolean(L, h && !h->Get());
    return 1;
}
}  // namespace

// The base of every component, and the component lookups of objects.
void BindComponent(lua_State* L) {
    lua::LuaClass<Component>(L, "Component")
        .ReadOnly<GameObject*>("gameObject", Fn([](Component* c) { return c->gameObject(); }))
        .ReadOnly<Transform*>("transform", Fn([](Component* c) { return &c->transform(); }))
        .Property<bool>("enabled", Fn([](Component* c) { return c->enabled(); }),
                        Fn([](Component* c, bool e) { c->SetEnabled(e); }))
        .ReadOnly<bool>("isActiveAndEnabled", Fn([](Component* c) { return c->isActiveAndEnabled(); }));
    // By kind name ("UILabel", "UIButton", ...); the component arrives as its own class.
    lua::LuaClass<GameObject>(L, "GameObject")
        .ReadOnly<Transform*>("transform", Fn([](GameObject* g) { return &g->transform(); }))
        .Method("GetComponent", Fn([](GameObject* g, std::string kind) -> Component* {
                    auto found = UITypeRegistry::Find(kind, *g);
                    return found.empty() ? nullptr : found.front();
                }))
        .Method("GetComponents", Fn([](GameObject* g, std::string kind) { return UITypeRegistry::Find(kind, *g); }));
    lua_pushcfunction(L, IsNull);
    lua_setglobal(L, "IsNull");
}

}  // namespace zimbrel

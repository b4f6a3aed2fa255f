/*
 * Lets scripts fetch a screen's labels, textures, sprites, buttons and nodes by name from a
 * RefDicObj, and clear the dictionary or build it from the children.
 */
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "shell/ui/RefDic.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "shell/ui/UINode.h"

namespace zimbrel {

void BindRefDicObj(lua_State* L) {
    // Each getter passes on what the C++ lookup returns, with no check added here for a name that
    // isn't found. Component is registered as the base, and gameObject is read through a lambda
    // because in C++ it is a function, not a data member.
    lua::LuaClass<RefDicObj>(L, "RefDicObj")
        .Base<Component>()
        .ReadOnly<GameObject*>("gameObject", Fn([](RefDicObj* r) { return r->gameObject(); }))
        .Method("GetUILabel", Fn([](RefDicObj* r, std::string name) { return r->GetUILabel(name); }))
        .Method("GetUITex", Fn([](RefDicObj* r, std::string name) { return r->GetUITex(name); }))
        .Method("GetUISprite", Fn([](RefDicObj* r, std::string name) { return r->GetUISprite(name); }))
        .Method("GetUIBasicSprite", Fn([](RefDicObj* r, std::string name) { return r->GetUIBasicSprite(name); }))
        .Method("GetUIButton", Fn([](RefDicObj* r, std::string name) { return r->GetUIButton(name); }))
        .Method("GetUINode", Fn([](RefDicObj* r, std::string name) { return r->GetUINode(name); }))
        .Method("GetUIRefdic", Fn([](RefDicObj* r, std::string name) { return r->GetUIRefdic(name); }))
        .Method("Clear", &RefDicObj::Clear)
        .Method("BuildFromChildren", &RefDicObj::BuildFromChildren);
}

}  // namespace zimbrel

/*
 * Gives Lua the common base of the screens: look-ups of named interface elements, click handlers,
 * activation and unloading, and the loading of assets. The two derived bases are registered after
 * it and take their members from it.
 */
#include "platform/script/LuaBind.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "shell/modules/UIBase.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

// The screen bases; UIBaseModule and UIBaseWindow add nothing of their own.
void BindUIBase(lua_State* L) {
    // The look-ups go through lambdas that take the name as their own std::string, so the text
    // stays valid until the call returns. gameObject can be read but not assigned.
    lua::LuaClass<UIBase>(L, "UIBase")
        .Base<Component>()
        .ReadOnly<GameObject*>("gameObject", Fn([](UIBase* b) { return b->gameObject(); }))
        .Method("GetModuleID", &UIBase::GetModuleID)
        .Method("GetUILabel", Fn([](UIBase* b, std::string name) { return b->GetUILabel(name); }))
        .Method("GetUITex", Fn([](UIBase* b, std::string name) { return b->GetUITex(name); }))
        .Method("GetUISprite", Fn([](UIBase* b, std::string name) { return b->GetUISprite(name); }))
        .Method("GetUIBasicSprite", Fn([](UIBase* b, std::string name) { return b->GetUIBasicSprite(name); }))
        .Method("GetUIButton", Fn([](UIBase* b, std::string name) { return b->GetUIButton(name); }))
        .Method("GetUINode", Fn([](UIBase* b, std::string name) { return b->GetUINode(name); }))
        .Method("GetUIRefdic", Fn([](UIBase* b, std::string name) { return b->GetUIRefdic(name); }))
        // screen:AddClick("BtnBack", "OnClickBack", fn): the screen's click
        // handler of that name, added once however often the screen loads.
        .Method("AddClick", Fn([](UIBase* b, std::string button, std::string name, std::function<void()> fn) {
                    // The script function is moved into the screen as its last use here, and
                    // whatever AddClick returns goes back to the script.
                    return b->AddClick(button, name, std::move(fn));
                }))
        .Method("SetModuleActive", &UIBase::SetModuleActive)
        .Method("Unload", &UIBase::Unload)
        .Method("LoadAssets", &UIBase::LoadAssets)
        .Method("UnLoadAssets", &UIBase::UnLoadAssets)
        .Method("DidfinishTransition", &UIBase::DidfinishTransition)
        .Method("heldTextureCount", &UIBase::heldTextureCount);
    // Although they add no members, both types are registered so that objects of these classes
    // have a Lua type of their own, with UIBase as its base.
    lua::LuaClass<UIBaseModule>(L, "UIBaseModule").Base<UIBase>();
    lua::LuaClass<UIBaseWindow>(L, "UIBaseWindow").Base<UIBase>();
}

}  // namespace zimbrel

/*
 * Turns an input record into a live screen: the template name comes from the configuration or, for
 * script screens, from LuaModuleTypes, and CreateModule loads, copies and checks the template.
 * Each failure ends in a null screen, which callers must expect. The two parent lookups at the end
 * also give null while the root or its node manager is absent.
 */
#include "shell/modules/UIData.h"

#include "platform/scene/GameObject.h"
#include "shell/config/Config.h"
#include "shell/core/Tool.h"
#include "shell/modules/UIBase.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {

UIData::Text UIData::GetModuleName() const { return Config::Instance()->GetModuleName(moduleID()); }

UIBase* UIData::CreateModule(const Text& moduleName, Transform* parent, bool active) {
    if (!moduleName || moduleName->empty()) {
        Log::Error("[error] no template name for module " + std::to_string(moduleID()));
        return nullptr;
    }
    // Without an installed loader this takes the same path as a template that cannot be loaded.
    GameObject* tpl = templateLoader ? templateLoader(*moduleName) : nullptr;
    if (!tpl) {
        Log::Error("[error] cannot load the screen template " + *moduleName);
        return nullptr;
    }
    GameObject* copy = Tool::InitPrefab(tpl, parent ? parent->gameObject() : nullptr, active);
    if (!copy) return nullptr;
    UIBase* screen = copy->GetComponent<UIBase>();
    if (!screen) {
        Log::Error("[error] the template " + *moduleName + " carries no screen of module " +
                   std::to_string(moduleID()));
        // The copy already sits under the parent, so it is removed here; otherwise an object no
        // one refers to would remain in the scene.
        GameObject::Destroy(copy);
        return nullptr;
    }
    return screen;
}

UIBase* UIDataLua::CreateInstance() {
    auto it = LuaModuleTypes.find(templateId);
    Text name = it == LuaModuleTypes.end() ? Text() : Text(it->second);
    // Created inactive, so that ModuleID and the script's hooks can be set before LoadModule
    // activates it. An id missing from LuaModuleTypes gives an empty name, which CreateModule logs
    // and refuses.
    UIBase* screen = CreateModule(name, ScreenParent(), false);
    if (!screen) return nullptr;
    if (auto* lua = dynamic_cast<UIBaseModuleLua*>(screen)) lua->ModuleID = templateId;
    // The record must be owned by a shared_ptr, as the factory's are; otherwise the lock gives
    // null and the script receives no record.
    if (LuaModuleInit) LuaModuleInit(std::static_pointer_cast<UIDataLua>(weak_from_this().lock()), screen);
    else Log::Error("[error] UIDataLua LuaModuleInit Not Set");
    return screen;
}

Transform* ScreenParent() {
    auto* root = Zimbrel::GETINSTANCE;
    return root && root->uinodemanager ? root->uinodemanager->UIParent() : nullptr;
}

Transform* StaticScreenParent() {
    auto* root = Zimbrel::GETINSTANCE;
    return root && root->uinodemanager ? root->uinodemanager->StaticUIParent() : nullptr;
}

}  // namespace zimbrel

/*
 * Registers the endless list component with Lua: its layout fields, the item update hook, and the
 * methods that manage children and scroll position.
 */
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "shell/ui/UIEndlessList.h"

namespace zimbrel {

// The endless list the script screens place in their templates.
void BindUIEndlessList(lua_State* L) {
    // ItemNum looks like a field to scripts, but assigning it calls SetItemNum, so the list itself
    // handles the new count; for example list.ItemNum = 20 calls SetItemNum(20). mChildrenCount
    // also reads like a field and calls a function, and it has no setter. The layout values above
    // them are bound straight to their fields, so assigning one runs no list code.
    lua::LuaClass<UIEndlessList>(L, "UIEndlessList")
        .Base<Component>()
        .Property("Column", &UIEndlessList::Column)
        .Property("ItemHeight", &UIEndlessList::ItemHeight)
        .Property("ItemSize", &UIEndlessList::ItemSize)
        .Property("SpringStrength", &UIEndlessList::SpringStrength)
        .Property("onUpdateItem", &UIEndlessList::onUpdateItem)
        .Property<int>("ItemNum", Fn([](UIEndlessList* l) { return l->ItemNum(); }),
                       Fn([](UIEndlessList* l, int n) { l->SetItemNum(n); }))
        .ReadOnly<int>("mChildrenCount", Fn([](UIEndlessList* l) { return l->mChildrenCount(); }))
        .Method("AddChild", &UIEndlessList::AddChild)
        .Method("RemoveChild", &UIEndlessList::RemoveChild)
        .Method("GetChild", &UIEndlessList::GetChild)
        .Method("ClearChild", &UIEndlessList::ClearChild)
        .Method("ReleaseChild", &UIEndlessList::ReleaseChild)
        .Method("Reposition", &UIEndlessList::Reposition)
        .Method("ResetPosition", &UIEndlessList::ResetPosition)
        .Method("WrapContent", &UIEndlessList::WrapContent)
        .Method("CenterOn", &UIEndlessList::CenterOn)
        .Method("ConstrainWithinPanel", &UIEndlessList::ConstrainWithinPanel)
        .Method("ForceUpdateAll", &UIEndlessList::ForceUpdateAll);
}

}  // namespace zimbrel

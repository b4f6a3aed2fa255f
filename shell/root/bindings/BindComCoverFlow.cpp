/*
 * Registers the carousel as a script class on top of Component, with its settings, its two update
 * callbacks and its list operations. The settings are bound by member pointer, so writing recycle
 * from a script stores the field directly, while SetRecycle runs the carousel's own method.
 */
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/BindSupport.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "shell/ui/ComCoverFlow.h"

namespace zimbrel {

// The carousel the script screens place in their templates.
void BindComCoverFlow(lua_State* L) {
    using bind::Value;
    // OnMove needs a lambda because a script's vector is held by shared_ptr while the carousel is
    // handed the vector itself; Value does the unwrapping.
    lua::LuaClass<ComCoverFlow>(L, "ComCoverFlow")
        .Base<Component>()
        .Property("itemSpacing", &ComCoverFlow::itemSpacing)
        .Property("springStrength", &ComCoverFlow::springStrength)
        .Property("recycle", &ComCoverFlow::recycle)
        .Property("onUpdateItem", &ComCoverFlow::onUpdateItem)
        .Property("onUpdateCenter", &ComCoverFlow::onUpdateCenter)
        .Method("OnMove", Fn([](ComCoverFlow* c, std::shared_ptr<Vec2> d) { c->OnMove(Value(d, "delta")); }))
        .Method("SetMaxCount", &ComCoverFlow::SetMaxCount)
        .Method("SetRecycle", &ComCoverFlow::SetRecycle)
        .Method("AddChild", &ComCoverFlow::AddChild)
        .Method("GetChild", &ComCoverFlow::GetChild)
        .Method("ClearChild", &ComCoverFlow::ClearChild)
        .Method("RebuildList", &ComCoverFlow::RebuildList);
}

}  // namespace zimbrel

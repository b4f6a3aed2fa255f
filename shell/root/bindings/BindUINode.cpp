/*
 * Registers UINode with Lua as a component that adds only a read-only gameObject.
 */
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "shell/ui/UINode.h"

namespace zimbrel {

void BindUINode(lua_State* L) {
    lua::LuaClass<UINode>(L, "UINode")
        .Base<Component>()
        .ReadOnly<GameObject*>("gameObject", Fn([](UINode* n) { return n->gameObject(); }));
}

}  // namespace zimbrel

#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "shell/ui/RefDic.h"
#include "shell/ui/UINode.h"

namespace zimbrel {

// The widget getters (labels, textures, sprites, buttons) come with the UI
// toolkit's bindings.
void BindRefDicObj(lua_State* L) {
    lua::LuaClass<RefDicObj>(L, "RefDicObj")
        .ReadOnly<GameObject*>("gameObject", Fn([](RefDicObj* r) { return r->gameObject(); }))
        .Method("GetUINode", Fn([](RefDicObj* r, std::string name) { return r->GetUINode(name); }))
        .Method("GetUIRefdic", Fn([](RefDicObj* r, std::string name) { return r->GetUIRefdic(name); }))
        .Method("Clear", &RefDicObj::Clear)
        .Method("BuildFromChildren", &RefDicObj::BuildFromChildren);
}

}  // namespace zimbrel

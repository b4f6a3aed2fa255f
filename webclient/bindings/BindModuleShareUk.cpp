#include "platform/script/LuaBind.h"
#include "webclient/bindings/WebClientBindings.h"
#include "webclient/social/ModuleShareUk.h"

namespace zimbrel {

// The share window: the address, its buttons and groups, and every handler.
// Its record (ModuleDataViZovir) is bound with the shell's records.
void BindModuleShareUk(lua_State* L) {
    using M = ModuleShareUk;
    lua::LuaClass<M>(L, "ModuleShareUk")
        .Base<UIBaseWindow>()
        .Property("shareUrl", &M::shareUrl)
        .ReadOnly<UIButton*>("btnback", Fn([](M* m) { return m->btnback.get(); }))
        .ReadOnly<UIButton*>("btnWeixin", Fn([](M* m) { return m->btnWeixin.get(); }))
        .ReadOnly<UIButton*>("btnWeixinFriendCircle", Fn([](M* m) { return m->btnWeixinFriendCircle.get(); }))
        .ReadOnly<UIButton*>("btnWeibo", Fn([](M* m) { return m->btnWeibo.get(); }))
        .ReadOnly<UIButton*>("facebookBtn", Fn([](M* m) { return m->facebookBtn.get(); }))
        .ReadOnly<GameObject*>("china", Fn([](M* m) { return m->china ? m->china->gameObject() : nullptr; }))
        .ReadOnly<GameObject*>("foreign", Fn([](M* m) { return m->foreign ? m->foreign->gameObject() : nullptr; }))
        .Method("OnClickBack", &M::OnClickBack)
        .Method("OnClickShareFacebook", &M::OnClickShareFacebook)
        .Method("OnClickShareWeixin", &M::OnClickShareWeixin)
        .Method("OnClickShareSinaWeibo", &M::OnClickShareSinaWeibo)
        .Method("OnShareFinish", &M::OnShareFinish)
        .Static("ShareIdOf", &M::ShareIdOf);
}

}  // namespace zimbrel

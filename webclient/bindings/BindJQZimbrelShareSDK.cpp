#include "platform/script/LuaBind.h"
#include "webclient/bindings/WebClientBindings.h"
#include "webclient/social/JQZimbrelShareSDK.h"

namespace zimbrel {

// Sign-in and share service: the social SDK's platform codes and the
// authorisation request. Results come back through the web client's flow.
void BindJQZimbrelShareSDK(lua_State* L) {
    using S = JQZimbrelShareSDK;
    lua::LuaEnum(L, "SocialPlatform", {{"SINA", 1}, {"WECHAT", 22}, {"FACEBOOK", 10}, {"TWITTER", 11}});
    lua::LuaClass<S>(L, "JQZimbrelShareSDK")
        .Borrowed()
        .Method("Authorize", Fn([](S* s, int32_t platform) { s->Authorize(SocialPlatform(platform)); }));
}

}  // namespace zimbrel

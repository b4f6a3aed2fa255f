#include "platform/script/LuaBind.h"
#include "webclient/bindings/WebClientBindings.h"
#include "webclient/social/JQZimbrelShareSDK.h"

namespace zimbrel {

// Sign-in and share service: the social SDK's platform codes and the
// authorisation request. Results come back through the web client's flow.
void BindJQZimbrelShareSDK(lua_State* L) {
    using S = JQZimbrelShareSDK;
    lua::LuaEnum(L, "SocialPlatform", {{"SINA", 1}, {"WECHAT", 22}, {"FACEBOOK", 10}, {"TWITTER", 11}});
    lua::LuaEnum(L, "EShareLoginType",
                 {{"eGuest", 0}, {"eWeixin", 1}, {"eWeibo", 2}, {"ePhone", 3}, {"eTwitter", 4}, {"eFacebook", 5}});
    lua::LuaClass<S>(L, "JQZimbrelShareSDK")
        .Borrowed()
        .StaticProperty("sdkLoginType", &S::sdkLoginType)
        .Method("Authorize", Fn([](S* s, int32_t platform) { s->Authorize(SocialPlatform(platform)); }))
        .Method("socialShareCallback", &S::socialShareCallback)
        .Static("OpenSorvane", &S::OpenSorvane);
}

}  // namespace zimbrel

#include "platform/script/LuaBind.h"
#include "webclient/bindings/WebClientBindings.h"
#include "webclient/social/JQZimbrelShareSDK.h"

namespace zimbrel {

// The sign-in and share service: every public member but the private
// package launcher. The scripts reach the social SDK itself through
// "SocialSdk" (authorise and share).
void BindJQZimbrelShareSDK(lua_State* L) {
    using S = JQZimbrelShareSDK;
    lua::LuaEnum(L, "EShareLoginType",
                 {{"eGuest", 0}, {"eWeixin", 1}, {"eWeibo", 2}, {"ePhone", 3}, {"eTwitter", 4}, {"eFacebook", 5}});
    lua::LuaClass<S>(L, "JQZimbrelShareSDK")
        .Borrowed()
        .StaticProperty("sdkLoginType", &S::sdkLoginType)
        .StaticProperty("IsInstallAppTable", &S::IsInstallAppTable)
        .Method("socialAuthCallback", &S::socialAuthCallback)
        .Method("socialShareCallback", &S::socialShareCallback)
        .Static("PlatformName", &S::PlatformName)
        .Static("RequestCode", &S::RequestCode)
        // The receiver's native address is the bridge's own: scripts ask
        // for a code and it arrives at the root.
        .Static("_startRequsetCode", Fn([] {
                    if (!S::getcodeCb) S::RequestCode();
                    else S::_startRequsetCode(S::getCodCallBackIntptr);
                }))
        .Static("testTokenCallback", Fn([](json::ObjectPtr data) { S::testTokenCallback(data); }))
        .Static("requestWechatRefrshToken", &S::requestWechatRefrshToken)
        .Static("refreshTokenCallback", Fn([](json::ObjectPtr data) { S::refreshTokenCallback(data); }))
        .Static("requestWechatUserInfo", &S::requestWechatUserInfo)
        .Static("wechatUserInfoCallback", Fn([](json::ObjectPtr data) { S::wechatUserInfoCallback(data); }))
        .Static("StoreCodeTokens", Fn([](json::ObjectPtr data) { S::StoreCodeTokens(data); }))
        .Static("TokenCheckUrl", &S::TokenCheckUrl)
        .Static("OpenSorvane", &S::OpenSorvane)
        .Static("IsInstallApp", &S::IsInstallApp);
}

}  // namespace zimbrel

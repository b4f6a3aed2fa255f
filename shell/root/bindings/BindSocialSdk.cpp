#include <map>
#include <string>

#include "platform/core/Log.h"
#include "platform/script/LuaBind.h"
#include "platform/sdk/SocialSdk.h"
#include "shell/core/ZTimer.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {
namespace {

// A script's result receivers wait here, on the main thread, keyed by a
// number: the SDK's thread only carries the number and the copied result,
// so no script function is touched, copied or freed off the main thread.
template <class Fn>
struct Waiting {
    std::map<int, Fn> byId;
    int next = 0;
    int Add(Fn f) {
        byId.emplace(++next, std::move(f));
        return next;
    }
    Fn Take(int id) {
        auto it = byId.find(id);
        if (it == byId.end()) return nullptr;
        Fn f = std::move(it->second);
        byId.erase(it);
        return f;
    }
};
using AuthFn = std::function<void(int32_t, int32_t, std::map<std::string, std::string>)>;
using ShareFn = std::function<void(int32_t, int32_t, std::string)>;
Waiting<AuthFn>& AuthWaiting() {
    static Waiting<AuthFn> w;
    return w;
}
Waiting<ShareFn>& ShareWaiting() {
    static Waiting<ShareFn> w;
    return w;
}

}  // namespace

// The social SDK as the scripts reach it: its platform ids, authorise and
// direct share. Each result reaches the script's function once, on the main
// thread.
void BindSocialSdk(lua_State* L) {
    lua::LuaClass<SocialSdk>(L, "SocialSdk")
        .StaticProperty<int32_t>("SinaWeibo", Fn([] { return int32_t(SocialSdk::kSinaWeibo); }), nullptr)
        .StaticProperty<int32_t>("WeChat", Fn([] { return int32_t(SocialSdk::kWeChat); }), nullptr)
        .StaticProperty<int32_t>("WeChatMoments", Fn([] { return int32_t(SocialSdk::kWeChatMoments); }), nullptr)
        .StaticProperty<int32_t>("Facebook", Fn([] { return int32_t(SocialSdk::kFacebook); }), nullptr)
        .StaticProperty<int32_t>("Twitter", Fn([] { return int32_t(SocialSdk::kTwitter); }), nullptr)
        .StaticProperty<int32_t>("Success", Fn([] { return int32_t(SocialSdk::kSuccess); }), nullptr)
        .Static("Authorize", Fn([](int32_t platform, AuthFn handler) {
                    int id = AuthWaiting().Add(std::move(handler));
                    SocialSdk::Get()->Authorize(platform, [id](int p, int status, SocialSdk::Profile profile) {
                        ZTimer::PostFromAnyThread([id, p, status, profile = std::move(profile)] {
                            if (AuthFn f = AuthWaiting().Take(id)) f(p, status, profile);
                        });
                    });
                }))
        .Static("Share", Fn([](int32_t platform, std::string text, std::string picture, std::string title,
                               std::string link, ShareFn handler) {
                    int id = ShareWaiting().Add(std::move(handler));
                    SocialSdk::Get()->Share(platform, text, picture, title, link,
                                            [id](int p, int status, std::string error) {
                                                ZTimer::PostFromAnyThread([id, p, status, error = std::move(error)] {
                                                    if (ShareFn f = ShareWaiting().Take(id)) f(p, status, error);
                                                });
                                            });
                }));
}

}  // namespace zimbrel

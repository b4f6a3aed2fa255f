#include "webclient/social/JQZimbrelShareSDK.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/Url.h"
#include "platform/sdk/AndroidCalls.h"
#include "platform/sdk/PushService.h"
#include "platform/storage/ProtectedStore.h"
#include "platform/ui/Localization.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/JsonData.h"
#include "shell/core/ZTimer.h"
#include "shell/prompt/PromptManager.h"
#include "shell/root/Zimbrel.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {
JQZimbrelShareSDK* g_instance = nullptr;

// A setting the chain needs; empty (logged) when it has no value.
std::string Needed(const char* key, bool& ok) {
    std::string v = Settings::String(key);
    if (v.empty()) {
        Log::Error(std::string("[error] WeChat sign-in: the setting \"") + key + "\" has no value; nothing sent");
        ok = false;
    }
    return v;
}

std::string Stored(const char* key) { return ProtectedStore::Get(key, ""); }

void StoreSecret(const char* key, const std::string& value) {
    if (!ProtectedStore::Set(key, value))
        Log::Error(std::string("[error] the protected store did not keep \"") + key + "\"");
}

// The three tokens of a reply into the protected store (read with the JSON
// accessor: a missing one is logged by name and stored empty).
void StoreTokens(const json::ObjectPtr& data) {
    auto text = [&](const char* key) { return JsonData::GetJsonData<JsonData::Text>(*data, key).value_or(""); };
    StoreSecret("WECHATACCESSTOKEN", text("access_token"));
    StoreSecret("WECHATREFRESHTOKEN", text("refresh_token"));
    StoreSecret("WECHATOPENID", text("openid"));
}

// "errmsg" of a WeChat error reply (the reply's own words, no token).
std::string ErrMsg(const json::ObjectPtr& data) {
    const json::Value* v = data->find("errmsg");
    return v && v->isString() ? v->asString() : std::string();
}
}  // namespace

JQZimbrelShareSDK::JQZimbrelShareSDK() : self_(std::make_shared<JQZimbrelShareSDK*>(this)) {
    g_instance = this;
    std::shared_ptr<PushService> push = PushService::Get();
    push->Enable();
    push->ReportAppStart();
    std::weak_ptr<JQZimbrelShareSDK*> alive = self_;
    ZTimer::Instance()->RunOnMainThread(
        [alive] {
            if (alive.expired()) return;
            // Asked for, as the service expects; neither logged nor kept.
            (void)PushService::Get()->RegistrationId();
        },
        3.0f);
}

JQZimbrelShareSDK::~JQZimbrelShareSDK() {
    if (g_instance == this) g_instance = nullptr;
}

JQZimbrelShareSDK* JQZimbrelShareSDK::Current() { return g_instance; }

JQZimbrelServer* JQZimbrelShareSDK::Server(const char* step) {
    JQZimbrelServer* server = g_instance ? g_instance->zimbrelServer : nullptr;
    if (!server) Log::Error(std::string("[error] ") + step + ": no web client; nothing sent");
    return server;
}

// ---- social sign-in ---------------------------------------------------------

std::string JQZimbrelShareSDK::PlatformName(int32_t platform) {
    switch (platform) {
        case SocialSdk::kSinaWeibo: return "SinaWeibo";
        case SocialSdk::kWeChat: return "Wechat";
        case SocialSdk::kWeChatMoments: return "WechatMoments";
        case SocialSdk::kFacebook: return "Facebook";
        case SocialSdk::kTwitter: return "Twitter";
        default: return "Platform" + std::to_string(platform);
    }
}

SocialSdk::AuthHandler JQZimbrelShareSDK::AuthHandler() {
    return [](int platform, int status, SocialSdk::Profile profile) {
        // The result is copied into the post; nothing here touches the app.
        ZTimer::PostFromAnyThread([platform, status, profile = std::move(profile)] {
            if (JQZimbrelShareSDK* bridge = Current()) bridge->socialAuthCallback(platform, status, profile);
            else Log::Error("[error] socialAuthCallback: no sign-in service; the result is dropped");
        });
    };
}

void JQZimbrelShareSDK::socialAuthCallback(int32_t platform, int32_t status,
                                           const std::map<std::string, std::string>& profile) {
    const std::string name = PlatformName(platform);
    Log::Info("aaaaaaplatform:" + name + "    " + std::to_string(platform));
    json::ObjectPtr map = json::MakeObject();
    for (auto& [k, v] : profile) map->set(k, json::Value(v));
    if (status == SocialSdk::kSuccess) {
        std::string signIn;
        switch (platform) {
            case SocialSdk::kSinaWeibo:
                sdkLoginType = EShareLoginType::eWeibo;
                signIn = "SinaWeibo";
                break;
            case SocialSdk::kTwitter:
                sdkLoginType = EShareLoginType::eTwitter;
                signIn = "Twitter";
                break;
            case SocialSdk::kFacebook:
                sdkLoginType = EShareLoginType::eFacebook;
                signIn = "Facebook";
                break;
            default: break;  // unchanged, no name
        }
        if (zimbrelServer) zimbrelServer->Login(map, signIn, 0);
        else Log::Error("[error] socialAuthCallback: no web client; no sign-in");
        return;
    }
    Log::Info("Auth fail:" + name);
    ZTimer::Instance()->RunOnMainThread(
        [platform] {
            Zimbrel* root = Zimbrel::GETINSTANCE;
            if (!root || !root->promptmanager) {
                Log::Error("[error] socialAuthCallback: no prompt window; no new attempt offered");
                return;
            }
            root->promptmanager->ShowPrompt(
                EAlterType::twoButton, Localization::Get("key97"), Localization::Get("key107"),
                [platform] { SocialSdk::Get()->Authorize(platform, AuthHandler()); }, nullptr);
        },
        0.5f);
}

// ---- the WeChat sign-in chain -----------------------------------------------

std::string JQZimbrelShareSDK::TokenFromCodeUrl(const std::string& code) {
    bool ok = true;
    std::string api = Needed("wechat.api", ok), appid = Needed("wechat.appid", ok),
                secret = Needed("wechat.secret", ok);
    if (!ok) return {};
    return api + "/sns/oauth2/access_token?appid=" + Url::Encode(appid) + "&secret=" + Url::Encode(secret) +
           "&code=" + Url::Encode(code) + "&grant_type=authorization_code";
}

std::string JQZimbrelShareSDK::TokenCheckUrl() {
    bool ok = true;
    std::string api = Needed("wechat.api", ok);
    if (!ok) return {};
    return api + "/sns/auth?access_token=" + Url::Encode(Stored("WECHATACCESSTOKEN")) +
           "&openid=" + Url::Encode(Stored("WECHATOPENID"));
}

std::string JQZimbrelShareSDK::TokenRefreshUrl() {
    bool ok = true;
    std::string api = Needed("wechat.api", ok), appid = Needed("wechat.appid", ok);
    if (!ok) return {};
    return api + "/sns/oauth2/refresh_token?appid=" + Url::Encode(appid) +
           "&grant_type=refresh_token&refresh_token=" + Url::Encode(Stored("WECHATREFRESHTOKEN"));
}

std::string JQZimbrelShareSDK::UserInfoUrl() {
    bool ok = true;
    std::string api = Needed("wechat.api", ok);
    if (!ok) return {};
    return api + "/sns/userinfo?access_token=" + Url::Encode(Stored("WECHATACCESSTOKEN")) +
           "&openid=" + Url::Encode(Stored("WECHATOPENID"));
}

void JQZimbrelShareSDK::RequestCode() {
    if (!getcodeCb) {
        getcodeCb = [](const char* code) {
            if (Zimbrel* root = Zimbrel::GETINSTANCE) root->getCodeFromSDK(code);
        };
        getCodCallBackIntptr = [](const char* code) {
            if (getcodeCb) getcodeCb(code);
        };
    }
    _startRequsetCode(getCodCallBackIntptr);
}

void JQZimbrelShareSDK::_startRequsetCode(WeChatCodeSource::CodeReceiver callback) {
    bool ok = true;
    std::string appid = Needed("wechat.appid", ok), package = Needed("wechat.package", ok);
    if (!ok) return;
    WeChatCodeSource::Get()->_startRequsetCode(package + ".wxapi.WXEntryActivity", appid, callback);
}

void JQZimbrelShareSDK::testTokenCallback(const json::ObjectPtr& data) {
    if (!data) return;  // the runner logged the failure
    if (JsonData::GetJsonData<int32_t>(*data, "errcode") != 0) requestWechatRefrshToken();
    else requestWechatUserInfo();
}

void JQZimbrelShareSDK::requestWechatRefrshToken() {
    std::string url = TokenRefreshUrl();
    if (url.empty()) return;
    if (JQZimbrelServer* server = Server("requestWechatRefrshToken"))
        server->WeixinRefreshTokenWeb(url, &JQZimbrelShareSDK::refreshTokenCallback);
}

void JQZimbrelShareSDK::refreshTokenCallback(const json::ObjectPtr& data) {
    if (!data) return;
    if (const json::Value* code = data->find("errcode")) {
        std::string text = code->isInt() ? std::to_string(code->asInt()) : code->isString() ? code->asString() : "?";
        Log::Error("[error] refreshTokenCallback Error:" + text);
        RequestCode();
        return;
    }
    StoreTokens(data);
    requestWechatUserInfo();
}

void JQZimbrelShareSDK::StoreCodeTokens(const json::ObjectPtr& data) {
    if (!data) return;
    if (data->find("errcode")) {
        Log::Error("[error] getCodeCallback: " + ErrMsg(data));
        return;
    }
    StoreTokens(data);
    requestWechatUserInfo();
}

void JQZimbrelShareSDK::requestWechatUserInfo() {
    std::string url = UserInfoUrl();
    if (url.empty()) return;
    if (JQZimbrelServer* server = Server("requestWechatUserInfo"))
        server->WeixinUserInfoWeb(url, &JQZimbrelShareSDK::wechatUserInfoCallback);
}

int JQZimbrelShareSDK::SexOf(const json::ObjectPtr& data) {
    const json::Value* v = data ? data->find("sex") : nullptr;
    std::string text;
    if (v && v->isString()) text = v->asString();
    else if (v && v->isInt()) text = std::to_string(v->asInt());
    if (text == "1") return 0;
    if (text == "2") return 1;
    return 2;
}

void JQZimbrelShareSDK::wechatUserInfoCallback(const json::ObjectPtr& data) {
    if (!data) return;
    if (data->find("errcode")) {
        Log::Error("[error] wechatUserInfoCallback: " + ErrMsg(data));
        return;
    }
    sdkLoginType = EShareLoginType::eWeixin;
    int sex = SexOf(data);
    JQZimbrelServer::loginCallBack = [] { Zimbrel::OnClickGuestLogin(); };
    if (JQZimbrelServer* server = Server("wechatUserInfoCallback")) server->Login(data, "Weixin", sex);
}

// ---- share report -------------------------------------------------------------

void JQZimbrelShareSDK::socialShareCallback(int32_t platform, int32_t status, const std::string& error) {
    if (status != SocialSdk::kSuccess) {
        Log::Info("fail:" + error);
        return;
    }
    if (!zimbrelServer) {
        Log::Error("[error] socialShareCallback: no web client; the share is not reported");
        return;
    }
    zimbrelServer->AnalyzShareInfo(UserDataUk::lastshareid.value_or(""), std::to_string(platform));
    Log::Info("直接分享");
}

// ---- companion app --------------------------------------------------------------

bool JQZimbrelShareSDK::IsInstallApp(const std::string& packageId) {
    if (auto it = IsInstallAppTable.find(packageId); it != IsInstallAppTable.end()) return it->second;
    std::shared_ptr<AndroidCalls> android = AndroidCalls::Get();
    // No activity or package manager: no answer, nothing kept.
    if (!android->HasCurrentActivity()) return false;
    AndroidCalls::Intent intent;
    bool installed = android->GetLaunchIntentForPackage(packageId, intent) == AndroidCalls::Lookup::Found;
    IsInstallAppTable[packageId] = installed;
    return installed;
}

void JQZimbrelShareSDK::openPackage(const std::string& packageId) {
    std::shared_ptr<AndroidCalls> android = AndroidCalls::Get();
    if (!android->HasCurrentActivity()) return;
    AndroidCalls::Intent intent;
    if (android->GetLaunchIntentForPackage(packageId, intent) != AndroidCalls::Lookup::Found) return;
    if (!android->StartActivity(intent)) Log::Error("[error] OpenSorvane: the companion app did not start");
}

void JQZimbrelShareSDK::OpenSorvane() {
    std::string package = Settings::String("companion.package");
    std::string page = Settings::String("companion.page");
    if (!package.empty() && IsInstallApp(package)) {
        openPackage(package);
        return;
    }
    if (package.empty()) Log::Error("[error] OpenSorvane: the setting \"companion.package\" has no value");
    if (page.empty()) {
        Log::Error("[error] OpenSorvane: the setting \"companion.page\" has no value; nothing opened");
        return;
    }
    AndroidCalls::Get()->OpenURL(page);
}

}  // namespace zimbrel

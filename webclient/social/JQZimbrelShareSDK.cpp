#include "webclient/social/JQZimbrelShareSDK.h"

#include <cctype>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/sdk/SocialSdk.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/ZTimer.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {
JQZimbrelShareSDK* g_instance = nullptr;
}  // namespace

JQZimbrelShareSDK::JQZimbrelShareSDK() {
    g_instance = this;
    Log::Info("push service: not available on this platform; app start not reported");
}

JQZimbrelShareSDK::~JQZimbrelShareSDK() {
    if (g_instance == this) g_instance = nullptr;
}

JQZimbrelShareSDK* JQZimbrelShareSDK::Current() { return g_instance; }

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

void JQZimbrelShareSDK::NativeCodeReceiver(const char* code) {
    if (g_instance && g_instance->getcodeCb) g_instance->getcodeCb(code);
}

void JQZimbrelShareSDK::Authorize(SocialPlatform platform) {
    Log::Error("[error] social sign-in: the SDK is not available on this platform");
    ZTimer::Instance()->RunOnMainThread([this, platform] { socialAuthCallback(platform, 0, nullptr); }, 0);
}

void JQZimbrelShareSDK::socialAuthCallback(SocialPlatform platform, int status, const json::ObjectPtr& message) {
    if (status == 1 && message) {
        const char* name = platform == SocialPlatform::SINA       ? "SinaWeibo"
                           : platform == SocialPlatform::FACEBOOK ? "Facebook"
                           : platform == SocialPlatform::TWITTER  ? "Twitter"
                                                                  : "Weixin";
        if (zimbrelServer) zimbrelServer->Login(message, name, 0);
        else Log::Error("[error] social sign-in: no web client");
        return;
    }
    Log::Error("[error] social authorisation failed");
    if (showAuthFailed) showAuthFailed([this, platform] { Authorize(platform); });
}

void JQZimbrelShareSDK::testTokenCallback(const json::ObjectPtr& data) {
    if (!data) {
        Log::Error("[error] WeChat token check: no reply");
        return;
    }
    Log::Error("[error] WeChat token check: the WeChat requests are not available in this build");
}

void JQZimbrelShareSDK::_startRequsetCode(CodeReceiver) {
    Log::Error("[error] WeChat authorisation: the WeChat entry activity is not available on this platform");
}

void JQZimbrelShareSDK::OpenSorvane() {
    Log::Error("[error] OpenSorvane: the companion app cannot be opened on this platform");
}

}  // namespace zimbrel

#pragma once
// The sign-in and share service over the social SDK (platform/sdk): made
// once by the plug-in manager, it starts the push service, turns a
// successful authorisation into a social sign-in of the web client it is
// given, offers a new attempt after a failed one, runs the WeChat sign-in
// chain, reports shares and opens the companion app.
//
// SDK results may arrive on any thread: the handlers given here post them to
// the main thread before anything else happens.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/json/JsonValue.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/sdk/WeChatCodeSource.h"
#include "webclient/api/EShareLoginType.h"

namespace zimbrel {

class JQZimbrelServer;

class JQZimbrelShareSDK {
public:
    // Enables the push service and reports the app's start; 3 s later (main
    // thread) asks for the registration id, which is neither logged nor kept.
    JQZimbrelShareSDK();
    ~JQZimbrelShareSDK();
    JQZimbrelShareSDK(const JQZimbrelShareSDK&) = delete;
    JQZimbrelShareSDK& operator=(const JQZimbrelShareSDK&) = delete;
    // The live bridge (the plug-in manager's); none before it is made and
    // after it is gone. Main thread.
    static JQZimbrelShareSDK* Current();

    // The kind of the last sign-in, class-wide; eGuest at start.
    static inline EShareLoginType& sdkLoginType = g_sdkLoginType;
    // The web client that signs in (the plug-in manager's; set when both are made).
    JQZimbrelServer* zimbrelServer = nullptr;

    // ---- social sign-in ---------------------------------------------------
    // The handler of an authorisation result, on the main thread. The
    // profile is never logged.
    void socialAuthCallback(int32_t platform, int32_t status, const std::map<std::string, std::string>& profile);
    // A result handler for SocialSdk::Authorize: posts the result to the
    // main thread, then runs socialAuthCallback of the live bridge.
    static SocialSdk::AuthHandler AuthHandler();
    // The SDK's name of a platform id, for log lines.
    static std::string PlatformName(int32_t platform);

    // ---- the WeChat sign-in chain (main thread) ----------------------------
    // The code receiver: made once, on the first code request, bound to the
    // root's getCodeFromSDK; its native address.
    static inline std::function<void(const char*)> getcodeCb;
    static inline WeChatCodeSource::CodeReceiver getCodCallBackIntptr = nullptr;
    // Makes the code receiver when needed, then asks for a code.
    static void RequestCode();
    // Asks the WeChat entry activity for an authorisation code (the address
    // is the receiver the code arrives at). Unset "wechat.appid" or
    // "wechat.package": logged, nothing asked.
    static void _startRequsetCode(WeChatCodeSource::CodeReceiver callback);
    // Token check reply: still valid: user info; else the refresh.
    static void testTokenCallback(const json::ObjectPtr& data);
    static void requestWechatRefrshToken();
    // Refresh reply: the new tokens, then user info; on error a new code.
    static void refreshTokenCallback(const json::ObjectPtr& data);
    static void requestWechatUserInfo();
    // User info reply: signs in with it as the profile, platform "Weixin".
    static void wechatUserInfoCallback(const json::ObjectPtr& data);
    // Token-from-code reply (the root's getCodeCallback runs it): the three
    // tokens into the protected store, then user info.
    static void StoreCodeTokens(const json::ObjectPtr& data);
    // The four request addresses, each in its query order with the values
    // percent-encoded; empty (logged) when a setting or stored key it needs
    // has no value. The addresses are never logged.
    static std::string TokenFromCodeUrl(const std::string& code);
    static std::string TokenCheckUrl();
    static std::string TokenRefreshUrl();
    static std::string UserInfoUrl();
    // "sex" of a user-info reply as the sign-in's number: "1" gives 0, "2"
    // gives 1, anything else (absent too) 2; a number reads as its text.
    static int SexOf(const json::ObjectPtr& data);

    // ---- share report ------------------------------------------------------
    // Status 200 reports UserDataUk::lastshareid and the platform id (as a
    // decimal number) through the web client's AnalyzShareInfo; any other
    // status is only logged. No retry.
    void socialShareCallback(int32_t platform, int32_t status, const std::string& error);

    // ---- companion app ------------------------------------------------------
    // Package id -> installed, as first answered; entries stay for the life
    // of the process.
    static inline std::map<std::string, bool> IsInstallAppTable;
    // Opens the companion app ("companion.package"), or its download page
    // ("companion.page") in the browser when it is not installed.
    static void OpenSorvane();
    // Whether an app of this package id can be launched (cached).
    static bool IsInstallApp(const std::string& packageId);

private:
    static void openPackage(const std::string& packageId);
    static JQZimbrelServer* Server(const char* step);
    // Expires with this bridge; posted steps check it on the main thread.
    std::shared_ptr<JQZimbrelShareSDK*> self_;
};

}  // namespace zimbrel

#pragma once
// The sign-in and share service over the social SDK. The SDK itself is not
// on this platform: an authorisation reports failure through the same
// handler a refused one uses, so the user is offered a new attempt and the
// start-up's fallback opens the sign-in screen.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/json/JsonValue.h"
#include "webclient/api/EShareLoginType.h"

namespace zimbrel {

class JQZimbrelServer;

enum class SocialPlatform { SINA = 1, WECHAT = 22, FACEBOOK = 10, TWITTER = 11 };

class JQZimbrelShareSDK {
public:
    JQZimbrelShareSDK();
    ~JQZimbrelShareSDK();
    JQZimbrelShareSDK(const JQZimbrelShareSDK&) = delete;
    JQZimbrelShareSDK& operator=(const JQZimbrelShareSDK&) = delete;
    // The live bridge (the plug-in manager's); none before it is made and
    // after it is gone. Main thread.
    static JQZimbrelShareSDK* Current();

    // The kind of the last sign-in, class-wide; eGuest at start. The account
    // sign-ins set ePhone (through the web client's fill).
    static inline EShareLoginType& sdkLoginType = g_sdkLoginType;
    // The web client that signs in with an authorisation's profile (the
    // plug-in manager's; set when both are made).
    JQZimbrelServer* zimbrelServer = nullptr;

    using CodeReceiver = void (*)(const char* code);
    // The native-callable receiver of a WeChat authorisation code and its
    // function pointer; once set they stay set.
    std::function<void(const char*)> getcodeCb;
    CodeReceiver getCodCallBackIntptr = nullptr;
    static void NativeCodeReceiver(const char* code);

    // Asks the social SDK for an authorisation; the result reaches
    // socialAuthCallback on the main thread.
    void Authorize(SocialPlatform platform);
    // Result of an authorisation: status 1 success (with the profile), else failure.
    void socialAuthCallback(SocialPlatform platform, int status, const json::ObjectPtr& message);
    // Handler of the WeChat token check.
    void testTokenCallback(const json::ObjectPtr& data);
    // Asks the WeChat entry activity for an authorisation code.
    void _startRequsetCode(CodeReceiver callback);

    // The share report of a direct share's result, on the main thread:
    // status 200 reports UserDataUk::lastshareid and the platform id (as a
    // decimal number) through the web client's AnalyzShareInfo; any other
    // status is only logged. No retry.
    void socialShareCallback(int32_t platform, int32_t status, const std::string& error);

    // Opens the companion app, or its download page when it is not
    // installed. Neither can be reached on this platform yet: logged.
    static void OpenSorvane();

    // Shows a failed authorisation's prompt with a new attempt (installed by the root).
    static inline std::function<void(std::function<void()> retry)> showAuthFailed;
};

}  // namespace zimbrel

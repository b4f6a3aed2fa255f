#pragma once
// The source of WeChat authorisation codes: the app's WeChat entry activity
// on Android. A request opens WeChat's authorisation; a code arrives later,
// once per successful authorisation, at the receiver given (an 8-bit
// NUL-terminated text, valid only during the call, possibly on another
// thread); nothing arrives when the user cancels. On this platform there is
// none: the stand-in logs the request and does nothing.
#include <memory>
#include <string>

namespace zimbrel {

class WeChatCodeSource {
public:
    using CodeReceiver = void (*)(const char* code);
    virtual ~WeChatCodeSource() = default;
    // Calls the static "_startRequsetCode" of the entry activity (its class
    // name, such as "<package>.wxapi.WXEntryActivity") with the app id.
    virtual void _startRequsetCode(const std::string& entryActivity, const std::string& appId,
                                   CodeReceiver receiver) = 0;

    static std::shared_ptr<WeChatCodeSource> Get();
    static void Install(std::shared_ptr<WeChatCodeSource> source);
};

class WeChatCodeSourceStandIn : public WeChatCodeSource {
public:
    void _startRequsetCode(const std::string& entryActivity, const std::string& appId,
                           CodeReceiver receiver) override;
};

}  // namespace zimbrel

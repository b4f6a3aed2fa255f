#pragma once
// The social sign-in and share SDK as the app sees it: an authorisation
// gives one result (platform id, status, profile map) and a direct share one
// result (platform id, status, error text). Status 200 is success. Results
// may arrive on any thread, also within the call: receivers post them to the
// main thread before they touch anything.
//
// On this platform no SDK exists: the default is a stand-in that ends every
// call with its honest "unsupported" result. Another implementation (a
// phone's SDK, a test's fake) is installed with Install. Any key or secret a
// real SDK needs is a setting with no value in the repository.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zimbrel {

class SocialSdk {
public:
    // The SDK's platform ids that the app uses.
    static constexpr int kSinaWeibo = 0;
    static constexpr int kWeChat = 1;
    static constexpr int kWeChatMoments = 2;
    static constexpr int kFacebook = 5;
    static constexpr int kTwitter = 6;
    // The status of a successful result.
    static constexpr int kSuccess = 200;
    // The stand-in's status: the request could not be made here.
    static constexpr int kUnsupported = 501;

    using Profile = std::map<std::string, std::string>;
    using AuthHandler = std::function<void(int platform, int status, Profile profile)>;
    using ShareHandler = std::function<void(int platform, int status, std::string error)>;

    virtual ~SocialSdk() = default;
    // Starts an authorisation; the handler runs exactly once.
    virtual void Authorize(int platform, AuthHandler handler) = 0;
    // Shares a link with a text, a picture address and a title; the handler
    // runs exactly once.
    virtual void Share(int platform, const std::string& text, const std::string& picture, const std::string& title,
                       const std::string& link, ShareHandler handler) = 0;

    // The installed SDK; the stand-in unless another was installed.
    static std::shared_ptr<SocialSdk> Get();
    // Installs an SDK; none puts the stand-in back.
    static void Install(std::shared_ptr<SocialSdk> sdk);
};

// The stand-in: every call ends at once, on the calling thread, with status
// kUnsupported and an error text saying so, after one warning line.
class SocialSdkStandIn : public SocialSdk {
public:
    static constexpr const char* kError = "unsupported: there is no social SDK on this platform";
    void Authorize(int platform, AuthHandler handler) override;
    void Share(int platform, const std::string& text, const std::string& picture, const std::string& title,
               const std::string& link, ShareHandler handler) override;
};

}  // namespace zimbrel

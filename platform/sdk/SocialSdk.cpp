#include "platform/sdk/SocialSdk.h"

#include <mutex>

#include "platform/core/Log.h"

namespace zimbrel {
namespace {
std::mutex g_lock;
std::shared_ptr<SocialSdk>& Installed() {
    static std::shared_ptr<SocialSdk> sdk;
    return sdk;
}
}  // namespace

std::shared_ptr<SocialSdk> SocialSdk::Get() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!Installed()) Installed() = std::make_shared<SocialSdkStandIn>();
    return Installed();
}

void SocialSdk::Install(std::shared_ptr<SocialSdk> sdk) {
    std::lock_guard<std::mutex> lock(g_lock);
    Installed() = std::move(sdk);
}

void SocialSdkStandIn::Authorize(int platform, AuthHandler handler) {
    Log::Warning("social SDK: authorisation for platform " + std::to_string(platform) + " is not supported here");
    // The handler runs before Authorize returns, with an empty profile. An empty std::function
    // would throw when called, hence the test.
    if (handler) handler(platform, kUnsupported, {});
}

void SocialSdkStandIn::Share(int platform, const std::string&, const std::string&, const std::string&,
                             const std::string&, ShareHandler handler) {
    Log::Warning("social SDK: sharing to platform " + std::to_string(platform) + " is not supported here");
    if (handler) handler(platform, kUnsupported, kError);
}

}  // namespace zimbrel

// This platform's stand-ins: each call ends honestly, nothing reports a
// success that did not happen.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/sdk/AndroidCalls.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/sdk/WeChatCodeSource.h"

namespace zimbrel {
namespace {

// The counters are read straight after the two calls, so each handler has to run before Authorize
// or Share returns. An outcome delivered later would leave a count at 0, and a repeated one would
// make it 2.
TEST(StandInsTest, TheSocialSdkEndsEachCallOnceAsUnsupported) {
    SocialSdk::Install(nullptr);
    auto sdk = SocialSdk::Get();
    ASSERT_NE(dynamic_cast<SocialSdkStandIn*>(sdk.get()), nullptr);
    // The lambdas hold references to counters that live for one pass of this loop, so a handler
    // kept beyond its pass would write to variables that are gone.
    for (int platform : {0, 1, 2, 5, 6}) {
        int auths = 0, shares = 0;
        sdk->Authorize(platform, [&](int p, int status, SocialSdk::Profile profile) {
            ++auths;
            EXPECT_EQ(p, platform);
            EXPECT_NE(status, SocialSdk::kSuccess);
            EXPECT_TRUE(profile.empty());
        });
        sdk->Share(platform, "t", "pic", "title", "https://x.test/s/1", [&](int p, int status, std::string error) {
            ++shares;
            EXPECT_EQ(p, platform);
            EXPECT_NE(status, SocialSdk::kSuccess);
            EXPECT_NE(error.find("unsupported"), std::string::npos);
        });
        EXPECT_EQ(auths, 1);
        EXPECT_EQ(shares, 1);
    }
}

TEST(StandInsTest, PushCodeAndAndroidLogAndDoNothing) {
    LogCapture log;
    auto push = PushService::Get();
    push->Enable();
    push->ReportAppStart();
    EXPECT_EQ(push->RegistrationId(), "");
    // This handler fails the test if it runs at all, so the log line checked next is the only sign
    // that the request was turned down.
    WeChatCodeSource::Get()->_startRequsetCode("com.x.wxapi.WXEntryActivity", "wx1", [](const char*) {
        ADD_FAILURE() << "no code can arrive";
    });
    EXPECT_TRUE(log.Contains("WeChat entry activity is not available"));
    auto android = AndroidCalls::Get();
    EXPECT_FALSE(android->HasCurrentActivity());
    AndroidCalls::Intent intent;
    // Compared with Found instead of one exact failure, so whichever other Lookup value comes back
    // is accepted.
    EXPECT_NE(android->GetLaunchIntentForPackage("com.x", intent), AndroidCalls::Lookup::Found);
    EXPECT_FALSE(android->StartActivity(intent));
    EXPECT_FALSE(android->OpenURL("https://x.test"));
}

TEST(StandInsTest, AnInstalledSdkIsUsedUntilItIsRemoved) {
    struct Recording : SocialSdk {
        int calls = 0;
        void Authorize(int, AuthHandler) override { ++calls; }
        void Share(int, const std::string&, const std::string&, const std::string&, const std::string&,
                   ShareHandler) override {
            ++calls;
        }
    };
    auto mine = std::make_shared<Recording>();
    SocialSdk::Install(mine);
    // A null handler is fine here because Recording only counts the call and never invokes it.
    SocialSdk::Get()->Authorize(0, nullptr);
    EXPECT_EQ(mine->calls, 1);
    // The installed SDK is shared by the whole process, so the test takes its own out again.
    // Otherwise later tests would get Recording from Get().
    SocialSdk::Install(nullptr);
    EXPECT_NE(dynamic_cast<SocialSdkStandIn*>(SocialSdk::Get().get()), nullptr);
}

}  // namespace
}  // namespace zimbrel

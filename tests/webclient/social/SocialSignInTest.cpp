// Social sign-in with the social fake: the sign-in form by platform, the
// sign-in state, the new attempt after a failure, results from any thread
// and the push service at creation.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/ui/Localization.h"
#include "tests/webclient/social/SocialFixture.h"

namespace zimbrel {
namespace {

using Form = std::vector<std::pair<std::string, std::string>>;

const SocialSdk::Profile kProfile = {
    {"id", "w1"}, {"uid", "u1"}, {"name", "Nicolette-Private"}, {"iconurl", "https://img.test/me.png"}};

std::string Field(const Form& f, const std::string& key) {
    for (auto& [k, v] : f)
        if (k == key) return v;
    return "<absent>";
}

class SocialSignInTest : public test::SocialTest {};

TEST_F(SocialSignInTest, ASuccessSignsInByPlatform) {
    struct Case {
        int platform;
        std::string plattype, username;
        EShareLoginType type;
    };
    for (const Case& c : {Case{0, "SinaWeibo", "SinaWeibow1", EShareLoginType::eWeibo},
                          Case{5, "Facebook", "Facebooku1", EShareLoginType::eFacebook},
                          Case{6, "Twitter", "Twitteru1", EShareLoginType::eTwitter},
                          // Another id: no name, the kind stays as it was.
                          Case{3, "", "", EShareLoginType::ePhone}}) {
        SCOPED_TRACE(c.platform);
        JQZimbrelServer::islogin = false;
        JQZimbrelShareSDK::sdkLoginType = EShareLoginType::ePhone;
        size_t before = On("/login/thirdpartylogin").size();
        LogCapture log;
        SocialSdk::Get()->Authorize(c.platform, JQZimbrelShareSDK::AuthHandler());
        ASSERT_TRUE(sdk->FinishAuthorize(200, kProfile));
        ASSERT_TRUE(test::PumpUntil([&] { return On("/login/thirdpartylogin").size() == before + 1; }));
        Form form = On("/login/thirdpartylogin").back().Form();
        EXPECT_EQ(Field(form, "plattype"), c.plattype);
        EXPECT_EQ(Field(form, "sex"), "0");
        if (!c.username.empty()) {
            EXPECT_EQ(Field(form, "username"), c.username);
        }
        EXPECT_EQ(JQZimbrelShareSDK::sdkLoginType, c.type);
        EXPECT_TRUE(log.Contains("aaaaaaplatform:" + JQZimbrelShareSDK::PlatformName(c.platform) + "    " +
                                 std::to_string(c.platform)));
        EXPECT_FALSE(log.Contains("Nicolette-Private"));
        test::PumpUntil([] { return JQZimbrelServer::islogin; }, 5);
    }
}

TEST_F(SocialSignInTest, ASuccessWhileSignedInSendsNothingButSetsTheKind) {
    JQZimbrelServer::islogin = true;
    SocialSdk::Get()->Authorize(5, JQZimbrelShareSDK::AuthHandler());
    ASSERT_TRUE(sdk->FinishAuthorize(200, kProfile));
    Engine::Get().Pump(0.5);
    EXPECT_TRUE(On("/login/thirdpartylogin").empty());
    EXPECT_EQ(JQZimbrelShareSDK::sdkLoginType, EShareLoginType::eFacebook);
}

TEST_F(SocialSignInTest, AFailureAsksAfterHalfASecondAndOnlyConfirmTriesAgain) {
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirm" : "cancel");
        size_t asked = sdk->authorizations().size();
        SocialSdk::Get()->Authorize(6, JQZimbrelShareSDK::AuthHandler());
        LogCapture log;
        ASSERT_TRUE(sdk->FinishAuthorize(400));
        Engine::Get().Pump(0.4);
        EXPECT_FALSE(PromptOpen());
        EXPECT_TRUE(log.Contains("Auth fail:Twitter"));
        Engine::Get().Pump(0.2);
        ASSERT_TRUE(PromptOpen());
        EXPECT_EQ(PromptTitle(), Localization::Get("key97"));
        EXPECT_EQ(PromptText(), Localization::Get("key107"));
        Press(confirm ? "2AttentionBtnYes" : "2AttentionBtnNo");
        auto all = sdk->authorizations();
        ASSERT_EQ(all.size(), asked + (confirm ? 2u : 1u));
        if (confirm) {
            EXPECT_EQ(all.back(), 6);
        }
        EXPECT_TRUE(On("/login/thirdpartylogin").empty());
        // The new attempt fails too: asked again.
        if (confirm) {
            ASSERT_TRUE(sdk->FinishAuthorize(0));
            Engine::Get().Pump(0.6);
            EXPECT_TRUE(PromptOpen());
            Press("2AttentionBtnNo");
        }
    }
}

TEST_F(SocialSignInTest, AResultFromAnotherThreadIsHandledOnTheMainThread) {
    SocialSdk::Get()->Authorize(0, JQZimbrelShareSDK::AuthHandler());
    LogCapture log;
    ASSERT_TRUE(sdk->FinishAuthorizeFromThread(200, kProfile));
    EXPECT_FALSE(log.Contains("aaaaaaplatform:"));
    EXPECT_EQ(JQZimbrelShareSDK::sdkLoginType, EShareLoginType::eGuest);
    ASSERT_TRUE(test::PumpUntil([&] { return On("/login/thirdpartylogin").size() == 1; }));
    EXPECT_EQ(JQZimbrelShareSDK::sdkLoginType, EShareLoginType::eWeibo);
}

TEST_F(SocialSignInTest, CreationStartsPushAndAsksTheRegistrationIdAfterThreeSeconds) {
    bridge.reset();
    test::FakePushService::Installation fresh;
    LogCapture log;
    bridge = std::make_unique<JQZimbrelShareSDK>();
    EXPECT_EQ(fresh->calls(), (std::vector<std::string>{"enable", "start"}));
    Engine::Get().Pump(2.9);
    EXPECT_EQ(fresh->calls().size(), 2u);
    Engine::Get().Pump(0.2);
    EXPECT_EQ(fresh->calls(), (std::vector<std::string>{"enable", "start", "registration"}));
    EXPECT_FALSE(log.Contains(fresh->registrationId));
    // A bridge gone before the 3 s asks nothing.
    test::FakePushService::Installation again;
    bridge = std::make_unique<JQZimbrelShareSDK>();
    bridge.reset();
    Engine::Get().Pump(3.5);
    EXPECT_EQ(again->calls().size(), 2u);
}

}  // namespace
}  // namespace zimbrel

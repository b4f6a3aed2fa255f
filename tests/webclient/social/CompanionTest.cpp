// The companion app with the Android fake: launched when installed, its page
// opened when not, the cached answer and no activity at all.
#include <gtest/gtest.h>

#include "platform/core/Settings.h"
#include "tests/webclient/social/SocialFixture.h"

namespace zimbrel {
namespace {

constexpr const char* kPackage = "com.maker.companion";
constexpr const char* kPage = "https://maker.test/companion";

// Fixture that names the companion's package and page in the settings. The tests then read from
// the Android fake what was launched, opened or looked up.
class CompanionTest : public test::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        Settings::Set("companion.package", kPackage);
        Settings::Set("companion.page", kPage);
    }
    void TearDown() override {
        Settings::Clear("companion.package");
        Settings::Clear("companion.page");
        SocialTest::TearDown();
    }
    // True when an answer is stored, with the answer itself in value. It uses find because
    // operator[] would add an entry and make a missing answer look like a stored false.
    bool Cached(bool& value) {
        auto it = JQZimbrelShareSDK::IsInstallAppTable.find(kPackage);
        if (it == JQZimbrelShareSDK::IsInstallAppTable.end()) return false;
        value = it->second;
        return true;
    }
};

TEST_F(CompanionTest, InstalledItLaunchesAndTheAnswerIsKept) {
    android->installed = {kPackage};
    JQZimbrelShareSDK::OpenSorvane();
    EXPECT_EQ(android->launched, std::vector<std::string>{kPackage});
    EXPECT_TRUE(android->opened.empty());
    bool v = false;
    ASSERT_TRUE(Cached(v));
    EXPECT_TRUE(v);
}

// Two calls open the page twice but look the package up once, since the second call uses the
// stored false.
TEST_F(CompanionTest, NotInstalledItsPageOpensAndAndroidIsNotAskedAgain) {
    JQZimbrelShareSDK::OpenSorvane();
    JQZimbrelShareSDK::OpenSorvane();
    EXPECT_TRUE(android->launched.empty());
    EXPECT_EQ(android->opened, (std::vector<std::string>{kPage, kPage}));
    bool v = true;
    ASSERT_TRUE(Cached(v));
    EXPECT_FALSE(v);
    EXPECT_EQ(android->lookups.size(), 1u);
    // Installed later: still taken as missing until the app restarts.
    android->installed = {kPackage};
    JQZimbrelShareSDK::OpenSorvane();
    EXPECT_TRUE(android->launched.empty());
}

// The stored true selects the launch path although the package is gone. The launch does nothing,
// and the page is not used as a second choice.
TEST_F(CompanionTest, RemovedAfterTheFirstAnswerOpensNothing) {
    android->installed = {kPackage};
    EXPECT_TRUE(JQZimbrelShareSDK::IsInstallApp(kPackage));
    android->installed.clear();
    JQZimbrelShareSDK::OpenSorvane();
    EXPECT_TRUE(android->launched.empty());
    EXPECT_TRUE(android->opened.empty());
}

// The package counts as installed throughout, so both false answers come from the missing activity
// and the failed lookup. Only the second is stored.
TEST_F(CompanionTest, NoActivityAnswersFalseAndKeepsNothing) {
    android->activity = false;
    android->installed = {kPackage};
    EXPECT_FALSE(JQZimbrelShareSDK::IsInstallApp(kPackage));
    bool v = false;
    EXPECT_FALSE(Cached(v));
    // A failure while asking for the intent is an answer: false, kept.
    android->activity = true;
    android->lookupFails = true;
    EXPECT_FALSE(JQZimbrelShareSDK::IsInstallApp(kPackage));
    ASSERT_TRUE(Cached(v));
    EXPECT_FALSE(v);
}

}  // namespace
}  // namespace zimbrel

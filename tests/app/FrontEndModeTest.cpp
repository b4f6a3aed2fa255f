// When the app opens its window and when it runs without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/App.h"
#include "app/DesktopFrontEnd.h"
#include "platform/core/Log.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// Sets (or clears) an environment variable for the scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

using FrontEndModeTest = test::EngineTest;

TEST_F(FrontEndModeTest, HeadlessNoDisplayOrAFailedVideoStartRunWithoutAWindow) {
    AppOptions opt;
    std::string why;
    {
        opt.headless = true;
        EnvVar x("DISPLAY", ":0");
        EXPECT_EQ(DesktopFrontEnd::Start(opt, why), nullptr);
        EXPECT_EQ(why, "headless");
    }
    opt.headless = false;
    {
        EnvVar x("DISPLAY", nullptr), w("WAYLAND_DISPLAY", nullptr);
        EXPECT_FALSE(DisplayPresent());
        EXPECT_EQ(DesktopFrontEnd::Start(opt, why), nullptr);
        EXPECT_EQ(why, "no display");
        EnvVar empty("DISPLAY", "");
        EXPECT_FALSE(DisplayPresent());
    }
    {
        // SDL's video cannot start (here: a driver that does not exist), which is logged.
        EnvVar x("DISPLAY", ":4093"), w("WAYLAND_DISPLAY", nullptr), drv("SDL_VIDEODRIVER", "no-such-driver");
        EXPECT_TRUE(DisplayPresent());
        LogCapture cap;
        EXPECT_EQ(DesktopFrontEnd::Start(opt, why), nullptr);
        EXPECT_EQ(why, "the window could not start (see the log)");
        EXPECT_TRUE(cap.Contains("[error] the window cannot start: "));
    }
    {
        EnvVar x("DISPLAY", nullptr), w("WAYLAND_DISPLAY", "wayland-0");
        EXPECT_TRUE(DisplayPresent());
    }
}

}  // namespace
}  // namespace zimbrel

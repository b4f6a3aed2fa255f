#pragma once
// The Android calls the app makes: the current activity and its package
// manager, the launch intent of an installed package, starting an activity
// with an intent, and opening an address in the browser. On this platform
// there is no activity: the stand-in answers every call as failed, after a
// log line, and opens nothing.
#include <memory>
#include <string>

namespace zimbrel {

class AndroidCalls {
public:
    struct Intent {
        std::string package;
    };
    enum class Lookup {
        Found,     // the package has a launch intent (in `out`)
        NotFound,  // no such app, or no launcher entry
        Failed,    // the package manager failed while asking
    };
    virtual ~AndroidCalls() = default;
    // True when the app has a current activity with a package manager.
    virtual bool HasCurrentActivity() = 0;
    // The launch intent of a package, through the current activity's
    // package manager.
    virtual Lookup GetLaunchIntentForPackage(const std::string& package, Intent& out) = 0;
    // False when the activity could not be started.
    virtual bool StartActivity(const Intent& intent) = 0;
    // False when no browser took the address.
    virtual bool OpenURL(const std::string& url) = 0;

    static std::shared_ptr<AndroidCalls> Get();
    static void Install(std::shared_ptr<AndroidCalls> calls);
};

class AndroidCallsStandIn : public AndroidCalls {
public:
    bool HasCurrentActivity() override;
    Lookup GetLaunchIntentForPackage(const std::string& package, Intent& out) override;
    bool StartActivity(const Intent& intent) override;
    bool OpenURL(const std::string& url) override;
};

}  // namespace zimbrel

// The push service, the WeChat code source and the Android calls: their
// installed instances and this platform's stand-ins.
#include <mutex>

#include "platform/core/Log.h"
#include "platform/sdk/AndroidCalls.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/WeChatCodeSource.h"

namespace zimbrel {
namespace {

// One installed instance of an interface, the stand-in by default.
template <class I, class StandIn>
struct Slot {
    // Guards value. It is not recursive, and Set can destroy the replaced instance while holding
    // it, so an implementation's destructor must not call Get or Install of the same interface.
    std::mutex lock;
    std::shared_ptr<I> value;
    std::shared_ptr<I> Get() {
        std::lock_guard<std::mutex> l(lock);
        if (!value) value = std::make_shared<StandIn>();
        return value;
    }
    void Set(std::shared_ptr<I> v) {
        std::lock_guard<std::mutex> l(lock);
        value = std::move(v);
    }
};

// A function-local static is built on first use, and that is thread-safe, so Get and Install also
// work during the static initialisation of other files.
Slot<PushService, PushServiceStandIn>& PushSlot() {
    static Slot<PushService, PushServiceStandIn> s;
    return s;
}
Slot<WeChatCodeSource, WeChatCodeSourceStandIn>& CodeSlot() {
    static Slot<WeChatCodeSource, WeChatCodeSourceStandIn> s;
    return s;
}
Slot<AndroidCalls, AndroidCallsStandIn>& AndroidSlot() {
    static Slot<AndroidCalls, AndroidCallsStandIn> s;
    return s;
}

}  // namespace

std::shared_ptr<PushService> PushService::Get() { return PushSlot().Get(); }
void PushService::Install(std::shared_ptr<PushService> service) { PushSlot().Set(std::move(service)); }

void PushServiceStandIn::Enable() { Log::Info("push service: not available on this platform; not enabled"); }
void PushServiceStandIn::ReportAppStart() {
    Log::Info("push service: not available on this platform; app start not reported");
}
std::string PushServiceStandIn::RegistrationId() { return {}; }

std::shared_ptr<WeChatCodeSource> WeChatCodeSource::Get() { return CodeSlot().Get(); }
void WeChatCodeSource::Install(std::shared_ptr<WeChatCodeSource> source) { CodeSlot().Set(std::move(source)); }

// The receiver is never called, so to the caller this looks the same as a user who cancelled;
// nothing must wait for a code.
void WeChatCodeSourceStandIn::_startRequsetCode(const std::string&, const std::string&, CodeReceiver) {
    Log::Error("[error] WeChat authorisation: the WeChat entry activity is not available on this platform");
}

std::shared_ptr<AndroidCalls> AndroidCalls::Get() { return AndroidSlot().Get(); }
void AndroidCalls::Install(std::shared_ptr<AndroidCalls> calls) { AndroidSlot().Set(std::move(calls)); }

bool AndroidCallsStandIn::HasCurrentActivity() {
    Log::Info("Android calls: no current activity on this platform");
    return false;
}
// Answers Failed and not NotFound, because no package manager was asked and so nothing is known
// about the package. The out intent is left untouched.
AndroidCalls::Lookup AndroidCallsStandIn::GetLaunchIntentForPackage(const std::string&, Intent&) {
    return Lookup::Failed;
}
bool AndroidCallsStandIn::StartActivity(const Intent&) { return false; }
bool AndroidCallsStandIn::OpenURL(const std::string&) {
    Log::Error("[error] Android calls: no browser can be opened on this platform");
    return false;
}

}  // namespace zimbrel

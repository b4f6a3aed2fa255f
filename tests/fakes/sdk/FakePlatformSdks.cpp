/*
 * Records what the app asks of the push service, the WeChat code source and Android, and answers
 * from state the test sets. The first two guard their lists with a mutex and return copies; the
 * Android fake has no lock.
 */
#include "tests/fakes/sdk/FakePlatformSdks.h"

#include <thread>

namespace zimbrel::test {

void FakePushService::Enable() {
    std::lock_guard<std::mutex> l(lock_);
    calls_.push_back("enable");
}
void FakePushService::ReportAppStart() {
    std::lock_guard<std::mutex> l(lock_);
    calls_.push_back("start");
}
std::string FakePushService::RegistrationId() {
    std::lock_guard<std::mutex> l(lock_);
    calls_.push_back("registration");
    return registrationId;
}
std::vector<std::string> FakePushService::calls() const {
    std::lock_guard<std::mutex> l(lock_);
    return calls_;
}

void FakeWeChatCodeSource::_startRequsetCode(const std::string& entryActivity, const std::string& appId,
                                             CodeReceiver receiver) {
    std::lock_guard<std::mutex> l(lock_);
    requests_.push_back(entryActivity + " " + appId);
    // Replaces an earlier receiver and stays after delivery, so one request can be answered
    // repeatedly.
    receiver_ = receiver;
}
std::vector<std::string> FakeWeChatCodeSource::requests() const {
    std::lock_guard<std::mutex> l(lock_);
    return requests_;
}
bool FakeWeChatCodeSource::DeliverCode(const std::string& code) {
    CodeReceiver r;
    {
        std::lock_guard<std::mutex> l(lock_);
        // Copied under the lock but called after its release, so a receiver may ask for another
        // code without deadlock.
        r = receiver_;
    }
    if (!r) return false;
    r(code.c_str());
    return true;
}
bool FakeWeChatCodeSource::DeliverCodeFromThread(const std::string& code) {
    bool ok = false;
    std::thread t([&] { ok = DeliverCode(code); });
    // The join makes ok final before it is read.
    t.join();
    return ok;
}

bool FakeAndroidCalls::HasCurrentActivity() { return activity; }
AndroidCalls::Lookup FakeAndroidCalls::GetLaunchIntentForPackage(const std::string& package, Intent& out) {
    // Noted before the checks, so failed lookups are listed too.
    lookups.push_back(package);
    if (!activity) return Lookup::Failed;
    if (lookupFails) return Lookup::Failed;
    if (!installed.count(package)) return Lookup::NotFound;
    out.package = package;
    return Lookup::Found;
}
bool FakeAndroidCalls::StartActivity(const Intent& intent) {
    if (!activity) return false;
    launched.push_back(intent.package);
    return true;
}
bool FakeAndroidCalls::OpenURL(const std::string& url) {
    opened.push_back(url);
    return true;
}

}  // namespace zimbrel::test

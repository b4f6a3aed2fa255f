#pragma once
// Fakes of the push service, the WeChat code source and the Android calls:
// each records its calls; the code source delivers codes (also from a thread
// of its own) and the Android fake knows a set of installed packages. Each
// Installation makes a new fake the app's for its lifetime and puts the
// stand-in back after.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/AndroidCalls.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/WeChatCodeSource.h"

namespace zimbrel::test {

class FakePushService : public PushService {
public:
    void Enable() override;
    void ReportAppStart() override;
    std::string RegistrationId() override;
    // "enable", "start", "registration", in call order.
    std::vector<std::string> calls() const;
    std::string registrationId = "reg-id-0451";

    struct Installation {
        std::shared_ptr<FakePushService> fake = std::make_shared<FakePushService>();
        Installation() { PushService::Install(fake); }
        ~Installation() { PushService::Install(nullptr); }
        FakePushService* operator->() const { return fake.get(); }
    };

private:
    mutable std::mutex lock_;
    std::vector<std::string> calls_;
};

class FakeWeChatCodeSource : public WeChatCodeSource {
public:
    void _startRequsetCode(const std::string& entryActivity, const std::string& appId,
                           CodeReceiver receiver) override;
    // "<entry activity> <app id>" of each request, in order.
    std::vector<std::string> requests() const;
    // Hands the code to the last request's receiver; false when none asked.
    bool DeliverCode(const std::string& code);
    bool DeliverCodeFromThread(const std::string& code);

    struct Installation {
        std::shared_ptr<FakeWeChatCodeSource> fake = std::make_shared<FakeWeChatCodeSource>();
        Installation() { WeChatCodeSource::Install(fake); }
        ~Installation() { WeChatCodeSource::Install(nullptr); }
        FakeWeChatCodeSource* operator->() const { return fake.get(); }
    };

private:
    mutable std::mutex lock_;
    std::vector<std::string> requests_;
    CodeReceiver receiver_ = nullptr;
};

class FakeAndroidCalls : public AndroidCalls {
public:
    bool HasCurrentActivity() override;
    Lookup GetLaunchIntentForPackage(const std::string& package, Intent& out) override;
    bool StartActivity(const Intent& intent) override;
    bool OpenURL(const std::string& url) override;

    bool activity = true;
    bool lookupFails = false;
    std::set<std::string> installed;
    std::vector<std::string> lookups;   // packages asked for
    std::vector<std::string> launched;  // packages started
    std::vector<std::string> opened;    // addresses opened

    struct Installation {
        std::shared_ptr<FakeAndroidCalls> fake = std::make_shared<FakeAndroidCalls>();
        Installation() { AndroidCalls::Install(fake); }
        ~Installation() { AndroidCalls::Install(nullptr); }
        FakeAndroidCalls* operator->() const { return fake.get(); }
    };
};

}  // namespace zimbrel::test

#pragma once
// The push service as the app sees it: it can be enabled, told of the app's
// start and asked for the device's registration id. On this platform there
// is none: the stand-in logs each call and does nothing; its registration id
// is empty. Any key a real service needs is a setting with no value in the
// repository.
#include <memory>
#include <string>

namespace zimbrel {

class PushService {
public:
    virtual ~PushService() = default;
    virtual void Enable() = 0;
    virtual void ReportAppStart() = 0;
    // The device's registration id; empty when there is none.
    virtual std::string RegistrationId() = 0;

    // The installed service; the stand-in unless another was installed.
    static std::shared_ptr<PushService> Get();
    // Installs a service; none puts the stand-in back.
    static void Install(std::shared_ptr<PushService> service);
};

class PushServiceStandIn : public PushService {
public:
    void Enable() override;
    void ReportAppStart() override;
    std::string RegistrationId() override;
};

}  // namespace zimbrel

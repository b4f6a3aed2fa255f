#pragma once
// A social SDK for tests: records every call and keeps its handler until the
// test delivers the result, on the test's thread or on a thread of its own.
// Install() makes it the app's SDK; the destructor of Installation puts the
// stand-in back.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdk/SocialSdk.h"

namespace zimbrel::test {

class FakeSocialSdk : public SocialSdk {
public:
    struct ShareCall {
        int platform = -1;
        std::string text, picture, title, link;
    };

    void Authorize(int platform, AuthHandler handler) override;
    void Share(int platform, const std::string& text, const std::string& picture, const std::string& title,
               const std::string& link, ShareHandler handler) override;

    std::vector<int> authorizations() const;
    std::vector<ShareCall> shares() const;
    size_t pendingShares() const;
    size_t pendingAuthorizations() const;

    // Delivers the result of the oldest waiting call; false when none waits.
    bool FinishShare(int status, const std::string& error = {});
    bool FinishAuthorize(int status, const Profile& profile = {});
    // The same from a new thread, joined before returning.
    bool FinishShareFromThread(int status, const std::string& error = {});
    bool FinishAuthorizeFromThread(int status, const Profile& profile = {});

    // Installs a new fake as the app's SDK for the life of the returned
    // object.
    struct Installation {
        std::shared_ptr<FakeSocialSdk> sdk;
        Installation();
        ~Installation();
        FakeSocialSdk* operator->() const { return sdk.get(); }
    };

private:
    struct PendingShare {
        int platform;
        ShareHandler handler;
    };
    struct PendingAuth {
        int platform;
        AuthHandler handler;
    };
    bool TakeShare(PendingShare& out);
    bool TakeAuth(PendingAuth& out);
    mutable std::mutex lock_;
    std::vector<int> authorizations_;
    std::vector<ShareCall> shares_;
    std::vector<PendingShare> pendingShares_;
    std::vector<PendingAuth> pendingAuths_;
};

}  // namespace zimbrel::test

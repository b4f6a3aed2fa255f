/*
 * Queues share and authorisation calls with their handlers and answers each kind first in, first
 * out when the test asks. The two queues are separate, so one kind can finish while the other
 * waits. The history lists keep finished calls, while the pending counts fall as results are
 * delivered. One mutex guards all four lists.
 */
#include "tests/fakes/sdk/FakeSocialSdk.h"

#include <thread>

namespace zimbrel::test {

void FakeSocialSdk::Authorize(int platform, AuthHandler handler) {
    std::lock_guard<std::mutex> lock(lock_);
    authorizations_.push_back(platform);
    pendingAuths_.push_back({platform, std::move(handler)});
}

void FakeSocialSdk::Share(int platform, const std::string& text, const std::string& picture, const std::string& title,
                          const std::string& link, ShareHandler handler) {
    std::lock_guard<std::mutex> lock(lock_);
    shares_.push_back({platform, text, picture, title, link});
    pendingShares_.push_back({platform, std::move(handler)});
}

std::vector<int> FakeSocialSdk::authorizations() const {
    std::lock_guard<std::mutex> lock(lock_);
    return authorizations_;
}

std::vector<FakeSocialSdk::ShareCall> FakeSocialSdk::shares() const {
    std::lock_guard<std::mutex> lock(lock_);
    return shares_;
}

size_t FakeSocialSdk::pendingShares() const {
    std::lock_guard<std::mutex> lock(lock_);
    return pendingShares_.size();
}

size_t FakeSocialSdk::pendingAuthorizations() const {
    std::lock_guard<std::mutex> lock(lock_);
    return pendingAuths_.size();
}

// Removes the entry before its handler runs, so each call is answered at most once. When nothing
// waits, out is left untouched.
bool FakeSocialSdk::TakeShare(PendingShare& out) {
    std::lock_guard<std::mutex> lock(lock_);
    if (pendingShares_.empty()) return false;
    out = std::move(pendingShares_.front());
    pendingShares_.erase(pendingShares_.begin());
    return true;
}

bool FakeSocialSdk::TakeAuth(PendingAuth& out) {
    std::lock_guard<std::mutex> lock(lock_);
    if (pendingAuths_.empty()) return false;
    out = std::move(pendingAuths_.front());
    pendingAuths_.erase(pendingAuths_.begin());
    return true;
}

bool FakeSocialSdk::FinishShare(int status, const std::string& error) {
    PendingShare p;
    if (!TakeShare(p)) return false;
    // Runs with the lock released, so the handler may call Share again; that call waits for the
    // next finish. An empty handler is skipped, yet the call still counts as delivered.
    if (p.handler) p.handler(p.platform, status, error);
    return true;
}

bool FakeSocialSdk::FinishAuthorize(int status, const Profile& profile) {
    PendingAuth p;
    if (!TakeAuth(p)) return false;
    if (p.handler) p.handler(p.platform, status, profile);
    return true;
}

bool FakeSocialSdk::FinishShareFromThread(int status, const std::string& error) {
    PendingShare p;
    if (!TakeShare(p)) return false;
    // Capturing p by reference holds because the join below keeps it alive until the thread ends.
    std::thread t([&p, status, error] {
        if (p.handler) p.handler(p.platform, status, error);
    });
    t.join();
    return true;
}

bool FakeSocialSdk::FinishAuthorizeFromThread(int status, const Profile& profile) {
    PendingAuth p;
    if (!TakeAuth(p)) return false;
    std::thread t([&p, status, profile] {
        if (p.handler) p.handler(p.platform, status, profile);
    });
    t.join();
    return true;
}

FakeSocialSdk::Installation::Installation() : sdk(std::make_shared<FakeSocialSdk>()) { SocialSdk::Install(sdk); }

FakeSocialSdk::Installation::~Installation() { SocialSdk::Install(nullptr); }

}  // namespace zimbrel::test

/*
 * Answers whether the network is reachable by asking three sources in a fixed order: a fake, the
 * "net.reachable" setting, then the machine's interfaces. The first that has an answer wins, so
 * the probe runs only when neither override is present.
 */
#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "platform/core/Settings.h"

namespace zimbrel {
namespace {
std::optional<NetworkReachability>& Fake() {
    static std::optional<NetworkReachability> f;
    return f;
}

bool InterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        // Entries without an address are dropped before they can count as up.
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        up = true;
    }
    // The loop walks with its own pointer, so list still holds the head that must be freed.
    freeifaddrs(list);
    return up;
}
}  // namespace

NetworkReachability Reachability::Current() {
    if (Fake()) return *Fake();
    if (Settings::Has("net.reachable"))
        return Settings::Bool("net.reachable") ? NetworkReachability::ReachableViaLocalAreaNetwork
                                               : NetworkReachability::NotReachable;
    return InterfaceUp() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Reachability::SetFake(std::optional<NetworkReachability> r) { Fake() = r; }

}  // namespace zimbrel

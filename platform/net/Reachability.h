#pragma once
// Network reachability as the platform reports it. On Linux: reachable
// through the local network when some interface other than loopback is up
// with an address. The setting "net.reachable" ("true"/"false") overrides
// the probe; tests install a fake answer.
#include <functional>
#include <optional>

namespace zimbrel {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Reachability {
public:
    static NetworkReachability Current();
    static bool IsReachable() { return Current() != NetworkReachability::NotReachable; }
    // Replaces the answer (tests); none restores the probe.
    static void SetFake(std::optional<NetworkReachability> r);
};

}  // namespace zimbrel

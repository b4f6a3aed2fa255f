#pragma once
#include <atomic>
#include <cstdint>

namespace zimbrel {

// The process-wide id source: counts down from 1073741823, atomically.
class IDCreater {
public:
    static constexpr int32_t kStart = 1073741823;
    static int32_t GetID() { return --ID; }
    static inline std::atomic<int32_t> ID{kStart};
};

}  // namespace zimbrel

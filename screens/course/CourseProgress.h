#pragma once
// The beginner course's progress: the preference "newLevelProcess", the
// number of course levels completed in order (0 when absent). Course level
// k (1-based) is open when k - 1 <= the progress. Raise is its one writer:
// the levels, and the map for a player who already passed the first song
// level, all go through it, so the value is never lowered.
#include <cstdint>

namespace zimbrel {

class CourseProgress {
public:
    static constexpr const char* kKey = "newLevelProcess";
    static constexpr int32_t kLevels = 6;

    static int32_t Get();
    // Stores k when the stored value is k - 1 or less and saves it at once;
    // true when it wrote.
    static bool Raise(int32_t k);
};

}  // namespace zimbrel

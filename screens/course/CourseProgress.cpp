#include "screens/course/CourseProgress.h"

#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace zimbrel {

int32_t CourseProgress::Get() { return PlayerPrefs::GetInt(kKey, 0); }

bool CourseProgress::Raise(int32_t k) {
    if (k < 1 || k > kLevels) {
        Log::Error("[error] course progress: no level " + std::to_string(k));
        return false;
    }
    if (Get() > k - 1) return false;
    PlayerPrefs::SetInt(kKey, k);
    // Saved at once: a completed level is not lost when the app is closed.
    PlayerPrefs::Save();
    return true;
}

}  // namespace zimbrel

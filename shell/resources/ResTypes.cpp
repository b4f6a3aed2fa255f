/*
 * Turns a handle state into text, as used in the log line of a failed load.
 */
#include "shell/resources/ResTypes.h"

namespace zimbrel {

std::string EResHandleStateName(EResHandleState s) {
    switch (s) {
        case EResHandleState::Start: return "Start";
        case EResHandleState::Loading: return "Loading";
        case EResHandleState::Success: return "Success";
        case EResHandleState::Fail: return "Fail";
        case EResHandleState::Cache: return "Cache";
    }
    // Reached only by values cast from other integers: 9 gives "9".
    return std::to_string(int32_t(s));
}

}  // namespace zimbrel

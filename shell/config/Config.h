#pragma once
// The configuration in force. Only the chord lists so far; the rest of the
// configuration joins this class.
#include <vector>

#include "shell/content/ChartData.h"

namespace zimbrel {

class Config {
public:
    // The distinct chords of the chord resource, in order of first use;
    // empty until the scripts ask for the chord data.
    static inline std::vector<Ref<chorddata>> allSimpleChord;
    // Created empty; nothing in the native half fills or reads it.
    static inline std::vector<Ref<chorddata>> allAdvancedChord;
};

}  // namespace zimbrel

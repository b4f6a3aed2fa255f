#pragma once
// The ukulele play-screen base: the finger colour table of the chord
// diagrams, the first-chord cue and the count-down every mode defines.
#include <cstdint>
#include <map>

#include "platform/scene/Math.h"
#include "play/base/ModuleGameBase.h"

namespace zimbrel {

class ModuleGameUk : public ModuleGameBase {
public:
    // The count-down before play.
    virtual Task CounterDown() = 0;

    // Finger number (1..4) to the colour of its dot; built on first use.
    static const std::map<int32_t, Color>& FINGERCOLORS();

    // Lights the fingering of the song's first chord start.
    void SendFirstChord();
};

}  // namespace zimbrel

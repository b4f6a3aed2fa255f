#pragma once
// The base of the scrolling play screens (chord chart, chord practice, strum
// trainer). It adds the background switch and the end of a level; the
// combo display, level end and restart build on it.
#include "play/base/ModuleGameUk.h"

namespace zimbrel {

class ModuleGameFallBaseUk : public ModuleGameUk {
public:
    // Switches the background to its fire state (or back).
    virtual void SetBackGround(bool fire) = 0;
    // The clock has passed the last beat.
    virtual void OnGameEnd() = 0;
};

}  // namespace zimbrel

#pragma once
// The play subsystem's one seam to the analyser and the fretboard lives with
// the chord maths that use it too (play/music/PlayDevices.h).
#include "play/music/PlayDevices.h"

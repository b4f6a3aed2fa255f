#pragma once
// Easing functions on a normalised time 0..1.
#include <functional>

namespace zimbrel {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InCirc, OutCirc, InOutCirc,
    InBounce, OutBounce, InOutBounce,
    // Flashes: the value runs between 0 and 1 `amplitude` times (rounded,
    // at least 1); "In"/"Out" shape each run. An odd count ends at 1.
    Flash, InFlash, OutFlash, InOutFlash,
    // A keyframe curve given with SetEase(curve).
    Curve,
};

// The library's default ease for tweens; sequences default to Linear.
constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease e, float t, float amplitude = 1);

}  // namespace zimbrel

/*
 * Maps a normalised time to an eased progress value through closed formulas, without any state.
 * Evaluate clamps the time and picks the formula; the bounce eases share one helper, and the flash
 * eases share a wave whose runs are shaped separately.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zimbrel {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas that meet at 1: at t = 1/2.75 the first gives 7.5625 / 7.5625 = 1, and the second
// then dips to 0.75 before rising again.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Shape(Ease e, float f) {
    switch (e) {
        case Ease::InFlash: return f * f;
        case Ease::OutFlash: return 1 - (1 - f) * (1 - f);
        case Ease::InOutFlash: return f * f * (3 - 2 * f);
        default: return f;
    }
}

// Even runs rise and odd runs fall. With Flash, amplitude 3 and t = 0.4 the phase is 1.2, so run 1
// is 0.2 done and gives 0.8.
float FlashWave(Ease e, float t, float amplitude) {
    int n = std::max(1, int(std::lround(amplitude)));
    if (t >= 1) return (n % 2) ? 1.0f : 0.0f;
    float phase = t * float(n);
    int k = int(phase);
    float frac = Shape(e, phase - float(k));
    return (k % 2 == 0) ? frac : 1 - frac;
}
}  // namespace

float Evaluate(Ease e, float t, float amplitude) {
    // The circular eases need this: beyond 1 their square roots would get negative arguments.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Ease::Linear:
        // Curve is linear here because Tween::EaseValue applies the custom function before it gets
        // this far.
        case Ease::Curve: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: return FlashWave(e, t, amplitude);
    }
    return t;
}

}  // namespace zimbrel

/*
 * Evaluates keyframe curves by finding the two keys around a time and blending them with a cubic
 * Hermite polynomial. The constructor and AddKey keep the keys sorted by time, which the binary
 * searches and duration() depend on. Times outside the keys are first folded back by the wrap mode
 * on that side, or clamped to the end values.
 */
#include "platform/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace zimbrel {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // The sort is stable, so keys with equal times keep their given order; AddKey likewise inserts
    // after its equals.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // The slope serves as both inner tangents, which makes the cubic a straight line; equal times
    // give 0 instead of a division by zero.
    float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, 0, s}, {t1, v1, s, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

int AnimationCurve::AddKey(Keyframe k) {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                               [](float t, const Keyframe& x) { return t < x.time; });
    return int(keys_.insert(it, k) - keys_.begin());
}

float AnimationCurve::duration() const { return keys_.size() < 2 ? 0 : keys_.back().time - keys_.front().time; }

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1 || !std::isfinite(t)) return keys_.front().value;
    float t0 = keys_.front().time, t1 = keys_.back().time, span = t1 - t0;
    if (span > 0 && (t < t0 || t > t1)) {
        WrapMode m = t < t0 ? preWrapMode : postWrapMode;
        if (m == WrapMode::Loop) {
            // fmod keeps the sign of its first argument, hence the second pass: with t0 = 0 and
            // span 2, t = -0.5 becomes 1.5.
            t = t0 + std::fmod(std::fmod(t - t0, span) + span, span);
        } else if (m == WrapMode::PingPong) {
            // One cycle is there and back: with span 2, t = 3 gives u = 3 and is read at 1.
            float u = std::fmod(std::fmod(t - t0, 2 * span) + 2 * span, 2 * span);
            t = t0 + (u <= span ? u : 2 * span - u);
        }
    }
    // Past these two tests t lies strictly between the first and last key, so both it and it - 1
    // are valid below.
    if (t <= t0) return keys_.front().value;
    if (t >= t1) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Infinite tangents make a step.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    // Tangents are slopes per unit of time while s runs from 0 to 1, so they are scaled by dt.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace zimbrel

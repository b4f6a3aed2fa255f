#pragma once
// Keyframe curves: cubic Hermite segments between keys (time, value, in and
// out tangents), with clamp, loop or ping-pong outside the keyed range.
#include <vector>

namespace zimbrel {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

enum class WrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    // Keeps the keys sorted by time; returns the key's index.
    int AddKey(Keyframe k);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return int(keys_.size()); }
    float Evaluate(float time) const;
    // Time span of the keys (0 with fewer than two keys).
    float duration() const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace zimbrel

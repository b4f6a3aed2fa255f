#pragma once
// A piecewise-linear curve stored with templates, and its points. Wrap
// modes use the engine's numbers: Loop 2, PingPong 4, clamp forever 8.
#include <memory>
#include <vector>

#include "platform/animation/AnimationCurve.h"

namespace zimbrel {

class AnimLinePoint {
public:
    AnimLinePoint() = default;
    AnimLinePoint(float time, float value) : m_Time(time), m_Value(value) {}
    float m_Time = 0;
    float m_Value = 0;
    void CloneFrom(const AnimLinePoint& p) {
        m_Time = p.m_Time;
        m_Value = p.m_Value;
    }
    bool Equals(const AnimLinePoint& p) const { return m_Time == p.m_Time && m_Value == p.m_Value; }
};

class AnimationLine {
public:
    static constexpr int kLoop = 2;
    static constexpr int kPingPong = 4;
    static constexpr int kClampForever = 8;

    std::vector<AnimLinePoint> m_LinePoints{{0, 0}, {1, 0}};
    // Only the post-wrap mode is applied (for t beyond 1).
    int m_PreWrapMode = kClampForever;
    int m_PostWrapMode = kClampForever;

    float GetValue(float t) const;
    // One point per key of the curve; null for no curve.
    static std::shared_ptr<AnimationLine> FromCurve(const AnimationCurve* curve);
    // `count` points sampled evenly over 0..1; null for no curve or count < 2.
    static std::shared_ptr<AnimationLine> FromCurve(const AnimationCurve* curve, int count);
    // A keyframe curve through the points, tangents from the adjacent segments;
    // the first key at time 0 and the last at time 1.
    AnimationCurve ToCurve() const;
    bool Equals(const AnimationLine& other) const;
    // The shared line from (0, 0) to (1, 1).
    static const AnimationLine& Liner();
};

}  // namespace zimbrel

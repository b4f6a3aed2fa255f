/*
 * Evaluates a curve of straight segments between timed points and converts it to and from the
 * engine's keyframe curves. GetValue folds a time beyond 1 back by the wrap mode, then scans the
 * points in order, so they must be stored by rising time; nothing here sorts them.
 */
#include "shell/ui/AnimationLine.h"

#include <cmath>

namespace zimbrel {

float AnimationLine::GetValue(float t) const {
    if (t > 1) {
        if (m_PostWrapMode == kLoop) {
            t = std::fmod(t - 1, 1.0f);
        } else if (m_PostWrapMode == kPingPong) {
            float a = t - 1;
            t = std::fmod(a, 1.0f);
            // An even whole part of the overshoot runs backwards: t 1.25 gives a 0.25 and ends as
            // 0.75, while t 2.25 gives a 1.25 and stays 0.25.
            if (std::fmod(std::floor(a), 2.0f) == 0) t = 1 - t;
        }
    }
    if (m_LinePoints.empty()) return 0;
    const auto& p = m_LinePoints;
    if (t < p.front().m_Time) return 0;
    if (t > p.front().m_Time)
        for (size_t k = 1; k < p.size(); ++k)
            if (t < p[k].m_Time) {
                // The first point later than t closes the segment: between (0, 0) and (0.5, 10), t
                // 0.25 gives f 0.5 and the value 5.
                float span = p[k].m_Time - p[k - 1].m_Time;
                float f = span != 0 ? (t - p[k - 1].m_Time) / span : 1.0f;
                return p[k - 1].m_Value + (p[k].m_Value - p[k - 1].m_Value) * f;
            }
    return p.back().m_Value;
}

std::shared_ptr<AnimationLine> AnimationLine::FromCurve(const AnimationCurve* curve) {
    if (!curve) return nullptr;
    auto line = std::make_shared<AnimationLine>();
    // A new line already holds two default points, which would otherwise stay in front of the
    // keys.
    line->m_LinePoints.clear();
    for (const Keyframe& k : curve->keys()) line->m_LinePoints.emplace_back(k.time, k.value);
    return line;
}

std::shared_ptr<AnimationLine> AnimationLine::FromCurve(const AnimationCurve* curve, int count) {
    if (!curve || count < 2) return nullptr;
    auto line = std::make_shared<AnimationLine>();
    line->m_LinePoints.clear();
    for (int i = 0; i < count; ++i) {
        // Dividing by count - 1 puts the last sample on 1: count 5 gives 0, 0.25, 0.5, 0.75 and 1.
        float t = float(i) / float(count - 1);
        line->m_LinePoints.emplace_back(t, curve->Evaluate(t));
    }
    return line;
}

AnimationCurve AnimationLine::ToCurve() const {
    std::vector<Keyframe> keys;
    size_t n = m_LinePoints.size();
    auto slope = [this](size_t a, size_t b) {
        float dt = m_LinePoints[b].m_Time - m_LinePoints[a].m_Time;
        // Two points at the same time give a flat slope instead of a division by zero.
        return dt != 0 ? (m_LinePoints[b].m_Value - m_LinePoints[a].m_Value) / dt : 0.0f;
    };
    for (size_t i = 0; i < n; ++i) {
        Keyframe k;
        // The test for the first point wins, so a lone point becomes a key at time 0.
        k.time = i == 0 ? 0.0f : i + 1 == n ? 1.0f : m_LinePoints[i].m_Time;
        k.value = m_LinePoints[i].m_Value;
        if (n >= 2) {
            k.inTangent = i == 0 ? slope(0, 1) : slope(i - 1, i);
            k.outTangent = i + 1 == n ? slope(n - 2, n - 1) : slope(i, i + 1);
        }
        keys.push_back(k);
    }
    return AnimationCurve(std::move(keys));
}

bool AnimationLine::Equals(const AnimationLine& other) const {
    if (m_PreWrapMode != other.m_PreWrapMode || m_PostWrapMode != other.m_PostWrapMode) return false;
    if (m_LinePoints.size() != other.m_LinePoints.size()) return false;
    for (size_t i = 0; i < m_LinePoints.size(); ++i)
        if (!m_LinePoints[i].Equals(other.m_LinePoints[i])) return false;
    return true;
}

const AnimationLine& AnimationLine::Liner() {
    static const AnimationLine ms_Liner = [] {
        AnimationLine l;
        l.m_LinePoints = {{0, 0}, {1, 1}};
        return l;
    }();
    return ms_Liner;
}

}  // namespace zimbrel

/*
 * Drives a factor between 0 and 1 over time and hands its eased value to the concrete tweeners.
 * Update passes the frame's delta to Step, which uses up the delay, moves the factor by the signed
 * rate, applies the loop style and calls Sample; Sample eases the factor and calls the virtual
 * OnUpdate, which writes to the object.
 */
#include "platform/ui/Tweeners.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/Engine.h"

namespace zimbrel {

namespace {
// Four parabolic arcs that meet without a jump: at v = 1/2.75 both the first and the second give
// 1, and the last ends at 1 for v = 1.
float BounceLogic(float v) {
    if (v < 1 / 2.75f) return 7.5625f * v * v;
    if (v < 2 / 2.75f) {
        v -= 1.5f / 2.75f;
        return 7.5625f * v * v + 0.75f;
    }
    if (v < 2.5f / 2.75f) {
        v -= 2.25f / 2.75f;
        return 7.5625f * v * v + 0.9375f;
    }
    v -= 2.625f / 2.75f;
    return 7.5625f * v * v + 0.984375f;
}
constexpr float kPi2 = 2.0f * std::numbers::pi_v<float>;
}  // namespace

std::mt19937& UITweener::Random() {
    // The fixed seed makes the sequence of factors repeat from run to run unless SeedRandom is
    // called.
    static std::mt19937 r(0x5eed);
    return r;
}

void UITweener::ApplyRandomDuration() {
    if (isRandom) return;
    std::uniform_real_distribution<float> d(0.85f, 1.15f);
    duration *= d(Random());
    isRandom = true;
}

float UITweener::amountPerDelta() const {
    // Avoids dividing by zero; at this rate a step of 1 ms already covers the whole range.
    if (duration <= 0) return 1000.0f * direction_;
    return direction_ / duration;
}

void UITweener::Start() {
    if (!started_) {
        started_ = true;
        delayLeft_ = delay;
    }
}

void UITweener::Update() {
    Engine& e = Engine::Get();
    Step(ignoreTimeScale ? e.unscaledDeltaTime() : e.deltaTime());
}

void UITweener::Step(float dt) {
    if (!enabled()) return;
    // Play can reach Step before Start has run, so the delay is armed by whichever comes first.
    if (!started_) {
        started_ = true;
        delayLeft_ = delay;
    }
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // Time beyond the delay counts toward the tween: 0.1 s left and a step of 0.3 s advance it
        // by 0.2 s.
        dt = -delayLeft_;
    }
    factor_ += amountPerDelta() * dt;
    if (style == Style::Loop) {
        if (factor_ > 1) factor_ -= std::floor(factor_);
    } else if (style == Style::PingPong) {
        if (factor_ > 1) {
            // Reflects the overshoot: 1.2 becomes 0.8, now moving backward.
            factor_ = 1 - (factor_ - std::floor(factor_));
            direction_ = -direction_;
        } else if (factor_ < 0) {
            factor_ = -factor_;
            factor_ -= std::floor(factor_);
            direction_ = -direction_;
        }
    }
    if (style == Style::Once && (duration == 0 || factor_ > 1 || factor_ < 0)) {
        factor_ = std::clamp(factor_, 0.0f, 1.0f);
        Sample(factor_, true);
        // Disabled before the callbacks run, so one that calls Play leaves the tweener enabled.
        // `current` is saved and restored because a callback may finish another tweener.
        SetEnabled(false);
        UITweener* prev = current;
        current = this;
        EventDelegate::Execute(onFinished);
        current = prev;
    } else {
        Sample(factor_, false);
    }
}

void UITweener::Sample(float factor, bool isFinished) {
    float val = std::clamp(factor, 0.0f, 1.0f);
    switch (method) {
        case Method::Linear: break;
        case Method::EaseIn:
            // A quarter sine wave: 0.5 gives about 0.29 here and about 0.71 with EaseOut.
            val = 1 - std::sin(0.25f * kPi2 * (1 - val));
            break;
        case Method::EaseOut:
            val = std::sin(0.25f * kPi2 * val);
            break;
        case Method::EaseInOut: {
            val = val - std::sin(val * kPi2) / kPi2;
            break;
        }
        case Method::BounceIn: val = 1 - BounceLogic(1 - val); break;
        case Method::BounceOut: val = BounceLogic(val); break;
    }
    // The curve receives the eased value, and its result is not clamped, so it may carry the tween
    // past `from` or `to`.
    if (animationCurve) val = animationCurve(val);
    OnUpdate(val, isFinished);
}

void UITweener::ResetToBeginning() {
    // Makes the next Start or Step arm the delay again, while the sample below shows the starting
    // value at once.
    started_ = false;
    delayLeft_ = -1;
    factor_ = direction_ < 0 ? 1.0f : 0.0f;
    Sample(factor_, false);
}

void UITweener::Play(bool forward) {
    direction_ = forward ? 1.0f : -1.0f;
    SetEnabled(true);
    // Applies the present factor without waiting for a frame, unless a delay is still pending.
    Step(0);
}

void UITweener::Toggle() {
    // At factor 0 it goes forward; anywhere above, it turns round from where it stands.
    direction_ = factor_ > 0 ? -direction_ : 1.0f;
    SetEnabled(true);
}

// ---- concrete tweeners ----

Vec3 TweenPosition::value() const {
    return worldSpace ? gameObject()->transform().position() : gameObject()->transform().localPosition;
}

void TweenPosition::SetValue(Vec3 v) {
    if (worldSpace) gameObject()->transform().SetPosition(v);
    else gameObject()->transform().localPosition = v;
}

float TweenAlpha::value() const {
    // The widget wins over a panel on the same object; SetValue keeps the same order so both
    // address one target.
    if (auto* w = gameObject()->GetComponent<UIWidget>()) return w->alpha();
    if (auto* p = gameObject()->GetComponent<UIPanel>()) return p->alpha;
    return 1;
}

void TweenAlpha::SetValue(float a) {
    if (auto* w = gameObject()->GetComponent<UIWidget>()) w->SetAlpha(a);
    else if (auto* p = gameObject()->GetComponent<UIPanel>()) p->alpha = a;
}

Color TweenColor::value() const {
    auto* w = gameObject()->GetComponent<UIWidget>();
    return w ? w->color : Color::white();
}

void TweenColor::SetValue(Color c) {
    if (auto* w = gameObject()->GetComponent<UIWidget>()) w->color = c;
}

void TweenColor::OnUpdate(float f, bool) {
    SetValue({from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
              from.a + (to.a - from.a) * f});
}

float TweenFill::value() const {
    auto* s = gameObject()->GetComponent<UIBasicSprite>();
    return s ? s->fillAmount() : 1;
}

void TweenFill::SetValue(float v) {
    if (auto* s = gameObject()->GetComponent<UIBasicSprite>()) s->SetFillAmount(v);
}

}  // namespace zimbrel

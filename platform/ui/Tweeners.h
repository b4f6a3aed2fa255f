#pragma once
// The toolkit's tweener components that templates carry: position, scale,
// rotation, alpha, colour and fill, each from `from` to `to` over `duration`.
#include <cstdint>
#include <functional>
#include <random>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Controls.h"

namespace zimbrel {

class UITweener : public Cloneable<UITweener> {
public:
    enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
    enum class Style { Once, Loop, PingPong };
    Method method = Method::Linear;
    Style style = Style::Once;
    float duration = 1;
    float delay = 0;
    // Unscaled time by default, as the toolkit's tweeners run.
    bool ignoreTimeScale = true;
    // Optional shaping of the factor (keyframe curve); identity when unset.
    std::function<float(float)> animationCurve;
    int tweenGroup = 0;
    EventDelegate::List onFinished;
    // Set once the duration was scaled by the random factor.
    bool isRandom = false;
    static inline UITweener* current = nullptr;

    float tweenFactor() const { return factor_; }
    float amountPerDelta() const;
    // Multiplies the duration by a uniform factor in [0.85, 1.15] once.
    void ApplyRandomDuration();
    // The random source of the option; tests seed it.
    static std::mt19937& Random();
    static void SeedRandom(uint32_t seed) { Random().seed(seed); }

    // Back to the start of the current direction (factor 0 forward, 1 reversed)
    // and samples it.
    void ResetToBeginning();
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    void Toggle();
    // Samples a factor (0..1) after easing, and applies the value.
    void Sample(float factor, bool isFinished);
    // Advances by dt seconds (Update passes the frame's delta).
    void Step(float dt);

    void Start() override;
    void Update() override;

protected:
    virtual void OnUpdate(float factor, bool isFinished) {}

private:
    float factor_ = 0;
    float direction_ = 1;
    float delayLeft_ = -1;
    bool started_ = false;
};

class TweenPosition : public Cloneable<TweenPosition, UITweener> {
public:
    Vec3 from, to;
    bool worldSpace = false;
    Vec3 value() const;
    void SetValue(Vec3 v);
    void SetStartToCurrentValue() { from = value(); }
    void SetEndToCurrentValue() { to = value(); }

protected:
    void OnUpdate(float f, bool) override { SetValue(from + (to - from) * f); }
};

class TweenScale : public Cloneable<TweenScale, UITweener> {
public:
    Vec3 from = Vec3::one(), to = Vec3::one();
    Vec3 value() const { return gameObject()->transform().localScale; }
    void SetValue(Vec3 v) { gameObject()->transform().localScale = v; }

protected:
    void OnUpdate(float f, bool) override { SetValue(from + (to - from) * f); }
};

class TweenRotation : public Cloneable<TweenRotation, UITweener> {
public:
    // Euler angles in degrees, interpolated per axis.
    Vec3 from, to;
    Vec3 value() const { return gameObject()->transform().localEulerAngles; }
    void SetValue(Vec3 v) { gameObject()->transform().localEulerAngles = v; }

protected:
    void OnUpdate(float f, bool) override { SetValue(from + (to - from) * f); }
};

// Fades the widget on the object, or its panel when it has no widget.
class TweenAlpha : public Cloneable<TweenAlpha, UITweener> {
public:
    float from = 1, to = 1;
    float value() const;
    void SetValue(float a);

protected:
    void OnUpdate(float f, bool) override { SetValue(from + (to - from) * f); }
};

class TweenColor : public Cloneable<TweenColor, UITweener> {
public:
    Color from = Color::white(), to = Color::white();
    Color value() const;
    void SetValue(Color c);

protected:
    void OnUpdate(float f, bool) override;
};

class TweenFill : public Cloneable<TweenFill, UITweener> {
public:
    float from = 1, to = 1;
    float value() const;
    void SetValue(float v);

protected:
    void OnUpdate(float f, bool) override { SetValue(from + (to - from) * f); }
};

}  // namespace zimbrel

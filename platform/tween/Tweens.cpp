/*
 * Builds ready-made tweens that drive a transform, widget, panel, sprite or caller-supplied value,
 * and hands them to the TweenManager, which advances them with the engine's frame. A shortcut
 * wraps the property in a getter and a setter: the tweener reads the start value through the
 * getter when it first runs and writes through the setter on later steps. Closures made here hold
 * weak handles, so a step that arrives after the object has died changes nothing. Shortcuts that
 * take an object, widget, panel or sprite return null when given null, so callers must check the
 * result before chaining settings.
 */
#include "platform/tween/Tweens.h"

namespace zimbrel {

namespace {
// V needs +, - and multiplication by a float, because TweenerOf computes from + (to - from) * e.
// The start value is not read here but when the tween first runs, so a delayed tween starts from
// wherever the property is by then.
template <class V>
TweenPtr Make(GameObject* target, std::function<V()> get, std::function<void(V)> set, V to, float duration) {
    auto t = std::make_shared<TweenerOf<V>>(std::move(get), std::move(set), to, duration);
    if (target) t->SetTarget(target);
    TweenManager::Get().Add(t);
    return t;
}

// Getter and setter over an object's transform that do nothing once it is gone.
template <class F>
auto OnTransform(GameObject* go, F f) {
    // Looks the transform up again on each call instead of keeping a pointer to it. The argument
    // pack lets one wrapper serve getters, called with nothing, and setters, called with the new
    // value.
    return [w = Weak<GameObject>(go), f](auto... args) {
        if (GameObject* g = w.get()) return f(g->transform(), args...);
        using R = decltype(f(std::declval<Transform&>(), args...));
        // Both returns must have the same type for the lambda's return type to be deduced; a float
        // getter yields 0 here.
        return R{};
    };
}
}  // namespace

TweenPtr Tweens::Move(GameObject* go, Vec3 to, float d) {
    if (!go) return nullptr;
    return Make<Vec3>(go, OnTransform(go, [](Transform& t) { return t.position(); }),
                      OnTransform(go, [](Transform& t, Vec3 v) { t.SetPosition(v); }), to, d);
}

TweenPtr Tweens::MoveX(GameObject* go, float to, float d) {
    if (!go) return nullptr;
    return Make<float>(go, OnTransform(go, [](Transform& t) { return t.position().x; }),
                       OnTransform(go, [](Transform& t, float v) {
                           // Reads the position afresh and replaces only x, so a MoveY can run on
                           // the same object at the same time without either undoing the other.
                           Vec3 p = t.position();
                           p.x = v;
                           t.SetPosition(p);
                       }),
                       to, d);
}

TweenPtr Tweens::MoveY(GameObject* go, float to, float d) {
    if (!go) return nullptr;
    return Make<float>(go, OnTransform(go, [](Transform& t) { return t.position().y; }),
                       OnTransform(go, [](Transform& t, float v) {
                           Vec3 p = t.position();
                           p.y = v;
                           t.SetPosition(p);
                       }),
                       to, d);
}

TweenPtr Tweens::LocalMove(GameObject* go, Vec3 to, float d) {
    if (!go) return nullptr;
    return Make<Vec3>(go, OnTransform(go, [](Transform& t) { return t.localPosition; }),
                      OnTransform(go, [](Transform& t, Vec3 v) { t.localPosition = v; }), to, d);
}

TweenPtr Tweens::LocalMoveX(GameObject* go, float to, float d) {
    if (!go) return nullptr;
    return Make<float>(go, OnTransform(go, [](Transform& t) { return t.localPosition.x; }),
                       OnTransform(go, [](Transform& t, float v) { t.localPosition.x = v; }), to, d);
}

TweenPtr Tweens::LocalMoveY(GameObject* go, float to, float d) {
    if (!go) return nullptr;
    return Make<float>(go, OnTransform(go, [](Transform& t) { return t.localPosition.y; }),
                       OnTransform(go, [](Transform& t, float v) { t.localPosition.y = v; }), to, d);
}

TweenPtr Tweens::Scale(GameObject* go, Vec3 to, float d) {
    if (!go) return nullptr;
    return Make<Vec3>(go, OnTransform(go, [](Transform& t) { return t.localScale; }),
                      OnTransform(go, [](Transform& t, Vec3 v) { t.localScale = v; }), to, d);
}

// The target is uniform: with to = 2 it is {2, 2, 2}, so axes that start out unequal end up equal.
TweenPtr Tweens::Scale(GameObject* go, float to, float d) { return Scale(go, Vec3{to, to, to}, d); }

TweenPtr Tweens::ScaleX(GameObject* go, float to, float d) {
    if (!go) return nullptr;
    return Make<float>(go, OnTransform(go, [](Transform& t) { return t.localScale.x; }),
                       OnTransform(go, [](Transform& t, float v) { t.localScale.x = v; }), to, d);
}

// The three Euler numbers are blended independently with no wrap at 360: going from 350 to 10 with
// a linear ease passes through 180 at the halfway point, not through 0.
TweenPtr Tweens::LocalRotate(GameObject* go, Vec3 to, float d) {
    if (!go) return nullptr;
    return Make<Vec3>(go, OnTransform(go, [](Transform& t) { return t.localEulerAngles; }),
                      OnTransform(go, [](Transform& t, Vec3 v) { t.localEulerAngles = v; }), to, d);
}

TweenPtr Tweens::Fade(UIWidget* w, float to, float d) {
    if (!w) return nullptr;
    // The tween is bound to the game object, but the widget could be gone while that object lives
    // on, so the widget needs a weak handle of its own.
    Weak<UIWidget> h(w);
    return Make<float>(
        w->gameObject(), [h] { return h ? h->alpha() : 0.0f; },
        [h](float v) {
            if (auto* x = h.get()) x->SetAlpha(v);
        },
        to, d);
}

TweenPtr Tweens::Fade(UIPanel* p, float to, float d) {
    if (!p) return nullptr;
    Weak<UIPanel> h(p);
    return Make<float>(
        p->gameObject(), [h] { return h ? h->alpha : 0.0f; },
        [h](float v) {
            if (auto* x = h.get()) x->alpha = v;
        },
        to, d);
}

namespace {
// Colour as a vector of four for the generic tweener.
struct Rgba {
    // These operators are what TweenerOf needs. Alpha going from 1 to 0 at e = 0.25 gives 1 + (0 -
    // 1) * 0.25 = 0.75. Nothing is clamped, so an ease that overshoots can produce channels
    // outside 0 to 1.
    float r = 0, g = 0, b = 0, a = 0;
    friend Rgba operator+(Rgba x, Rgba y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend Rgba operator-(Rgba x, Rgba y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend Rgba operator*(Rgba x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
};
}  // namespace

// Alpha is blended along with the other channels, so `to` must carry the alpha wanted at the end.
TweenPtr Tweens::ColorTo(UIWidget* w, Color to, float d) {
    if (!w) return nullptr;
    Weak<UIWidget> h(w);
    return Make<Rgba>(
        w->gameObject(),
        [h] {
            Color c = h ? h->color : Color::white();
            return Rgba{c.r, c.g, c.b, c.a};
        },
        [h](Rgba v) {
            if (auto* x = h.get()) x->color = {v.r, v.g, v.b, v.a};
        },
        Rgba{to.r, to.g, to.b, to.a}, d);
}

TweenPtr Tweens::Fill(UIBasicSprite* s, float to, float d) {
    if (!s) return nullptr;
    Weak<UIBasicSprite> h(s);
    return Make<float>(
        s->gameObject(), [h] { return h ? h->fillAmount() : 0.0f; },
        [h](float v) {
            if (auto* x = h.get()) x->SetFillAmount(v);
        },
        to, d);
}

// No object's destruction ends this tween until the caller uses SetTarget, so whatever get and set
// capture must outlive it or be held weakly.
TweenPtr Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, float d) {
    return Make<float>(nullptr, std::move(get), std::move(set), to, d);
}

TweenPtr Tweens::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float d) {
    return Make<Vec3>(nullptr, std::move(get), std::move(set), to, d);
}

// ShakeTweener is not a TweenerOf, so binding and registering happen here instead of in Make. The
// shake works on the local position, so a moving parent can still carry the object along
// meanwhile.
TweenPtr Tweens::ShakePosition(GameObject* go, float d, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    if (!go) return nullptr;
    auto t = std::make_shared<ShakeTweener>(OnTransform(go, [](Transform& tr) { return tr.localPosition; }),
                                            OnTransform(go, [](Transform& tr, Vec3 v) { tr.localPosition = v; }), d,
                                            strength, vibrato, randomness, fadeOut, TweenManager::NextSeed());
    t->SetTarget(go);
    TweenManager::Get().Add(t);
    return t;
}

TweenPtr Tweens::ShakeScale(GameObject* go, float d, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    if (!go) return nullptr;
    auto t = std::make_shared<ShakeTweener>(OnTransform(go, [](Transform& tr) { return tr.localScale; }),
                                            OnTransform(go, [](Transform& tr, Vec3 v) { tr.localScale = v; }), d,
                                            strength, vibrato, randomness, fadeOut, TweenManager::NextSeed());
    t->SetTarget(go);
    TweenManager::Get().Add(t);
    return t;
}

SequencePtr Tweens::NewSequence() {
    // The constructor is protected and open to Tweens only through friendship, which
    // std::make_shared cannot use, hence the plain new.
    SequencePtr s(new Sequence());
    // The sequence is live while still empty, so add its items right away, before the next frame
    // advances it.
    TweenManager::Get().Add(s);
    return s;
}

TweenPtr Tweens::DelayedCall(float delay, std::function<void()> f, bool ignoreTimeScale) {
    // Null functions are fine because TweenerOf tests both before calling them. With a duration of
    // 0 the delay is the whole wait.
    auto t = std::make_shared<TweenerOf<float>>(nullptr, nullptr, 0.0f, 0.0f);
    // As a completion callback, f also runs when the tween is ended early by Complete or
    // Kill(true), but not by a plain Kill.
    t->SetDelay(delay).SetUpdate(ignoreTimeScale).OnComplete(std::move(f));
    TweenManager::Get().Add(t);
    return t;
}

}  // namespace zimbrel

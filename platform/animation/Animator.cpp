/*
 * Drives properties of a game object and its children from named clips. Play and CrossFade choose
 * the current state, Update feeds frame time to Step, and Step advances the clip times and the
 * fade before calling Sample. Sample evaluates each binding of the current clip, mixes in the
 * matching binding of the previous clip during a fade, and lets Apply write the value by property
 * name. A clip has to be added before it can be played.
 */
#include "platform/animation/Animator.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace zimbrel {

void Animator::AddClip(AnimationClipPtr clip) {
    if (!clip) return;
    // A clip without a length takes the time of its latest key: curves ending at 1 and 2.5 give
    // 2.5. This is written into the shared clip itself.
    if (clip->length <= 0)
        for (auto& b : clip->bindings) clip->length = std::max(clip->length, b.curve.length() ? b.curve.keys().back().time : 0.0f);
    // A clip of the same name is replaced, but a state already playing holds its own pointer to
    // the old one.
    clips_[clip->name] = std::move(clip);
}

bool Animator::HasState(std::string_view name) const { return clips_.find(name) != clips_.end(); }

bool Animator::Play(std::string_view name, float normalizedTime) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        Log::Warning("Animator: no state named " + std::string(name));
        return false;
    }
    // State times are in seconds: 0.5 on a 4 second clip starts at 2.
    current_ = {it->second, normalizedTime * it->second->length};
    previous_ = {};
    fadeLength_ = fadeTime_ = 0;
    // Applies the new pose at once instead of at the next Step.
    Sample();
    return true;
}

bool Animator::CrossFade(std::string_view name, float fadeSeconds, float normalizedTime) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        Log::Warning("Animator: no state named " + std::string(name));
        return false;
    }
    // With nothing to fade from, or no fade time, this is a plain start.
    if (!current_.clip || fadeSeconds <= 0) return Play(name, normalizedTime);
    // During a running fade the newer clip becomes the one faded out, and the older one is
    // dropped.
    previous_ = current_;
    current_ = {it->second, normalizedTime * it->second->length};
    fadeLength_ = fadeSeconds;
    fadeTime_ = 0;
    Sample();
    return true;
}

float Animator::normalizedTime() const {
    if (!current_.clip || current_.clip->length <= 0) return 0;
    return current_.time / current_.clip->length;
}

void Animator::Update() {
    Engine& e = Engine::Get();
    Step(ignoreTimeScale ? e.unscaledDeltaTime() : e.deltaTime());
}

void Animator::Step(float dt) {
    if (!current_.clip) return;
    current_.time += dt * speed;
    // The outgoing clip keeps moving while it fades.
    if (previous_.clip) previous_.time += dt * speed;
    if (fadeLength_ > 0) {
        // The fade is not scaled by speed, so it lasts fadeSeconds of the time passed in, however
        // fast the clips run.
        fadeTime_ += dt;
        if (fadeTime_ >= fadeLength_) {
            previous_ = {};
            fadeLength_ = fadeTime_ = 0;
        }
    }
    Sample();
}

float Animator::Value(const State& s, const AnimationBinding& b) const {
    // The state's time is never wrapped itself, only this copy. For Clamp it goes on unchanged and
    // the curve's own wrap modes decide beyond the last key.
    float t = s.time, len = s.clip->length;
    if (len > 0) {
        if (s.clip->wrapMode == WrapMode::Loop) t = std::fmod(t, len);
        else if (s.clip->wrapMode == WrapMode::PingPong) {
            float u = std::fmod(t, 2 * len);
            t = u <= len ? u : 2 * len - u;
        }
    }
    return b.curve.Evaluate(t);
}

void Animator::Sample() {
    if (!current_.clip || !gameObject()) return;
    // The weight of the current clip: 0.1 seconds into a 0.4 second fade it is 0.25, so the old
    // value still counts for 0.75. Without a fade it is 1.
    float w = fadeLength_ > 0 ? std::clamp(fadeTime_ / fadeLength_, 0.0f, 1.0f) : 1.0f;
    for (auto& b : current_.clip->bindings) {
        float v = Value(current_, b);
        if (w < 1 && previous_.clip) {
            // Bindings match by path and property. One found only in the current clip is written
            // at full weight; one found only in the previous clip is not written.
            for (auto& pb : previous_.clip->bindings)
                if (pb.path == b.path && pb.property == b.property) {
                    v = Value(previous_, pb) * (1 - w) + v * w;
                    break;
                }
        }
        GameObject* g = gameObject();
        if (!b.path.empty()) {
            Transform* t = g->transform().Find(b.path);
            // A binding whose child is not found is skipped, and the rest still apply.
            if (!t) continue;
            g = t->gameObject();
        }
        Apply(*g, b.property, v);
    }
}

void Animator::Apply(GameObject& g, const std::string& prop, float v) {
    auto axis = [&](Vec3& vec, const std::string& rest) {
        if (rest == "x") vec.x = v;
        else if (rest == "y") vec.y = v;
        else if (rest == "z") vec.z = v;
    };
    auto starts = [&](const char* p) { return prop.rfind(p, 0) == 0; };
    if (starts("localPosition.")) return axis(g.transform().localPosition, prop.substr(14));
    if (starts("localScale.")) return axis(g.transform().localScale, prop.substr(11));
    if (starts("localEulerAngles.")) return axis(g.transform().localEulerAngles, prop.substr(17));
    // These names write to the shared material, so each object using it changes. Names not listed
    // below go into floats without their prefix: "material.glow" is stored as "glow".
    if (starts("material.")) {
        auto* h = g.GetComponent<MaterialHolder>();
        if (!h || !h->sharedMaterial) return;
        Material& m = *h->sharedMaterial;
        if (prop == "material.color.r") m.color.r = v;
        else if (prop == "material.color.g") m.color.g = v;
        else if (prop == "material.color.b") m.color.b = v;
        else if (prop == "material.color.a") m.color.a = v;
        else if (prop == "material.mainTextureOffset.x") m.mainTextureOffset.x = v;
        else if (prop == "material.mainTextureOffset.y") m.mainTextureOffset.y = v;
        else m.floats[prop.substr(9)] = v;
        // Material properties end here and do not reach customSink.
        return;
    }
    if (customSink) customSink(g, prop, v);
}

}  // namespace zimbrel

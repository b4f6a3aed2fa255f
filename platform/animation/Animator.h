#pragma once
// Animation state model: clips of keyframe curves bound to properties by
// name, an animator that plays one clip and cross-fades to another by name,
// and materials with a colour and a texture offset that clips may drive.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationCurve.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Texture2D.h"

namespace zimbrel {

class Material {
public:
    std::string name;
    Color color = Color::white();
    TexturePtr mainTexture;
    Vec2 mainTextureOffset;
    Vec2 mainTextureScale = {1, 1};
    // Drawing order among materials: higher queues draw later (on top).
    int renderQueue = 3000;
    std::map<std::string, float, std::less<>> floats;
    void SetTextureOffset(std::string_view, Vec2 o) { mainTextureOffset = o; }
    Vec2 GetTextureOffset(std::string_view) const { return mainTextureOffset; }
    void SetColor(std::string_view, Color c) { color = c; }
    Color GetColor(std::string_view) const { return color; }
};
using MaterialPtr = std::shared_ptr<Material>;

// Holds a material shared by every copy of a template node.
class MaterialHolder : public Cloneable<MaterialHolder> {
public:
    MaterialPtr sharedMaterial;
};

// Property paths a clip can drive: "localPosition.x|y|z", "localScale.x|y|z",
// "localEulerAngles.x|y|z", "material.color.r|g|b|a",
// "material.mainTextureOffset.x|y" (on the object's MaterialHolder), or any
// name handed to a custom sink.
struct AnimationBinding {
    std::string path;  // child path from the animated object ("" for itself)
    std::string property;
    AnimationCurve curve;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    WrapMode wrapMode = WrapMode::Clamp;
    std::vector<AnimationBinding> bindings;
    float frameRate = 30;
};
using AnimationClipPtr = std::shared_ptr<AnimationClip>;

class Animator : public Cloneable<Animator> {
public:
    float speed = 1;
    // Unscaled time when set.
    bool ignoreTimeScale = false;
    // Receives properties the animator cannot apply itself (name, value).
    std::function<void(GameObject&, const std::string&, float)> customSink;

    void AddClip(AnimationClipPtr clip);
    bool HasState(std::string_view name) const;
    // Starts a clip from normalised time 0..1; false when unknown (logged).
    bool Play(std::string_view name, float normalizedTime = 0);
    // Blends from the current clip to `name` over `fadeSeconds`.
    bool CrossFade(std::string_view name, float fadeSeconds, float normalizedTime = 0);
    const std::string& currentState() const { return current_.clip ? current_.clip->name : empty_; }
    // Normalised time of the current state (loops count up past 1).
    float normalizedTime() const;
    bool isInTransition() const { return fadeLength_ > 0 && fadeTime_ < fadeLength_; }
    void Step(float dt);
    void Update() override;
    void Sample();

private:
    struct State {
        AnimationClipPtr clip;
        float time = 0;
    };
    float Value(const State& s, const AnimationBinding& b) const;
    void Apply(GameObject& g, const std::string& prop, float v);
    std::map<std::string, AnimationClipPtr, std::less<>> clips_;
    State current_, previous_;
    float fadeTime_ = 0, fadeLength_ = 0;
    std::string empty_;
};

}  // namespace zimbrel

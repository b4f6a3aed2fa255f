#pragma once
// Template components without behaviour of their own: the tween randomiser,
// the recording panel's registry holder, the round sprite and the blur
// holder of a camera.
#include "platform/animation/Renderers.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Remap.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/Widgets.h"
#include "shell/ui/RefDic.h"

namespace zimbrel {

// At creation, every toolkit tweener on the object gets a duration scaled by
// a uniform random factor in 0.85..1.15.
class UITweenRandom : public Cloneable<UITweenRandom> {
public:
    void Awake() override {
        for (UITweener* t : gameObject()->GetComponents<UITweener>()) t->ApplyRandomDuration();
    }
};

class ComUkRecording : public Cloneable<ComUkRecording> {
public:
    Weak<RefDicObj> refdic;
    void OnCloned(const GameObject& src, GameObject& dst) override { remap::Handle(refdic, src, dst); }
};

class UICircleSprite : public Cloneable<UICircleSprite, UISprite> {};

class BlurTexture : public Cloneable<BlurTexture> {
public:
    Weak<Camera> camera;
    void Start() override { camera.Reset(gameObject()->GetComponent<Camera>()); }
};

}  // namespace zimbrel

#pragma once
// The UI roots (the persistent parent under the root object and the
// per-scene parent found by tag), the full-screen touch mask, and the loader
// of the localisation table. Scripts call OnUpdate every frame.
#include <string>

#include "platform/scene/GameObject.h"

namespace zimbrel {

class UINodeManager {
public:
    static constexpr const char* UIRootTag = "CameraRoot";

    // root: the root object; its child "Camera" is the persistent UI parent
    // and that child's "MaskPanel" the touch mask.
    explicit UINodeManager(GameObject* root);

    // The root object's child "Camera" (null when missing); scripts may set it.
    Transform* StaticUIParent() const;
    void SetStaticUIParent(Transform* t);
    // The transform of the object tagged "CameraRoot"; found again after the
    // cached one was destroyed (a scene change). Null when there is none.
    Transform* UIParent();
    bool UIMaskState() const;

    // Per-frame step: ends an expired timed touch block.
    void OnUpdate();
    // true: mask off; false: mask on; either way a timed block is cancelled.
    void SetTouchState(bool state);
    // Mask on until `time` seconds of game time from now (the later end wins).
    void DisableTouch(float time);
    // The localised text of a key.
    static std::string Get(const std::string& key);

    // End of the current timed block in game seconds; -1 when there is none.
    float disableTime() const { return timed_ ? disableTime_ : -1.0f; }

private:
    Weak<GameObject> staticUIParent_;
    Weak<GameObject> uiParent_;
    Weak<GameObject> MaskPanel;
    float disableTime_ = -1;
    bool timed_ = false;
};

}  // namespace zimbrel

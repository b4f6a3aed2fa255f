#pragma once
// Template instantiation, the overlay texture and the frame-rate presets.
#include "platform/scene/GameObject.h"
#include "platform/ui/Texture2D.h"

namespace zimbrel {

class Tool {
public:
    // A copy of the template named like it, under parent (the scene root when
    // null) with local position zero, no rotation, scale one and the parent's
    // layer; its active state is set only when it differs from `active`.
    // Null (logged) when there is no template.
    static GameObject* InitPrefab(const GameObject* prefab, GameObject* parent, bool active = true);
    static GameObject* InitPrefab(const GameObject* prefab, Transform* parent, bool active = true) {
        return InitPrefab(prefab, parent ? parent->gameObject() : nullptr, active);
    }
    template <class T, class P>
    static T* InitPrefab(const GameObject* prefab, P* parent, bool active = true) {
        GameObject* go = InitPrefab(prefab, parent, active);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Destroys the object at the end of the frame; true.
    static bool DestroyPrefab(GameObject* go);
    template <class T>
    static T* DestroyComponent(GameObject*) {
        return nullptr;
    }

    // 4x4 black at half opacity, made on first request and kept.
    static TexturePtr blacktexture4x4();
    static inline TexturePtr whitetex;

    static void HighFps();  // 50 frames per second
    static void LowFps();   // 42 frames per second
};

}  // namespace zimbrel

/*
 * Creates and destroys scene objects from templates, builds a shared overlay texture and sets
 * frame-rate targets.
 */
#include "shell/core/Tool.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace zimbrel {

GameObject* Tool::InitPrefab(const GameObject* prefab, GameObject* parent, bool active) {
    if (!prefab) {
        Log::Error("[error] InitPrefab without a template");
        return nullptr;
    }
    auto copy = prefab->Clone(parent);
    GameObject* go = copy.get();
    go->name = prefab->name;
    auto& t = go->transform();
    t.localPosition = Vec3{};
    t.localEulerAngles = Vec3{};
    t.localScale = Vec3::one();
    // Only the copy's root object gets the layer here; its children are not visited.
    if (parent) go->layer = parent->layer;
    if (go->activeSelf() != active) go->SetActive(active);
    return go;
}

bool Tool::DestroyPrefab(GameObject* go) {
    GameObject::Destroy(go);
    return true;
}

TexturePtr Tool::blacktexture4x4() {
    // whitetex holds the black texture and is public, so whatever it already contains is returned
    // as it is; later callers share the same object.
    if (!whitetex) {
        auto tex = std::make_shared<Texture2D>(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color{0, 0, 0, 0.5f});
        tex->Apply();
        whitetex = tex;
    }
    return whitetex;
}

void Tool::HighFps() { Engine::Get().SetTargetFrameRate(50); }
void Tool::LowFps() { Engine::Get().SetTargetFrameRate(42); }

}  // namespace zimbrel

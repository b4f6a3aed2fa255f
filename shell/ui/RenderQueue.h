#pragma once
// Puts a particle effect or the meshes below an object into the drawing
// order relative to a UI sprite: their materials take the render queue of
// the material that draws the sprite's panel, plus an offset.
#include <vector>

#include "platform/animation/Renderers.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

// The material that draws a sprite's panel (made on first use).
MaterialPtr PanelMaterial(UIBasicSprite* sprite);

class ParticleRenderQueue : public Cloneable<ParticleRenderQueue> {
public:
    Weak<ParticleSystemRenderer> particle;
    Weak<UIBasicSprite> sprite;
    // Queue offset of the "high" setting.
    int ModifyValue = 0;

    void SetQueue(UIBasicSprite* sp, int addValue);
    void InspecSetQueueHigh() { SetQueue(nullptr, ModifyValue); }
    void OnCloned(const GameObject& src, GameObject& dst) override;
};

class ModelRenderQueue : public Cloneable<ModelRenderQueue> {
public:
    std::vector<Weak<MeshRenderer>> render;
    Weak<UIBasicSprite> sprite;
    int ModifyValue = 0;

    void SetQueue(UIBasicSprite* sp, int addValue);
    void InspecSetQueue0() { SetQueue(nullptr, 0); }
    void InspecSetQueue() { SetQueue(nullptr, 1); }
    void InspecSetQueueHigh() { SetQueue(nullptr, ModifyValue); }
    // Refreshes the meshes below the object and logs each one's queue.
    void LogQueue();
    void OnCloned(const GameObject& src, GameObject& dst) override;

private:
    void CollectMeshes();
};

}  // namespace zimbrel

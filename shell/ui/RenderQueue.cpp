/*
 * Copies the render queue of a panel's material, plus an offset, into the shared materials of a
 * particle renderer or a set of meshes. SetQueue fills in missing handles and Apply writes the
 * sum. The value is copied once, so SetQueue must run again after the panel's queue changes.
 */
#include "shell/ui/RenderQueue.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Remap.h"

namespace zimbrel {

MaterialPtr PanelMaterial(UIBasicSprite* sprite) {
    UIPanel* panel = sprite ? sprite->panel() : nullptr;
    if (!panel) return nullptr;
    if (!panel->material) panel->material = std::make_shared<Material>();
    return panel->material;
}

namespace {
void Apply(Renderer* r, const MaterialPtr& panel, int addValue) {
    // This writes the shared material, so every renderer using it moves too. A panel queue of 3000
    // with addValue 1 gives 3001.
    if (r && r->sharedMaterial && panel) r->sharedMaterial->renderQueue = panel->renderQueue + addValue;
}
}  // namespace

void ParticleRenderQueue::OnCloned(const GameObject& src, GameObject& dst) {
    remap::Handle(particle, src, dst);
    remap::Handle(sprite, src, dst);
}

void ParticleRenderQueue::SetQueue(UIBasicSprite* sp, int addValue) {
    // A null sp keeps the sprite already set, which the Inspec calls rely on.
    if (!sprite || sp) sprite.Reset(sp);
    if (!particle) particle.Reset(gameObject()->GetComponent<ParticleSystemRenderer>());
    if (!sprite || !particle) return;
    Apply(particle.get(), PanelMaterial(sprite.get()), addValue);
}

void ModelRenderQueue::OnCloned(const GameObject& src, GameObject& dst) {
    for (auto& r : render) remap::Handle(r, src, dst);
    remap::Handle(sprite, src, dst);
}

void ModelRenderQueue::CollectMeshes() {
    render.clear();
    for (MeshRenderer* m : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) render.emplace_back(m);
}

void ModelRenderQueue::SetQueue(UIBasicSprite* sp, int addValue) {
    if (!sprite || sp) sprite.Reset(sp);
    // Filled only while empty: meshes added below the object later are picked up by LogQueue, not
    // here.
    if (render.empty()) CollectMeshes();
    if (!sprite || render.empty()) return;
    MaterialPtr panel = PanelMaterial(sprite.get());
    for (auto& r : render) Apply(r.get(), panel, addValue);
}

void ModelRenderQueue::LogQueue() {
    CollectMeshes();
    for (auto& r : render)
        if (MeshRenderer* m = r.get(); m && m->sharedMaterial)
            Log::Error("SetQueue : " + std::to_string(m->sharedMaterial->renderQueue));
}

}  // namespace zimbrel

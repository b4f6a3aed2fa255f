#pragma once
// Renderers of effects drawn beside the UI: a particle system's and a mesh's,
// each drawing with a shared material whose render queue orders it among
// the UI panels.
#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"

namespace zimbrel {

class Renderer : public Cloneable<Renderer> {
public:
    MaterialPtr sharedMaterial;
};

class ParticleSystemRenderer : public Cloneable<ParticleSystemRenderer, Renderer> {};

class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {};

// A camera of a scene: its drawing is the platform's.
class Camera : public Cloneable<Camera> {};

}  // namespace zimbrel

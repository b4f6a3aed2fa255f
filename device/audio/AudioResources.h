#pragma once
// Joins the sound manager to the resource manager: the package loader of
// the mixer asset (type Audiomixer: "<Path><name>.json" in the package) and
// the bindings that deliver clips and mixers through the resource manager.
namespace zimbrel {

class ResourceManager;

// Registers the package loader for mixer assets (idempotent).
void RegisterAudioPackageLoaders();
// Points AudioBindings' clip and mixer delivery at rm (which must outlive
// every sound request; the root owns it for the life of the process) and
// registers the package loaders.
void BindAudioToResources(ResourceManager& rm);

}  // namespace zimbrel

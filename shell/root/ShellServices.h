#pragma once
// Connects the shell's services to the resource manager: screen templates
// (UIPrefab, read from the package's "UI/<name>.json"), the path textures of
// screens, the audio manager's clips and mixer, and the template readers of
// every screen class that exists.
namespace zimbrel {

class ResourceManager;

void InstallShellServices(ResourceManager& rm);

}  // namespace zimbrel

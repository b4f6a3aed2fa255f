#pragma once
// The app's four scenes (build index = ESceneType) and the boot step.
//
// Scene 0, the boot scene, carries the root object. Until the boot content
// updater exists, its boot step sets the foreign edition, copies the script
// archive, the resource path table, the chord list, the course files and the
// sample song from the package (its tracks from the build, where they are
// synthesised) into the persistent folder where they are missing, and then
// attaches the root component. Every scene carries the UI root (tagged
// "CameraRoot") under which screens are placed.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace zimbrel {

class BootStarter : public Component {
public:
    void Start() override;
    // The persistent files the boot step provides, relative to both roots.
    static std::vector<std::string> ProvidedFiles();
    // Copies each provided file that is missing from the persistent folder;
    // ldata comes from the built archive. Returns how many were copied.
    static int CopyMissingContent(const std::filesystem::path& builtArchive);
};

// Registers the builders of scenes 0 to 3 with the engine.
void RegisterAppScenes(std::filesystem::path builtArchive);

}  // namespace zimbrel

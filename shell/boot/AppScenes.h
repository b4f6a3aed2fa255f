#pragma once
// The app's four scenes (build index = ESceneType) and the boot step.
//
// Scene 0, the boot scene, carries the root object. Until the boot content
// updater exists, its boot step sets the foreign edition, copies the script
// archive, the resource path table, the chord list, the course files and the
// sample song from the package (its tracks from the build, where they are
// synthesised) into the persistent folder where they are missing or their
// persistent copy does not decode (a damaged data folder repairs itself at
// the next start), and then attaches the root component. Every scene carries the UI root (tagged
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
    static constexpr const char* kPathTable = "Config/config_res_path_config.json";
    // Copies each provided file that is missing from the persistent folder or
    // whose persistent copy does not decode (logging what it replaced); ldata
    // comes from the built archive. Returns how many were copied.
    static int ProvideContent(const std::filesystem::path& builtArchive);
    // Whether the bytes of the provided file rel are usable: not empty; JSON
    // files decode (the path table to at least one row); ldata opens with the
    // archive password and its "Main.lua" reads.
    static bool Decodes(const std::string& rel, const std::string& bytes);
};

// Registers the builders of scenes 0 to 3 with the engine.
void RegisterAppScenes(std::filesystem::path builtArchive);

}  // namespace zimbrel

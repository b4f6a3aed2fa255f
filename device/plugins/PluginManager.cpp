#include "device/plugins/PluginManager.h"

#include "device/plugins/JQZimbrelBLE.h"
#include "device/plugins/JQZimbrelRecord.h"
#include "platform/core/Paths.h"

namespace zimbrel {

PluginManager::PluginManager() {
    zimbrelAudio = std::make_unique<JQZimbrelAudio>();
    // Effect names such as "Audio/beat1.mp3" are relative to the content:
    // the data folder (where the boot copies what the build made) first, then
    // the package.
    zimbrelAudio->PSetEffectRootPath(EffectRootPath());
    zimbrelBle = std::make_unique<JQZimbrelBLE>();
    zimbrelRecord = std::make_unique<JQZimbrelRecord>();
    zimbrelShareSDK = std::make_unique<JQZimbrelShareSDK>();
    zimbrelServer = std::make_unique<JQZimbrelServer>();
    zimbrelShareSDK->zimbrelServer = zimbrelServer.get();
}

PluginManager::~PluginManager() = default;

std::string PluginManager::EffectRootPath() { return Paths::Data().string() + ":" + Paths::Package().string(); }

}  // namespace zimbrel

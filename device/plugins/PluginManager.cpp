#include "device/plugins/PluginManager.h"

#include "device/plugins/JQZimbrelBLE.h"
#include "device/plugins/JQZimbrelRecord.h"

namespace zimbrel {

PluginManager::PluginManager() {
    zimbrelAudio = std::make_unique<JQZimbrelAudio>();
    zimbrelBle = std::make_unique<JQZimbrelBLE>();
    zimbrelRecord = std::make_unique<JQZimbrelRecord>();
    zimbrelShareSDK = std::make_unique<JQZimbrelShareSDK>();
    zimbrelServer = std::make_unique<JQZimbrelServer>();
    zimbrelShareSDK->zimbrelServer = zimbrelServer.get();
}

PluginManager::~PluginManager() = default;

}  // namespace zimbrel

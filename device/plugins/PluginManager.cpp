#include "device/plugins/PluginManager.h"

#if __has_include("device/plugins/JQZimbrelBLE.h")
#include "device/plugins/JQZimbrelBLE.h"
#define ZIMBREL_HAS_BLE 1
#endif
#if __has_include("device/plugins/JQZimbrelRecord.h")
#include "device/plugins/JQZimbrelRecord.h"
#define ZIMBREL_HAS_RECORD 1
#endif

namespace zimbrel {

#ifndef ZIMBREL_HAS_BLE
class JQZimbrelBLE {};
#endif
#ifndef ZIMBREL_HAS_RECORD
class JQZimbrelRecord {};
#endif

PluginManager::PluginManager() {
    zimbrelAudio = std::make_unique<JQZimbrelAudio>();
#ifdef ZIMBREL_HAS_BLE
    zimbrelBle = std::make_unique<JQZimbrelBLE>();
#endif
#ifdef ZIMBREL_HAS_RECORD
    zimbrelRecord = std::make_unique<JQZimbrelRecord>();
#endif
    zimbrelShareSDK = std::make_unique<JQZimbrelShareSDK>();
    zimbrelServer = std::make_unique<JQZimbrelServer>();
}

PluginManager::~PluginManager() = default;

}  // namespace zimbrel

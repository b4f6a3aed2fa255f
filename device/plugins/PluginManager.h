#pragma once
// The plug-in holder: creates the app's bridges once, in order, and owns
// them for the life of the process.
#include <memory>
#include <string>

#include "device/plugins/JQZimbrelAudio.h"
#include "webclient/api/JQZimbrelServer.h"
#include "webclient/social/JQZimbrelShareSDK.h"

namespace zimbrel {

class JQZimbrelBLE;
class JQZimbrelRecord;

class PluginManager {
public:
    // Creates JQZimbrelAudio, JQZimbrelBLE, JQZimbrelRecord, JQZimbrelShareSDK
    // and JQZimbrelServer, in this order.
    PluginManager();
    ~PluginManager();
    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    std::unique_ptr<JQZimbrelAudio> zimbrelAudio;
    std::unique_ptr<JQZimbrelBLE> zimbrelBle;
    std::unique_ptr<JQZimbrelRecord> zimbrelRecord;
    std::unique_ptr<JQZimbrelShareSDK> zimbrelShareSDK;
    std::unique_ptr<JQZimbrelServer> zimbrelServer;

    // The effect folders handed to the device library: the data folder, then
    // the package folder.
    static std::string EffectRootPath();
};

}  // namespace zimbrel

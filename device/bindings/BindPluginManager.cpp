/*
 * Lets scripts reach the plug-in bridges through their holder. Each property fetches the pointer
 * when it is read and has no setter, so a script can use a bridge but not replace it, and a bridge
 * that isn't set gives a null pointer.
 */
#include "device/plugins/JQZimbrelBLE.h"
#include "device/plugins/JQZimbrelRecord.h"
#include "device/plugins/PluginManager.h"
#include "platform/script/LuaBind.h"

#include "device/bindings/DeviceBindings.h"

namespace zimbrel {

// The holder owns its bridges for the process: they are lent to scripts.
void BindPluginManager(lua_State* L) {
    using P = PluginManager;
    lua::LuaClass<P>(L, "PluginManager")
        .Borrowed()
        .ReadOnly<JQZimbrelAudio*>("zimbrelAudio", Fn([](P* p) { return p->zimbrelAudio.get(); }))
        .ReadOnly<JQZimbrelBLE*>("zimbrelBle", Fn([](P* p) { return p->zimbrelBle.get(); }))
        .ReadOnly<JQZimbrelRecord*>("zimbrelRecord", Fn([](P* p) { return p->zimbrelRecord.get(); }))
        .ReadOnly<JQZimbrelShareSDK*>("zimbrelShareSDK", Fn([](P* p) { return p->zimbrelShareSDK.get(); }))
        .ReadOnly<JQZimbrelServer*>("zimbrelServer", Fn([](P* p) { return p->zimbrelServer.get(); }));
}

}  // namespace zimbrel

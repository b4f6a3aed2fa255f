/*
 * Publishes the fretboard link to scripts: its actions and connection state as properties, its
 * calls as methods. The connection state is static, so it is shared by all instances and outlasts
 * any one of them. Lambdas wrap ConnectBLE and DisconnectBLE because a script may leave out their
 * last callback.
 */
#include "device/plugins/JQZimbrelBLE.h"
#include "platform/script/LuaBind.h"

#include "device/bindings/DeviceBindings.h"

namespace zimbrel {

// The link's actions run on the main thread (the facade posts the library's
// callbacks there first), so script functions may be handed over directly.
void BindJQZimbrelBLE(lua_State* L) {
    using B = JQZimbrelBLE;
    using S = std::string;
    // The values are written as literals, so the compiler won't notice if the C++ side numbers its
    // states differently; keep both in step.
    lua::LuaEnum(L, "BLEState",
                 {{"Unknown", 0}, {"Resetting", 1}, {"Unsupported", 2}, {"Unauthorized", 3},
                  {"PoweredOff", 4}, {"PoweredOn", 5}, {"Error", 6}});
    lua::LuaClass<B>(L, "JQZimbrelBLE")
        .Borrowed()
        .Property("OnScanAction", &B::OnScanAction)
        .Property("OnBleConnect", &B::OnBleConnect)
        .Property("OnBleDisconnect", &B::OnBleDisconnect)
        .Property("AfterBleDisconnect", &B::AfterBleDisconnect)
        .StaticProperty("lastConnectBle", &B::lastConnectBle)
        .StaticProperty("lastConnectBleDeviceName", &B::lastConnectBleDeviceName)
        .StaticProperty("lastConnectBleMacID", &B::lastConnectBleMacID)
        .StaticProperty("IsInit", &B::IsInit)
        .StaticProperty("IsBleConnect", &B::IsBleConnect)
        .Method("InitBle", &B::InitBle)
        .Method("ScanBLEInfo", &B::ScanBLEInfo)
        .Method("StopScanBLE", &B::StopScanBLE)
        .Method("ConnectBLE", Fn([](B* b, S uuid, B::ConnectAction onConnect, std::optional<std::function<void()>> service) {
                    // Without a service callback the facade gets an empty function. The connect
                    // action isn't optional here.
                    b->ConnectBLE(uuid, std::move(onConnect), service.value_or(nullptr));
                }))
        .Method("SetOnDisconnet", &B::SetOnDisconnet)
        .Method("DisconnectBLE", Fn([](B* b, S name, std::optional<std::function<void()>> after) {
                    // An omitted after becomes an empty function in the same way.
                    b->DisconnectBLE(name, after.value_or(nullptr));
                }))
        .Method("SendLeftData", &B::SendLeftData)
        .Method("SendRightData", &B::SendRightData)
        .Method("SendCustomData", &B::SendCustomData)
        .Method("SendStrikingData", &B::SendStrikingData)
        .Method("ShowContentInfo", &B::ShowContentInfo)
        .Static("WireBeatLength", &B::WireBeatLength);
}

}  // namespace zimbrel

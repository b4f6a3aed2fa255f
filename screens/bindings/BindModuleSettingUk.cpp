#include "platform/script/LuaBind.h"
#include "screens/bindings/ScreenBindings.h"
#include "screens/settings/ModuleSettingUk.h"

namespace zimbrel {

// The settings screen: its buttons and every handler.
void BindModuleSettingUk(lua_State* L) {
    using S = ModuleSettingUk;
    lua::LuaClass<S>(L, "ModuleSettingUk")
        .Base<UIBaseModule>()
        .Property("btnBack", &S::btnBack)
        .Property("btnBluetooth", &S::btnBluetooth)
        .Property("BtnCustomLight", &S::BtnCustomLight)
        .Property("BtnStrikeMode", &S::BtnStrikeMode)
        .Property("Btnaudio", &S::Btnaudio)
        .Method("Init", &S::Init)
        .Method("OnClickBack", &S::OnClickBack)
        .Method("OnClickCustomLight", &S::OnClickCustomLight)
        .Method("OnClickBlueTooth", &S::OnClickBlueTooth)
        .Method("OnClickTune", &S::OnClickTune)
        .Method("OnClickStrikeMode", &S::OnClickStrikeMode)
        .Method("OnClickAudio", &S::OnClickAudio);
}

}  // namespace zimbrel

/*
 * Builds the Lua view of ModuleSettingUk on top of UIBaseModule: five buttons that scripts can
 * read but not assign, and Init with the click handlers as callable methods. The quoted names are
 * the keys scripts look up, uneven capitals included, so changing one breaks the scripts that use
 * it.
 */
#include <functional>

#include "platform/script/LuaBind.h"
#include "screens/bindings/ScreensBindings.h"
#include "screens/settings/ModuleSettingUk.h"

namespace zimbrel {

// The settings screen: its buttons and every handler.
void BindModuleSettingUk(lua_State* L) {
    using S = ModuleSettingUk;
    // Each getter calls get() at the time of the read, so Lua receives the plain button pointer.
    lua::LuaClass<S>(L, "ModuleSettingUk")
        .Base<UIBaseModule>()
        .ReadOnly<UIButton*>("btnBack", std::function<UIButton*(S*)>([](S* s) { return s->btnBack.get(); }))
        .ReadOnly<UIButton*>("btnBluetooth", std::function<UIButton*(S*)>([](S* s) { return s->btnBluetooth.get(); }))
        .ReadOnly<UIButton*>("BtnCustomLight", std::function<UIButton*(S*)>([](S* s) { return s->BtnCustomLight.get(); }))
        .ReadOnly<UIButton*>("BtnStrikeMode", std::function<UIButton*(S*)>([](S* s) { return s->BtnStrikeMode.get(); }))
        .ReadOnly<UIButton*>("Btnaudio", std::function<UIButton*(S*)>([](S* s) { return s->Btnaudio.get(); }))
        .Method("Init", &S::Init)
        .Method("OnClickBack", &S::OnClickBack)
        .Method("OnClickCustomLight", &S::OnClickCustomLight)
        .Method("OnClickBlueTooth", &S::OnClickBlueTooth)
        .Method("OnClickTune", &S::OnClickTune)
        .Method("OnClickStrikeMode", &S::OnClickStrikeMode)
        .Method("OnClickAudio", &S::OnClickAudio);
}

}  // namespace zimbrel

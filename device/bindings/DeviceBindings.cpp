/*
 * Pairs class names with their binders. Nothing is bound at this point: a binder does its work
 * when it is called with a Lua state.
 */
#include "device/bindings/DeviceBindings.h"

#include "platform/script/ScriptBinders.h"

namespace zimbrel {

void RegisterDeviceBindings() {
    ScriptBinders::Add("AudioManager", BindAudioManager);
    ScriptBinders::Add("JQZimbrelBLE", BindJQZimbrelBLE);
    ScriptBinders::Add("JQZimbrelRecord", BindJQZimbrelRecord);
    ScriptBinders::Add("ResultInfo", BindResultInfo);
    ScriptBinders::Add("JQZimbrelAudio", BindJQZimbrelAudio);
    ScriptBinders::Add("PluginManager", BindPluginManager);
}

}  // namespace zimbrel

/*
 * Hands ScriptBinders six class names, each paired with the function that binds it; the binders
 * are only stored by address here, not called.
 */
#include "screens/bindings/ScreensBindings.h"

#include "platform/script/ScriptBinders.h"

namespace zimbrel {

void RegisterScreensBindings() {
    ScriptBinders::Add("ModuleLoadingUk", BindModuleLoadingUk);
    ScriptBinders::Add("ModuleSettingUk", BindModuleSettingUk);
    ScriptBinders::Add("ModuleChordLibraryUk", BindModuleChordLibraryUk);
    ScriptBinders::Add("ModuleNewcomerUk", BindModuleNewcomerUk);
    ScriptBinders::Add("ModuleNewcomerLevelUk", BindModuleNewcomerLevelUk);
    ScriptBinders::Add("ModuleRecording", BindModuleRecording);
}

}  // namespace zimbrel

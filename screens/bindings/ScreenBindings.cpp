/*
 * Adds the settings and chord library binders to ScriptBinders under their class names.
 */
#include "screens/bindings/ScreenBindings.h"

#include "platform/script/ScriptBinders.h"

namespace zimbrel {

void RegisterScreenBindings() {
    ScriptBinders::Add("ModuleSettingUk", BindModuleSettingUk);
    ScriptBinders::Add("ModuleChordLibraryUk", BindModuleChordLibraryUk);
}

}  // namespace zimbrel

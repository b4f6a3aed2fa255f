#include "screens/bindings/ScreensBindings.h"

#include "shell/root/ScriptBinders.h"

namespace zimbrel {

void RegisterScreensBindings() { ScriptBinders::Add("ModuleLoadingUk", BindModuleLoadingUk); }

}  // namespace zimbrel

#include "screens/bindings/ScreensBindings.h"

#include "platform/script/ScriptBinders.h"

namespace zimbrel {

void RegisterScreensBindings() { ScriptBinders::Add("ModuleLoadingUk", BindModuleLoadingUk); }

}  // namespace zimbrel

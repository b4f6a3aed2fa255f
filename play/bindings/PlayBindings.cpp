/*
 * Lists the play subsystem's binders by name in ScriptBinders; no Lua state is needed yet, as each
 * binder receives one when it is run.
 */
#include "play/bindings/PlayBindings.h"

#include "platform/script/ScriptBinders.h"
#include "play/bindings/BindSingalong.h"

namespace zimbrel {

void RegisterPlayBindings() {
    ScriptBinders::Add("PlayMusic", BindPlayMusic);
    ScriptBinders::Add("ELibsongMode", BindELibsongMode);
    ScriptBinders::Add("ModuleGameUkSing", BindModuleGameUkSing);
    ScriptBinders::Add("ModuleSongInfoUk", BindModuleSongInfoUk);
    ScriptBinders::Add("ModuleGameStrike", BindModuleGameStrike);
}

}  // namespace zimbrel

#include "play/bindings/PlayBindings.h"

#include "platform/script/ScriptBinders.h"
#include "play/bindings/BindSingalong.h"

namespace zimbrel {

void RegisterPlayBindings() {
    ScriptBinders::Add("PlayMusic", BindPlayMusic);
    ScriptBinders::Add("ELibsongMode", BindELibsongMode);
    ScriptBinders::Add("ModuleSongInfoUk", BindModuleSongInfoUk);
}

}  // namespace zimbrel

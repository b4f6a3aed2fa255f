#include "play/bindings/PlayBindings.h"

#include "platform/script/ScriptBinders.h"

namespace zimbrel {

void RegisterPlayBindings() { ScriptBinders::Add("PlayMusic", BindPlayMusic); }

}  // namespace zimbrel

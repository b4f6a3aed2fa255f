#include "webclient/bindings/WebClientBindings.h"

#include "platform/script/ScriptBinders.h"

namespace zimbrel {

void RegisterWebClientBindings() {
    ScriptBinders::Add("JQZimbrelServer", BindJQZimbrelServer);
    ScriptBinders::Add("JQZimbrelShareSDK", BindJQZimbrelShareSDK);
    ScriptBinders::Add("ModuleShareUk", BindModuleShareUk);
    ScriptBinders::Add("HttpUtils", BindHttpUtils);
}

}  // namespace zimbrel

#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "webclient/social/JQZimbrelShareSDK.h"

namespace zimbrel {

// Sign-in and share service; its operations come with the social sign-in issue.
void BindJQZimbrelShareSDK(lua_State* L) { lua::LuaClass<JQZimbrelShareSDK>(L, "JQZimbrelShareSDK"); }

}  // namespace zimbrel

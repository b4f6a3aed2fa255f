/*
 * Lets scripts call GetID and read ID, which is fetched with load() and has no setter.
 */
#include "platform/script/LuaBind.h"
#include "shell/core/IDCreater.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindIDCreater(lua_State* L) {
    lua::LuaClass<IDCreater>(L, "IDCreater")
        .Static("GetID", &IDCreater::GetID)
        .StaticProperty<int32_t>("ID", Fn([] { return IDCreater::ID.load(); }), nullptr);
}

}  // namespace zimbrel

#include "platform/script/LuaBind.h"
#include "shell/config/Config.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

// The instance may be rebuilt (tests): every call reads the current one.
void BindConfigData(lua_State* L) {
    using S = std::string;
    lua::LuaClass<ConfigData>(L, "ConfigData")
        .Borrowed()
        .Static("Instance", Fn([] { return &ConfigData::Instance(); }))
        .Method("GetVideoName", Fn([](ConfigData*, S n) { return ConfigData::Instance().GetVideoName(n); }))
        .Method("GetAudioName", Fn([](ConfigData*, S n) { return ConfigData::Instance().GetAudioName(n); }));
}

}  // namespace zimbrel

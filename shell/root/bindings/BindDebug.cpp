/*
 * Gives scripts a Debug class with three log levels and replaces the global print with one that
 * writes through Debug.Log.
 */
#include "platform/core/Log.h"
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

// Script logging into the engine's log; `print` writes there too.
void BindDebug(lua_State* L) {
    lua::LuaClass<Log>(L, "Debug")
        .Static("Log", Fn([](std::string m) { Log::Info(m); }))
        .Static("LogWarning", Fn([](std::string m) { Log::Warning(m); }))
        .Static("LogError", Fn([](std::string m) { Log::Error(m); }));
    // Must run after the registration above, since the chunk reads Debug.Log as it loads.
    // select("#") counts nil arguments too, so print("a", nil, true) logs a, nil and true
    // separated by tabs.
    luaL_dostring(L, R"lua(
        local concat, tostring, select, log = table.concat, tostring, select, Debug.Log
        print = function(...)
            local parts = {}
            for i = 1, select("#", ...) do parts[i] = tostring((select(i, ...))) end
            log(concat(parts, "\t"))
        end
    )lua");
}

}  // namespace zimbrel

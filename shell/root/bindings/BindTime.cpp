/*
 * Lets scripts read the engine's clock values and change the time scale.
 */
#include "platform/scene/Engine.h"
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindTime(lua_State* L) {
    // Each read calls the engine getter again, so a script sees the present value, not one stored
    // at binding time. A nullptr setter marks a property with no write access; timeScale is the
    // one that has a setter.
    lua::LuaClass<Time>(L, "Time")
        .StaticProperty<float>("deltaTime", Fn([] { return Time::deltaTime(); }), nullptr)
        .StaticProperty<float>("unscaledDeltaTime", Fn([] { return Time::unscaledDeltaTime(); }), nullptr)
        .StaticProperty<float>("time", Fn([] { return Time::time(); }), nullptr)
        .StaticProperty<float>("unscaledTime", Fn([] { return Time::unscaledTime(); }), nullptr)
        .StaticProperty<float>("realtimeSinceStartup", Fn([] { return Time::realtimeSinceStartup(); }), nullptr)
        .StaticProperty<float>("timeScale", Fn([] { return Time::timeScale(); }), Fn([](float s) { Time::SetTimeScale(s); }))
        .StaticProperty<int64_t>("frameCount", Fn([] { return Time::frameCount(); }), nullptr);
}

}  // namespace zimbrel

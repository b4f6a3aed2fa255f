#include "platform/script/LuaBind.h"
#include "shell/core/ZTimer.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

// The scheduler's main-thread side. RunAsync is not offered: a script
// function must not run on a worker thread (the runtime is single-threaded);
// scripts use coroutine.start for stepwise work.
void BindZTimer(lua_State* L) {
    lua::LuaClass<ZTimer>(L, "ZTimer")
        .Static("Instance", Fn([] { return ZTimer::Instance(); }))
        .StaticProperty<int32_t>("maxThreads", Fn([] { return ZTimer::maxThreads.load(); }), nullptr)
        .StaticProperty<int32_t>("numThreads", Fn([] { return ZTimer::numThreads.load(); }), nullptr)
        .Method("RunOnMainThread", Fn([](ZTimer* t, std::function<void()> a, std::optional<float> time) {
                    return t->RunOnMainThread(std::move(a), time.value_or(0));
                }))
        .Method("RunOnMainThreadIgnoreTimeScale",
                Fn([](ZTimer* t, std::function<void()> a, std::optional<float> time) {
                    return t->RunOnMainThreadIgnoreTimeScale(std::move(a), time.value_or(0));
                }))
        .Method("RemoveTimerMethod", &ZTimer::RemoveTimerMethod)
        .Method("PendingCount", &ZTimer::PendingCount);
}

}  // namespace zimbrel

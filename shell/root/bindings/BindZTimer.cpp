#include "platform/script/LuaBind.h"
#include "shell/core/ZTimer.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {
namespace {
// A stepwise task in the scripts' hands until it is queued or started; a
// task is started once (a second use is an error).
struct ScriptTask {
    Task task;
    bool taken = false;
    Task Take(const char* what) {
        if (taken || !task.valid()) throw lua::ArgError{std::string(what) + ": the task was already queued or started"};
        taken = true;
        return std::move(task);
    }
};
using ScriptTaskPtr = std::shared_ptr<ScriptTask>;

ScriptTaskPtr Need(const ScriptTaskPtr& t, const char* what) {
    if (!t) throw lua::ArgError{std::string(what) + ": a task is required, not nil"};
    return t;
}
}  // namespace

// The scheduler's main-thread side. RunAsync is not offered: a script
// function must not run on a worker thread (the runtime is single-threaded);
// scripts use coroutine.start for their own stepwise work. Step makes the
// scheduler's smooth-step task, which AddACoroutine queues for the next
// update or GetAddACorotine starts at once (its id stops it). The queue
// `coroutines` itself is not offered: its tasks cannot be shared with Lua.
void BindZTimer(lua_State* L) {
    lua::LuaClass<ScriptTask>(L, "Task").ReadOnly<bool>("queued", Fn([](ScriptTask* t) { return t->taken; }));
    lua::LuaClass<ZTimer>(L, "ZTimer")
        .Static("Instance", Fn([] { return ZTimer::Instance(); }))
        .StaticProperty<int32_t>("maxThreads", Fn([] { return ZTimer::maxThreads.load(); }),
                                 Fn([](int32_t n) {
                                     // No worker could ever run below one: RunAsync would wait for ever.
                                     if (n < 1) throw lua::ArgError{"ZTimer.maxThreads: at least 1"};
                                     ZTimer::maxThreads.store(n);
                                 }))
        .StaticProperty<int32_t>("numThreads", Fn([] { return ZTimer::numThreads.load(); }), nullptr)
        .Method("RunOnMainThread", Fn([](ZTimer* t, std::function<void()> a, std::optional<float> time) {
                    return t->RunOnMainThread(std::move(a), time.value_or(0));
                }))
        .Method("RunOnMainThreadIgnoreTimeScale",
                Fn([](ZTimer* t, std::function<void()> a, std::optional<float> time) {
                    return t->RunOnMainThreadIgnoreTimeScale(std::move(a), time.value_or(0));
                }))
        .Method("RemoveTimerMethod", &ZTimer::RemoveTimerMethod)
        .Static("Step", Fn([](float T, std::function<void(float)> step) {
                    auto t = std::make_shared<ScriptTask>();
                    t->task = ZTimer::Step(T, std::move(step));
                    return t;
                }))
        .Static("AddACoroutine",
                Fn([](ScriptTaskPtr t) { ZTimer::AddACoroutine(Need(t, "AddACoroutine")->Take("AddACoroutine")); }))
        .Static("GetAddACorotine", Fn([](ScriptTaskPtr t) {
                    return int64_t(ZTimer::GetAddACorotine(Need(t, "GetAddACorotine")->Take("GetAddACorotine")));
                }))
        .Method("InsertCoroutine", Fn([](ZTimer* z, ScriptTaskPtr t) {
                    return int64_t(z->InsertCoroutine(Need(t, "InsertCoroutine")->Take("InsertCoroutine")));
                }))
        .Static("StopCorotine", Fn([](int64_t id) { ZTimer::StopCorotine(TaskId(id)); }))
        .Static("ClearAllCoroutine", &ZTimer::ClearAllCoroutine)
        .Method("PendingCount", &ZTimer::PendingCount);
}

}  // namespace zimbrel

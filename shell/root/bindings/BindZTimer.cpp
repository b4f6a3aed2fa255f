#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/script/LuaBind.h"
#include "shell/core/ZTimer.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {
namespace {
// A stepwise task in the scripts' hands. Queuing it puts a forwarder on the
// scheduler's queue (`proxy` names it) that runs the task when it starts; a
// task is queued or started once (a second use is an error). A forwarder
// dropped before it ran gives the task back to the scripts.
struct ScriptTask {
    Task task;
    bool taken = false;
    const void* proxy = nullptr;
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

// Lives in the forwarder's frame: when the frame goes, run or not, the
// handle no longer names it.
struct ProxyGuard {
    ScriptTaskPtr h;
    explicit ProxyGuard(ScriptTaskPtr t) : h(std::move(t)) {}
    ProxyGuard(ProxyGuard&& o) noexcept : h(std::move(o.h)) {}
    ProxyGuard(const ProxyGuard&) = delete;
    ~ProxyGuard() {
        if (!h) return;
        h->proxy = nullptr;
        if (h->task.valid()) h->taken = false;  // dropped unstarted: the scripts' again
    }
};

Task Forward(ProxyGuard g) {
    if (!g.h->task.valid()) co_return;
    co_await std::move(g.h->task);
}

// The queue entry for h (marked queued, named by its forwarder).
Task Queue(const ScriptTaskPtr& h, const char* what) {
    if (h->taken || !h->task.valid()) throw lua::ArgError{std::string(what) + ": the task was already queued or started"};
    h->taken = true;
    Task t = Forward(ProxyGuard(h));
    h->proxy = t.address();
    return t;
}

// The handles of the queue's forwarders, by frame address; an entry counts
// only while its handle still names that frame.
std::map<const void*, std::weak_ptr<ScriptTask>>& Handles() {
    static std::map<const void*, std::weak_ptr<ScriptTask>> m;
    return m;
}

ScriptTaskPtr HandleOf(const Task& q) {
    auto& m = Handles();
    auto it = m.find(q.address());
    if (it == m.end()) return nullptr;
    ScriptTaskPtr h = it->second.lock();
    return h && h->proxy == q.address() ? h : nullptr;
}

// The queue as the scripts see it: one handle a task, in order. A task that
// native code queued is moved into a handle and its place taken by a
// forwarder, so it still starts at the next update.
std::vector<ScriptTaskPtr> ReadQueue(ZTimer* z) {
    std::map<const void*, std::weak_ptr<ScriptTask>> named;
    std::vector<ScriptTaskPtr> out;
    for (Task& q : z->coroutines) {
        ScriptTaskPtr h = HandleOf(q);
        if (!h) {
            h = std::make_shared<ScriptTask>();
            h->task = std::move(q);
            q = Queue(h, "coroutines");
        }
        named[q.address()] = h;
        out.push_back(h);
    }
    Handles() = std::move(named);
    return out;
}

// Replaces the queue: handles already on it keep their place in the new
// order, new ones are queued, and tasks left out are dropped unstarted
// (their handles may queue them again). A list that cannot be taken whole
// leaves the queue as it was.
void WriteQueue(ZTimer* z, const std::vector<ScriptTaskPtr>& list) {
    ReadQueue(z);
    std::map<ScriptTask*, Task*> onQueue;
    for (Task& q : z->coroutines)
        if (ScriptTaskPtr h = HandleOf(q)) onQueue[h.get()] = &q;
    std::set<ScriptTask*> listed;
    for (const ScriptTaskPtr& t : list) {
        ScriptTaskPtr h = Need(t, "coroutines");
        if (!listed.insert(h.get()).second) throw lua::ArgError{"coroutines: a task is listed twice"};
        if (!onQueue.count(h.get()) && (h->taken || !h->task.valid()))
            throw lua::ArgError{"coroutines: a task was already started"};
    }
    std::vector<Task> old = std::move(z->coroutines);
    z->coroutines.clear();
    std::map<const void*, std::weak_ptr<ScriptTask>> named;
    for (const ScriptTaskPtr& h : list) {
        auto it = onQueue.find(h.get());
        z->coroutines.push_back(it != onQueue.end() ? std::move(*it->second) : Queue(h, "coroutines"));
        named[z->coroutines.back().address()] = h;
    }
    Handles() = std::move(named);
}
}  // namespace

// The scheduler's main-thread side. RunAsync is not offered: a script
// function must not run on a worker thread (the runtime is single-threaded);
// scripts use coroutine.start for their own stepwise work. Step makes the
// scheduler's smooth-step task, which AddACoroutine queues for the next
// update or GetAddACorotine starts at once (its id stops it). `coroutines`
// reads as the queue's tasks in order and may be replaced by a list.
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
        .Static("AddACoroutine", Fn([](ScriptTaskPtr t) {
                    ZTimer* z = ZTimer::Instance();
                    ReadQueue(z);  // names what native code queued before this
                    Task q = Queue(Need(t, "AddACoroutine"), "AddACoroutine");
                    Handles()[q.address()] = t;
                    ZTimer::AddACoroutine(std::move(q));
                }))
        .Static("GetAddACorotine", Fn([](ScriptTaskPtr t) {
                    return int64_t(ZTimer::GetAddACorotine(Need(t, "GetAddACorotine")->Take("GetAddACorotine")));
                }))
        .Method("InsertCoroutine", Fn([](ZTimer* z, ScriptTaskPtr t) {
                    return int64_t(z->InsertCoroutine(Need(t, "InsertCoroutine")->Take("InsertCoroutine")));
                }))
        .Static("StopCorotine", Fn([](int64_t id) { ZTimer::StopCorotine(TaskId(id)); }))
        .Static("ClearAllCoroutine", &ZTimer::ClearAllCoroutine)
        .Method("PendingCount", &ZTimer::PendingCount)
        .Property<std::vector<ScriptTaskPtr>>(
            "coroutines", Fn([](ZTimer* z) { return ReadQueue(z); }),
            Fn([](ZTimer* z, std::vector<ScriptTaskPtr> list) { WriteQueue(z, list); }));
}

}  // namespace zimbrel

#include "platform/tasks/Task.h"

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace zimbrel {

WaitCondition WaitForSeconds(double seconds) {
    double end = Engine::Get().time() + seconds;
    return {[end] { return Engine::Get().time() + 1e-9 >= end; }};
}

WaitCondition WaitForSecondsRealtime(double seconds) {
    double end = Engine::Get().realtimeSinceStartup() + seconds;
    return {[end] { return Engine::Get().realtimeSinceStartup() + 1e-9 >= end; }};
}

WaitCondition NextFrame() {
    int64_t f = Engine::Get().frameCount();
    return {[f] { return Engine::Get().frameCount() > f; }};
}

WaitCondition EndOfFrame() { return {nullptr, WaitPhase::EndOfFrame}; }
WaitCondition FixedStep() { return {nullptr, WaitPhase::FixedUpdate}; }
WaitCondition WaitUntil(std::function<bool()> pred) { return {std::move(pred)}; }

void StepTasks(WaitPhase phase);

namespace {

// Destroys a task frame and every child frame it is waiting on.
void DestroyChain(Task::Handle h) {
    if (!h) return;
    DestroyChain(h.promise().child);
    h.destroy();
}

struct RunningTask {
    TaskId id;
    Task::Handle root;
    bool hasOwner;
    std::weak_ptr<GameObject> owner;
};

struct Runner {
    std::vector<RunningTask> tasks;
    TaskId nextId = 1;
    uint64_t engine = 0;  // serial of the engine our hooks live in
    bool inStep = false;
    // Tasks still waiting when the process ends are freed with it.
    ~Runner() {
        for (auto& t : tasks)
            if (t.root) DestroyChain(t.root);
    }
};

Runner& R() {
    static Runner r;
    Engine* e = &Engine::Get();
    if (r.engine != e->serial()) {
        // A fresh engine (tests reset it): old tasks belonged to the old one.
        for (auto& t : r.tasks)
            if (t.root) DestroyChain(t.root);
        r.tasks.clear();
        r.engine = e->serial();
        e->AddHook(Phase::Update, [] { StepTasks(WaitPhase::Update); }, 0);
        e->AddHook(Phase::FixedUpdate, [] { StepTasks(WaitPhase::FixedUpdate); }, 0);
        e->AddHook(Phase::EndOfFrame, [] { StepTasks(WaitPhase::EndOfFrame); }, 0);
    }
    return r;
}

Task::Handle Leaf(Task::Handle h) {
    while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
    return h;
}

// Frees finished children along the chain (their frames ended inline).
void Prune(Task::Handle h) {
    while (h) {
        auto c = h.promise().child;
        if (c && c.done()) {
            h.promise().child = nullptr;
            // An exception in a child ends the whole task.
            if (c.promise().error) h.promise().error = c.promise().error;
            c.destroy();
            return;
        }
        h = c;
    }
}

bool OwnerGone(const RunningTask& t) {
    if (!t.hasOwner) return false;
    auto o = t.owner.lock();
    return !o || o->destroyed();
}

// Resumes one task's leaf; returns true when the whole task has ended.
// The task's handle is taken first: a task that starts another task while
// it runs can grow the runner's list, which moves `t`.
bool Advance(RunningTask& t) {
    const Task::Handle root = t.root;
    auto leaf = Leaf(root);
    leaf.resume();
    Prune(root);
    for (auto h = root; h; h = h.promise().child) {
        if (h.promise().error) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& e) {
                Log::Error(std::string("[error] stepwise task failed: ") + e.what());
            } catch (...) {
                Log::Error("[error] stepwise task failed");
            }
            return true;
        }
    }
    return root.done();
}

}  // namespace

void StepTasks(WaitPhase phase) {
    auto& r = R();
    // Index loop: tasks started while stepping are appended and wait a frame.
    size_t n = r.tasks.size();
    for (size_t i = 0; i < n && i < r.tasks.size(); ++i) {
        auto& t = r.tasks[i];
        if (!t.root) continue;
        if (OwnerGone(t)) {
            DestroyChain(t.root);
            t.root = nullptr;
            continue;
        }
        auto leaf = Leaf(t.root);
        auto& p = leaf.promise();
        if (p.phase != phase) continue;
        if (p.ready && !p.ready()) continue;
        if (Advance(t)) {
            // Advance may have started tasks: re-take the reference.
            auto& again = r.tasks[i];
            DestroyChain(again.root);
            again.root = nullptr;
        }
    }
    r.tasks.erase(std::remove_if(r.tasks.begin(), r.tasks.end(), [](auto& t) { return !t.root; }),
                  r.tasks.end());
}

TaskId Tasks::Start(Task t, GameObject* owner) {
    auto& r = R();
    if (!t.valid()) return 0;
    RunningTask run{r.nextId++, t.release(), owner != nullptr,
                owner ? owner->weak_from_this() : std::weak_ptr<GameObject>()};
    if (Advance(run)) {
        DestroyChain(run.root);
        return 0;
    }
    r.tasks.push_back(run);
    return run.id;
}

void Tasks::Stop(TaskId id) {
    auto& r = R();
    for (auto& t : r.tasks)
        if (t.id == id && t.root) {
            DestroyChain(t.root);
            t.root = nullptr;
        }
}

void Tasks::StopAll(GameObject* owner) {
    auto& r = R();
    for (auto& t : r.tasks) {
        if (!t.root || !t.hasOwner) continue;
        auto o = t.owner.lock();
        if (o.get() == owner) {
            DestroyChain(t.root);
            t.root = nullptr;
        }
    }
}

bool Tasks::Running(TaskId id) {
    auto& r = R();
    for (auto& t : r.tasks)
        if (t.id == id && t.root) return true;
    return false;
}

size_t Tasks::Count() {
    auto& r = R();
    size_t n = 0;
    for (auto& t : r.tasks)
        if (t.root) ++n;
    return n;
}

}  // namespace zimbrel

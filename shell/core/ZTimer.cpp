/*
 * Runs delayed actions on the main thread, background jobs on worker threads, and tasks tied to
 * one scene object. Update drives the main-thread side: it pulls in actions posted from other
 * threads, runs those that are due, then starts the queued tasks. A background job first takes a
 * slot, counted in numThreads against maxThreads, and the wrapper made by PostToPool gives it back
 * when the job ends. Separate locks cover the delayed list, the cross-thread posts and the slot
 * count, and actions and jobs run with none of them held.
 */
#include "shell/core/ZTimer.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <thread>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "shell/core/IDCreater.h"

namespace zimbrel {

ZTimer* ZTimer::_instance = nullptr;

namespace {

// A small pool of worker threads; joined when the process ends.
class WorkerPool {
public:
    ~WorkerPool() {
        {
            // Set under the lock so that a worker between testing the condition and going to sleep
            // cannot miss it.
            std::lock_guard l(m_);
            stop_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void Post(std::function<void()> job) {
        std::lock_guard l(m_);
        jobs_.push_back(std::move(job));
        if (idle_ == 0) threads_.emplace_back([this] { Loop(); });
        cv_.notify_one();
    }

private:
    void Loop() {
        std::unique_lock l(m_);
        for (;;) {
            ++idle_;
            cv_.wait(l, [this] { return stop_ || !jobs_.empty(); });
            --idle_;
            // A worker leaves only once the queue is empty, so jobs still queued at shutdown are
            // run first.
            if (jobs_.empty()) return;  // stopping
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            l.unlock();
            // Runs unlocked so others can post and take jobs meanwhile. An exception escaping here
            // would end the process, which is why PostToPool catches inside the job.
            job();
            l.lock();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    int idle_ = 0;
    bool stop_ = false;
};

WorkerPool& Pool() {
    static WorkerPool p;
    return p;
}

std::mutex g_slotMutex;
std::condition_variable g_slotFree;

std::mutex g_anyThreadMutex;
std::vector<std::function<void()>> g_anyThread;

}  // namespace

ZTimer* ZTimer::Instance() {
    if (_instance && !_instance->destroyed()) return _instance;
    auto go = GameObject::Create("_Timer");
    go->hideAndDontSave = true;
    go->dontDestroyOnLoad = true;
    _instance = go->AddComponent<ZTimer>();
    return _instance;
}

void ZTimer::OnDestroy() {
    // Only the registered timer clears the pointer, so the late teardown of an old one leaves its
    // replacement in place.
    if (_instance == this) _instance = nullptr;
}

int32_t ZTimer::RunOnMainThread(std::function<void()> action, float time) {
    int32_t id = IDCreater::GetID();
    // A delay of exactly 0 reads no clock, so any thread may post.
    float due = time == 0.0f ? 0.0f : float(Engine::Get().time()) + time;
    std::lock_guard l(lock_);
    _delayed.push_back({id, due, false, std::move(action)});
    return id;
}

int32_t ZTimer::RunOnMainThreadIgnoreTimeScale(std::function<void()> action, float time) {
    int32_t id = IDCreater::GetID();
    float due = float(Engine::Get().realtimeSinceStartup()) + time;
    std::lock_guard l(lock_);
    _delayed.push_back({id, due, true, std::move(action)});
    return id;
}

// Reaches only entries still waiting. Once Update has moved an entry into its batch, the id is no
// longer found and the action runs.
void ZTimer::RemoveTimerMethod(int32_t ID) {
    std::lock_guard l(lock_);
    auto it = std::find_if(_delayed.begin(), _delayed.end(), [&](auto& d) { return d.ID == ID; });
    if (it != _delayed.end()) _delayed.erase(it);
}

size_t ZTimer::PendingCount() {
    std::lock_guard l(lock_);
    return _delayed.size();
}

namespace {

// The caller must already have taken a slot; the job returns it whether a finishes or throws.
void PostToPool(std::function<void()> a) {
    Pool().Post([a = std::move(a)] {
        try {
            a();
        } catch (const std::exception& e) {
            Log::Error(std::string("Async Thread Error:") + e.what());
        } catch (...) {
            Log::Error("Async Thread Error:unknown");
        }
        {
            std::lock_guard l(g_slotMutex);
            --ZTimer::numThreads;
        }
        g_slotFree.notify_all();
    });
}

}  // namespace

std::nullptr_t ZTimer::RunAsync(std::function<void()> a) {
    {
        // Waiting for a slot and taking it is one step under the slot lock.
        // The wait looks again every millisecond, so raising maxThreads
        // (which nothing signals) lets a waiting caller through.
        std::unique_lock l(g_slotMutex);
        while (numThreads.load() >= maxThreads.load())
            g_slotFree.wait_for(l, std::chrono::milliseconds(1));
        ++numThreads;
    }
    PostToPool(std::move(a));
    return nullptr;
}

// a is moved from only on success, so RunAsyncWhenFree can offer the same function again next
// frame.
bool ZTimer::TryRunAsync(std::function<void()>& a) {
    {
        std::lock_guard l(g_slotMutex);
        if (numThreads.load() >= maxThreads.load()) return false;
        ++numThreads;
    }
    PostToPool(std::move(a));
    return true;
}

Task ZTimer::RunAsyncWhenFree(std::function<void()> a) {
    while (!TryRunAsync(a)) co_await NextFrame();
}

void ZTimer::PostFromAnyThread(std::function<void()> action) {
    std::lock_guard l(g_anyThreadMutex);
    g_anyThread.push_back(std::move(action));
}

void ZTimer::Update() {
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard l(g_anyThreadMutex);
        posted.swap(g_anyThread);
    }
    // A due time of 0 lets them run in this same Update, behind the due entries posted earlier.
    for (auto& a : posted) RunOnMainThread(std::move(a), 0);
    {
        std::lock_guard l(lock_);
        _currentDelayed.clear();
        float scaled = float(Engine::Get().time());
        float real = float(Engine::Get().realtimeSinceStartup());
        // Compacts in place: with A and C due out of A, B, C, D, B moves to slot 0, D to slot 1,
        // and the rest is erased. The batch therefore runs in posting order, not by due time.
        auto keep = _delayed.begin();
        for (auto it = _delayed.begin(); it != _delayed.end(); ++it) {
            float now = it->IgnoreTimeScale ? real : scaled;
            if (it->time <= now) {
                _currentDelayed.push_back(std::move(*it));
            } else {
                if (keep != it) *keep = std::move(*it);
                ++keep;
            }
        }
        _delayed.erase(keep, _delayed.end());
    }
    // Run outside the lock: actions may post or cancel. A failing action is
    // logged and the ones behind it still run.
    for (auto& item : _currentDelayed) {
        try {
            if (item.action) item.action();
        } catch (const std::exception& e) {
            Log::Error(std::string("[error] scheduled action failed: ") + e.what());
        } catch (...) {
            Log::Error("[error] scheduled action failed");
        }
    }
    _currentDelayed.clear();
    if (!coroutines.empty()) {
        // Emptied first, so a task queued while these start joins a fresh list instead of changing
        // the one being walked.
        auto queued = std::move(coroutines);
        coroutines.clear();
        for (auto& t : queued) InsertCoroutine(std::move(t));
    }
}

Task ZTimer::Step(float T, std::function<void(float)> Step) {
    float p = 0;
    for (;;) {
        p = T <= 0 ? 1.0f : std::clamp(p + Time::deltaTime() / T, 0.0f, 1.0f);
        // Smoothstep easing: with T = 2 and frames of 0.5, p is 0.25, 0.5, 0.75, 1 and the
        // callback gets 0.15625, 0.5, 0.84375, 1. The clamp makes the last value exactly 1, and a
        // T of 0 or less gives that single call.
        if (Step) Step(3 * p * p - 2 * p * p * p);
        if (p >= 1.0f) co_return;
        co_await NextFrame();
    }
}

void ZTimer::AddACoroutine(Task coroutime) { Instance()->coroutines.push_back(std::move(coroutime)); }

TaskId ZTimer::GetAddACorotine(Task coroutime) { return Instance()->InsertCoroutine(std::move(coroutime)); }

TaskId ZTimer::InsertCoroutine(Task coroutime) { return Tasks::Start(std::move(coroutime), gameObject()); }

void ZTimer::StopCorotine(TaskId corotine) { Tasks::Stop(corotine); }

// Every task running on the scheduler's object, however it was started;
// the engine's task list is the one record of them, so nothing grows here.
void ZTimer::ClearAllCoroutine() { Tasks::StopAll(Instance()->gameObject()); }

}  // namespace zimbrel

#pragma once
// The main-thread scheduler: delayed and posted actions with cancellable ids,
// a queue of stepwise tasks started at the next update, and a bounded pool of
// worker threads. RunOnMainThread(action, 0) is safe from any thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"

namespace zimbrel {

struct DelayedQueueItem {
    int32_t ID = 0;
    float time = 0;
    bool IgnoreTimeScale = false;
    std::function<void()> action;
};

class ZTimer : public Component {
public:
    // The one scheduler, on a hidden object "_Timer" kept across scenes.
    static ZTimer* Instance();
    static ZTimer* _instance;

    static inline std::atomic<int32_t> maxThreads{8};
    static inline std::atomic<int32_t> numThreads{0};

    int32_t RunOnMainThread(std::function<void()> action, float time);
    // Posts from any thread without touching the scheduler object, which the
    // main thread may be replacing: the action waits in a process-wide queue
    // that the live scheduler takes up at its next update.
    static void PostFromAnyThread(std::function<void()> action);
    int32_t RunOnMainThreadIgnoreTimeScale(std::function<void()> action, float time);
    void RemoveTimerMethod(int32_t ID);
    // Runs a on a pool worker; blocks while maxThreads workers are busy.
    // Always returns null (no handle is given out).
    std::nullptr_t RunAsync(std::function<void()> a);
    // Main-thread callers that must not hold the frame: takes a worker slot
    // and runs a (moved from) when one is free, else returns false and
    // leaves a as it was.
    static bool TryRunAsync(std::function<void()>& a);
    // A stepwise wait that hands a to the pool as soon as a slot is free,
    // checking once per frame: co_await it inside a stepwise task.
    static Task RunAsyncWhenFree(std::function<void()> a);

    // Smooth-step progress routine: Step(3p^2-2p^3) each frame until p reaches 1.
    static Task Step(float T, std::function<void(float)> Step);
    static void AddACoroutine(Task coroutime);
    static TaskId GetAddACorotine(Task coroutime);
    TaskId InsertCoroutine(Task coroutime);
    static void StopCorotine(TaskId corotine);
    static void ClearAllCoroutine();

    // Tasks waiting for the next update.
    std::vector<Task> coroutines;

    void Update() override;
    void OnDestroy() override;
    int UpdateOrder() const override { return -100; }

    // Items queued now (tests and diagnostics).
    size_t PendingCount();

private:
    std::mutex lock_;
    std::vector<DelayedQueueItem> _delayed;
    std::vector<DelayedQueueItem> _currentDelayed;
};

}  // namespace zimbrel

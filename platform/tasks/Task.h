#pragma once
// Stepwise tasks: C++20 coroutines that the engine resumes once per frame,
// or when what they wait for has happened.
//
//   Task Blink(Widget* w) {
//       for (;;) { w->Toggle(); co_await WaitForSeconds{0.5}; }
//   }
//   Tasks::Start(Blink(w), owner);
//
// A task started with an owner stops when the owner is destroyed. Awaiting
// another Task runs it at once, inline, and resumes when it ends. An
// exception that escapes a task is logged and ends that task.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/scene/GameObject.h"

namespace zimbrel {

enum class WaitPhase { Update, FixedUpdate, EndOfFrame };

class Task {
public:
    struct promise_type {
        std::function<bool()> ready;  // null: ready at the next resume
        WaitPhase phase = WaitPhase::Update;
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto p = h.promise().parent) return p;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Destroy(); }

    bool valid() const { return bool(h_); }
    // The frame's address: names a task while it lives (null when empty).
    const void* address() const { return h_ ? h_.address() : nullptr; }
    bool done() const { return !h_ || h_.done(); }
    Handle release() {
        auto h = h_;
        h_ = nullptr;
        return h;
    }

    // co_await on a Task: run it inline until it finishes.
    struct Awaiter {
        Handle child;
        Handle parent{};
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle p) noexcept {
            parent = p;
            p.promise().child = child;
            p.promise().ready = nullptr;
            child.promise().parent = p;
            return child;
        }
        // The child has ended (its last step resumed this task): its frame
        // is freed here, before a later co_await links another child, and
        // an exception in it goes on in the awaiting task.
        void await_resume() {
            if (!child) return;
            std::exception_ptr error = child.promise().error;
            if (parent) parent.promise().child = nullptr;
            child.destroy();
            child = nullptr;
            if (error) std::rethrow_exception(error);
        }
    };
    // The awaiting task takes ownership of the child frame.
    Awaiter operator co_await() && { return Awaiter{release()}; }

private:
    void Destroy() {
        if (h_) h_.destroy();
        h_ = nullptr;
    }
    Handle h_;
};

// Sets the wait condition of the awaiting task.
struct WaitCondition {
    std::function<bool()> ready;
    WaitPhase phase = WaitPhase::Update;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) {
        h.promise().ready = ready;
        h.promise().phase = phase;
    }
    void await_resume() const noexcept {}
};

// Waits this many seconds of scaled game time (held while the time scale is 0).
WaitCondition WaitForSeconds(double seconds);
// Waits this many seconds of real time.
WaitCondition WaitForSecondsRealtime(double seconds);
// Resumes in the next frame.
WaitCondition NextFrame();
// Resumes at the end of this frame.
WaitCondition EndOfFrame();
// Resumes at the next fixed step.
WaitCondition FixedStep();
// Resumes in the first frame where pred() is true (checked once per frame).
WaitCondition WaitUntil(std::function<bool()> pred);

using TaskId = int64_t;

class Tasks {
public:
    // Starts the task: it runs to its first wait at once. Returns 0 when the
    // task ended in that first run.
    static TaskId Start(Task t, GameObject* owner = nullptr);
    static void Stop(TaskId id);
    static void StopAll(GameObject* owner);
    static bool Running(TaskId id);
    static size_t Count();
};

}  // namespace zimbrel

/*
 * Queues event codes and the newest progress value from other threads and hands them to plain
 * function callbacks on one dispatcher thread. Raise and Progress only store under the mutex and
 * wake the Run loop, which sends pending progress before codes and spaces the codes out. Callbacks
 * run with the mutex released, so they may raise further events. The thread starts with the
 * singleton and is joined when it is destroyed.
 */
#include "engine/media/Events.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vm::media {

struct Events::Impl {
    std::atomic<EventCallback> event{nullptr};
    std::atomic<EventCallback> progress{nullptr};
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<int32_t> codes;
    bool hasProgress = false;
    int32_t progressValue = 0;
    bool delivering = false;
    bool stop = false;
    std::thread thread;
    std::chrono::steady_clock::time_point lastCode{};

    void Run() {
        std::unique_lock l(mutex);
        while (!stop) {
            auto now = std::chrono::steady_clock::now();
            auto due = lastCode + std::chrono::milliseconds(50);
            if (hasProgress) {
                int32_t v = progressValue;
                // Cleared before unlocking, so a value set while the callback runs raises the flag
                // again and is not lost.
                hasProgress = false;
                delivering = true;
                l.unlock();
                if (auto cb = progress.load()) cb(v);
                l.lock();
                delivering = false;
                cv.notify_all();
                continue;
            }
            if (!codes.empty() && now >= due) {
                int32_t c = codes.front();
                codes.pop_front();
                delivering = true;
                l.unlock();
                if (auto cb = event.load()) cb(c);
                l.lock();
                delivering = false;
                // Taken after the callback returns, so the gap excludes its running time: a 30 ms
                // callback puts the starts at least 80 ms apart.
                lastCode = std::chrono::steady_clock::now();
                cv.notify_all();
                continue;
            }
            // A notification ends this wait early and the loop checks everything again, which lets
            // progress through between two spaced codes.
            if (!codes.empty()) cv.wait_until(l, due);
            else cv.wait(l);
        }
    }
};

Events& Events::Instance() {
    static Events e;
    return e;
}

Events::Events() : impl_(new Impl) {
    impl_->thread = std::thread([this] { impl_->Run(); });
}

Events::~Events() {
    {
        // Codes still queued are dropped, as Run tests stop before each delivery.
        std::lock_guard l(impl_->mutex);
        impl_->stop = true;
    }
    impl_->cv.notify_all();
    if (impl_->thread.joinable()) impl_->thread.join();
    delete impl_;
}

void Events::SetEventCallback(EventCallback cb) { impl_->event.store(cb); }
void Events::SetProgressCallback(EventCallback cb) { impl_->progress.store(cb); }

void Events::Raise(int32_t code) {
    {
        std::lock_guard l(impl_->mutex);
        impl_->codes.push_back(code);
    }
    impl_->cv.notify_all();
}

void Events::Progress(int32_t value) {
    {
        std::lock_guard l(impl_->mutex);
        impl_->progressValue = value;
        impl_->hasProgress = true;
    }
    impl_->cv.notify_all();
}

// Pending progress is not waited for. Must not be called from a callback: delivering stays true
// until that callback returns, so the wait would never end.
void Events::Drain() {
    std::unique_lock l(impl_->mutex);
    impl_->cv.wait(l, [&] { return impl_->codes.empty() && !impl_->delivering; });
}

}  // namespace vm::media

/*
 * Keeps the writable folder, turns callers' names into paths and runs background jobs one at a
 * time on a worker thread. Path checks work on the text alone, and the folder is read and replaced
 * under its own mutex. Jobs are queued by PostJob and run in order; DrainJobs waits for the queue
 * to empty, and StopJobs finishes what is queued and joins the thread.
 */
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/media/Events.h"
#include "engine/media/Media.h"
#include "engine/media/Output.h"
#include "engine/media/VmLog.h"

namespace vm::media {
namespace {
std::mutex g_pathMutex;
std::string g_writable = "record/";

// Compares whole segments, split at either slash: "a/../b" is refused while "a..b" passes.
bool HasDotDot(const std::string& s) {
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find_first_of("/\\", start);
        if (end == std::string::npos) end = s.size();
        if (s.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

class Worker {
public:
    ~Worker() { Stop(); }
    // The thread starts with the first job, and again with the first one posted after Stop has
    // taken the old thread away.
    void Post(std::function<void()> job) {
        std::lock_guard l(m_);
        if (!thread_.joinable()) {
            stop_ = false;
            thread_ = std::thread([this] { Run(); });
        }
        q_.push_back(std::move(job));
        cv_.notify_all();
    }
    void Drain() {
        std::unique_lock l(m_);
        cv_.wait(l, [&] { return q_.empty() && !busy_; });
    }
    void Stop() {
        std::thread t;
        {
            std::lock_guard l(m_);
            stop_ = true;
            cv_.notify_all();
            // Moved out under the lock but joined outside it, because Run needs the mutex to
            // finish.
            t = std::move(thread_);
        }
        if (t.joinable()) t.join();
    }

private:
    void Run() {
        std::unique_lock l(m_);
        for (;;) {
            cv_.wait(l, [&] { return stop_ || !q_.empty(); });
            if (q_.empty()) return;  // stopping with nothing left
            auto job = std::move(q_.front());
            q_.pop_front();
            // Set before the lock is released, so Drain does not take an empty queue for finished
            // work while the last job is still running.
            busy_ = true;
            l.unlock();
            // An exception leaving the thread function would terminate the process; caught here,
            // the worker goes on to the next job.
            try {
                job();
            } catch (...) {
                LogError("[error] media: a job failed");
            }
            l.lock();
            busy_ = false;
            cv_.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> q_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

Worker& Jobs() {
    // Made after what jobs use, so it is stopped before them at exit.
    Events::Instance();
    Output::Instance();
    static Worker w;
    return w;
}
}  // namespace

void SetWritablePath(const std::string& path) {
    if (path.empty() || HasDotDot(path)) {
        LogError("[error] recorder: refused writable path " + path);
        return;
    }
    std::string p = path;
    if (p.back() != '/') p += '/';
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    std::lock_guard l(g_pathMutex);
    g_writable = p;
}

std::string WritablePath() {
    std::lock_guard l(g_pathMutex);
    return g_writable;
}

std::string ResolveUserPath(const std::string& name) {
    if (name.empty() || HasDotDot(name) || name.find('\0') != std::string::npos) return {};
    if (name.rfind("file://", 0) == 0) return ResolveUserPath(name.substr(7));
    if (name[0] == '/') return name;
    return WritablePath() + name;
}

void PostJob(std::function<void()> job) { Jobs().Post(std::move(job)); }
void DrainJobs() { Jobs().Drain(); }
void StopJobs() { Jobs().Stop(); }

}  // namespace vm::media

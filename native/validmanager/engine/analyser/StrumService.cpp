#include "engine/analyser/StrumService.h"

#include <algorithm>

namespace vm::analyser {

StrumService& StrumService::Instance() {
    static StrumService* s = new StrumService();
    return *s;
}

void StrumService::SetSourceFactory(AnalyserService::SourceFactory f) {
    std::lock_guard l(mutex_);
    factory_ = std::move(f);
}

bool StrumService::Start(int rate, int frame, int mode) {
    Stop();
    std::lock_guard l(mutex_);
    rate = std::clamp(rate, 4000, 192000);
    std::shared_ptr<SampleSource> src = factory_ ? factory_(rate) : OpenSampleSource(rate);
    if (!src) return false;
    queue_.clear();
    stop_ = false;
    running_ = true;
    thread_ = std::thread(&StrumService::Run, this, ++generation_, std::move(src), rate);
    return true;
}

void StrumService::Stop() {
    std::thread t;
    {
        std::lock_guard l(mutex_);
        if (!running_) return;
        stop_ = true;
        running_ = false;
        t = std::move(thread_);
    }
    if (t.joinable()) t.join();
}

int32_t StrumService::Poll(StrikeInfo* out, int32_t max) {
    std::lock_guard l(mutex_);
    int32_t n = 0;
    while (out && n < max && !queue_.empty()) {
        out[n++] = queue_.front();
        queue_.pop_front();
    }
    return n;
}

void StrumService::Run(uint64_t generation, std::shared_ptr<SampleSource> src, int rate) {
    StrumDetector d(rate);
    std::vector<float> buf(256);
    std::vector<Strum> out;
    for (;;) {
        {
            std::lock_guard l(mutex_);
            if (stop_ || generation != generation_) break;
        }
        size_t n = src->WaitRead(buf.data(), buf.size(), std::chrono::milliseconds(10));
        d.Process(buf.data(), n, out);
        if (out.empty()) continue;
        std::lock_guard l(mutex_);
        for (const auto& s : out) {
            StrikeInfo i{};
            i.direction = s.direction;
            i.timeMs = static_cast<int32_t>(std::min<int64_t>(s.onset * 1000 / rate, INT32_MAX));
            i.level = s.level;
            i.spreadMs = s.spreadMs;
            queue_.push_back(i);
            if (queue_.size() > 64) queue_.pop_front();
        }
        out.clear();
    }
}

}  // namespace vm::analyser

#include "engine/analyser/AnalyserService.h"

#include <algorithm>
#include <cmath>

#include "engine/media/VmLog.h"

namespace vm::analyser {

AnalyserService& AnalyserService::Instance() {
    static AnalyserService* s = new AnalyserService();  // lives to the process end
    return *s;
}

void AnalyserService::SetSourceFactory(SourceFactory f) {
    std::lock_guard l(mutex_);
    factory_ = std::move(f);
}

bool AnalyserService::Start(int rate, int frame, int type, const std::string& config) {
    std::unique_lock l(mutex_);
    StopLocked(l);
    std::vector<std::string> errors;
    Config cfg = Config::Parse(config, type, &errors);
    // Skipped items keep their defaults; say which, so a typo is found.
    for (const auto& e : errors) LogError("[error] analyser: configuration: " + e);
    std::shared_ptr<SampleSource> src = factory_ ? factory_(rate) : OpenSampleSource(rate);
    if (!src) src = std::make_shared<BufferSource>(std::vector<float>{}, rate, true, false);
    source_ = src;
    auto a = std::make_unique<Analyser>(rate, frame, cfg);
    events_.clear();
    stop_ = false;
    running_ = true;
    rate_ = rate;
    refRate_ = 0;
    thread_ = std::thread(&AnalyserService::Run, this, ++generation_, std::move(src), std::move(a));
    return true;
}

void AnalyserService::StopLocked(std::unique_lock<std::mutex>& l) {
    if (!running_) return;
    stop_ = true;
    running_ = false;
    std::thread t = std::move(thread_);
    l.unlock();
    if (t.joinable()) {
        if (t.get_id() == std::this_thread::get_id()) t.detach();  // stopped from a handler
        else t.join();
    }
    l.lock();
    // Releases the capture consumer now, so that a new start listens afresh.
    std::shared_ptr<SampleSource> old = std::move(source_);
    l.unlock();
    old.reset();
    l.lock();
}

void AnalyserService::Stop() {
    std::unique_lock l(mutex_);
    StopLocked(l);
    handler_ = nullptr;
    tag_ = 0;
    events_.clear();
}

bool AnalyserService::Running() {
    std::lock_guard l(mutex_);
    return running_;
}

void AnalyserService::SetHandler(ValidateHandler h, int32_t tag) {
    std::lock_guard l(mutex_);
    handler_ = h;
    tag_ = tag;
}

void AnalyserService::Post(Payload p) {
    std::lock_guard l(mutex_);
    if (!running_ || !source_) return;
    events_.push_back(Event{source_->Delivered(), std::move(p)});
}

void AnalyserService::Open(float offset, float length) { Post(OpenEv{offset, length}); }
void AnalyserService::Close() { Post(CloseEv{}); }
void AnalyserService::SetTargets(Targets t) { Post(std::move(t)); }
void AnalyserService::SetTuning(float freq) { Post(TuneEv{freq}); }
void AnalyserService::SetPaused(bool paused) { Post(PauseEv{false, paused}); }
void AnalyserService::SetModePaused(bool paused) { Post(PauseEv{true, paused}); }
void AnalyserService::SetMusicStart(double offsetMs) { Post(MusicEv{offsetMs}); }

void AnalyserService::PushReference(const float* pcm, int frames, int channels, int rate) {
    RefEv e;
    {
        std::lock_guard l(mutex_);
        if (!running_ || events_.size() > 4096) return;  // a stalled analyser drops it
        if (rate != refRate_) refRate_ = rate, refPhase_ = 0, refAcc_ = 0, refAccN_ = 0;
        // Each output sample is the mean of the source samples since the
        // one before (a box filter against aliasing when going down).
        const double step = static_cast<double>(rate) / rate_;
        e.mono.reserve(static_cast<size_t>(frames / step) + 2);
        for (int i = 0; i < frames; ++i) {
            double m = 0;
            for (int c = 0; c < channels; ++c) {
                float v = pcm[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
                m += std::isfinite(v) ? v : 0.0f;
            }
            refAcc_ += m / channels;
            ++refAccN_;
            refPhase_ += 1.0;
            while (refPhase_ >= step) {
                e.mono.push_back(static_cast<float>(refAcc_ / std::max(1, refAccN_)));
                if (step >= 1.0) refAcc_ = 0, refAccN_ = 0;
                refPhase_ -= step;
            }
        }
    }
    if (!e.mono.empty()) Post(std::move(e));
}

bool AnalyserService::SourceReady() {
    std::lock_guard l(mutex_);
    return running_ && source_ && source_->Ready();
}

void AnalyserService::Apply(Analyser& a, Payload& p, std::vector<Verdict>& out) {
    std::visit(
        [&](auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, OpenEv>) a.OpenWindow(e.offset, e.length, out);
            else if constexpr (std::is_same_v<T, CloseEv>) a.CloseWindow(out);
            else if constexpr (std::is_same_v<T, Targets>) a.SetTargets(std::move(e));
            else if constexpr (std::is_same_v<T, TuneEv>) a.SetTuning(e.freq);
            else if constexpr (std::is_same_v<T, PauseEv>) e.mode ? a.SetModePaused(e.paused) : a.SetPaused(e.paused);
            else if constexpr (std::is_same_v<T, MusicEv>) a.SetMusicStart(e.offsetMs);
            else if constexpr (std::is_same_v<T, RefEv>) a.PushReference(e.mono.data(), e.mono.size());
        },
        p);
}

void AnalyserService::Deliver(uint64_t generation, std::vector<Verdict>& out) {
    if (out.empty()) return;
    thread_local std::vector<float> errBuf_;
    for (auto& v : out) {
        // Read before every verdict: a handler may stop (or restart) the
        // analyser, and then the rest of this batch is dropped.
        ValidateHandler h;
        {
            std::lock_guard l(mutex_);
            h = stop_ || generation != generation_ ? nullptr : handler_;
        }
        if (!h) break;
        ResultInfo r{};
        r.freqInfo = v.freq;
        r.validFlag = v.pass ? 1 : 0;
        r.error = v.error;
        r.index = v.index;
        r.score = v.score;
        r.sndTime = v.sndTimeMs;
        r.maxVal = v.maxVal;
        errBuf_ = v.errFreq;  // reused for every verdict: valid only during the call
        r.errFreqSize = static_cast<int32_t>(errBuf_.size());
        r.errFreq = errBuf_.empty() ? nullptr : errBuf_.data();
        h(r);
        std::fill(errBuf_.begin(), errBuf_.end(), 0.0f);
    }
    out.clear();
}

void AnalyserService::Run(uint64_t generation, std::shared_ptr<SampleSource> src, std::unique_ptr<Analyser> a) {
    std::vector<float> buf(static_cast<size_t>(std::max(64, a->Hop())));
    std::vector<Verdict> out;
    std::deque<Event> mine;
    uint64_t consumed = 0;
    for (;;) {
        {
            std::lock_guard l(mutex_);
            if (stop_ || generation != generation_) break;
            while (!events_.empty()) {
                mine.push_back(std::move(events_.front()));
                events_.pop_front();
            }
        }
        // Calls made at or before the samples read so far apply now.
        while (!mine.empty() && mine.front().at <= consumed) {
            Apply(*a, mine.front().what, out);
            mine.pop_front();
        }
        Deliver(generation, out);
        size_t n = src->WaitRead(buf.data(), buf.size(), std::chrono::milliseconds(10));
        size_t done = 0;
        while (done < n) {
            size_t upto = n;
            if (!mine.empty() && mine.front().at < consumed + n) upto = static_cast<size_t>(std::max<uint64_t>(mine.front().at, consumed) - consumed);
            if (upto > done) {
                a->Process(buf.data() + done, upto - done, out);
                done = upto;
            }
            while (!mine.empty() && mine.front().at <= consumed + done) {
                Apply(*a, mine.front().what, out);
                mine.pop_front();
            }
            if (upto == n) break;
        }
        consumed += n;
        Deliver(generation, out);
    }
}

}  // namespace vm::analyser

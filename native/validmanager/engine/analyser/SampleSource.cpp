#include "engine/analyser/SampleSource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/capture/CaptureHub.h"

namespace vm::analyser {

BufferSource::BufferSource(std::vector<float> samples, int rate, bool realtime, bool ready)
    : samples_(std::move(samples)), rate_(std::max(1, rate)), realtime_(realtime), ready_(ready),
      t0_(std::chrono::steady_clock::now()) {}

uint64_t BufferSource::Available() const {
    uint64_t avail;
    if (realtime_) {
        auto dt = std::chrono::steady_clock::now() - t0_;
        avail = static_cast<uint64_t>(std::chrono::duration<double>(dt).count() * rate_);
    } else {
        // All at once; the silence after the end is paced from there on.
        avail = samples_.size();
        int64_t end = endNs_.load(std::memory_order_acquire);
        if (end != 0) {
            auto now = std::chrono::steady_clock::now().time_since_epoch().count();
            avail += static_cast<uint64_t>(std::max<double>(0.0, static_cast<double>(now - end) * 1e-9 * rate_));
        }
    }
    uint64_t d = delivered_.load(std::memory_order_relaxed);
    while (avail > d && !delivered_.compare_exchange_weak(d, avail, std::memory_order_relaxed)) {
    }
    return std::max(avail, d);
}

uint64_t BufferSource::Delivered() const { return Available(); }

size_t BufferSource::WaitRead(float* out, size_t max, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        uint64_t avail = Available();
        if (avail > read_) {
            size_t n = static_cast<size_t>(std::min<uint64_t>(max, avail - read_));
            for (size_t i = 0; i < n; ++i) {
                uint64_t at = read_ + i;
                out[i] = at < samples_.size() ? samples_[static_cast<size_t>(at)] : 0.0f;
            }
            read_ += n;
            if (!realtime_ && read_ >= samples_.size() && endNs_.load(std::memory_order_relaxed) == 0)
                endNs_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
            return n;
        }
        if (!realtime_ && read_ >= samples_.size() && endNs_.load(std::memory_order_relaxed) == 0)
            endNs_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

namespace {

// One consumer of the capture hub. When the hub's source has ended (a file)
// the stream goes on as real-time silence, so windows still end.
class HubSource : public SampleSource {
public:
    HubSource(capture::ConsumerPtr c, int rate) : c_(std::move(c)), rate_(rate) {}
    ~HubSource() override {
        capture::CaptureHub::Instance().Unsubscribe(c_);
        capture::CaptureHub::Instance().Stop();
    }
    size_t WaitRead(float* out, size_t max, std::chrono::milliseconds timeout) override {
        if (endNs_.load(std::memory_order_relaxed) == 0) {
            size_t n = c_->WaitRead(out, max, timeout);
            read_ += n;
            if (n == 0 && c_->Finished()) MarkEnd();
            return n;
        }
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            uint64_t avail = Delivered();
            if (avail > read_) {
                size_t n = static_cast<size_t>(std::min<uint64_t>(max, avail - read_));
                std::fill(out, out + n, 0.0f);
                read_ += n;
                return n;
            }
            if (std::chrono::steady_clock::now() >= deadline) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    uint64_t Delivered() const override {
        uint64_t d = c_->Delivered();
        int64_t end = endNs_.load(std::memory_order_acquire);
        if (end != 0) {
            auto now = std::chrono::steady_clock::now().time_since_epoch().count();
            d = endDelivered_.load(std::memory_order_relaxed) +
                static_cast<uint64_t>(std::max<double>(0.0, static_cast<double>(now - end) * 1e-9 * rate_));
        }
        return d;
    }
    bool Ready() const override { return capture::CaptureHub::Instance().Ready() || endNs_.load() != 0; }

private:
    void MarkEnd() {
        endDelivered_.store(read_, std::memory_order_relaxed);
        endNs_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
    }
    capture::ConsumerPtr c_;
    int rate_;
    uint64_t read_ = 0;
    std::atomic<uint64_t> endDelivered_{0};
    std::atomic<int64_t> endNs_{0};
};

}  // namespace

std::unique_ptr<SampleSource> OpenSampleSource(int rate) {
    // The hub reads VALIDMANAGER_CAPTURE (device or file:PATH) and its pace.
    auto& hub = capture::CaptureHub::Instance();
    auto consumer = hub.Subscribe(rate);
    if (consumer && hub.Start()) return std::make_unique<HubSource>(std::move(consumer), rate);
    if (consumer) {
        hub.Stop();
        hub.Unsubscribe(consumer);
    }
    // No capture: real-time silence, so the app's windows still end with misses.
    return std::make_unique<BufferSource>(std::vector<float>{}, rate, true, false);
}

}  // namespace vm::analyser

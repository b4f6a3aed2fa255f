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

std::vector<float> ReadWavMono(const std::string& path, int rate, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return std::vector<float>{};
    };
    std::ifstream f(path, std::ios::binary);
    if (!f) return fail("cannot open");
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");
    auto u16 = [&](size_t o) { return static_cast<uint32_t>(d[o] | (d[o + 1] << 8)); };
    auto u32 = [&](size_t o) { return u16(o) | (u16(o + 2) << 16); };
    uint32_t fmt = 0, channels = 0, srcRate = 0, bits = 0;
    size_t dataAt = 0, dataLen = 0;
    for (size_t o = 12; o + 8 <= d.size();) {
        uint32_t len = u32(o + 4);
        size_t body = o + 8;
        if (len > d.size() - body) len = static_cast<uint32_t>(d.size() - body);
        if (std::memcmp(d.data() + o, "fmt ", 4) == 0 && len >= 16) {
            fmt = u16(body);
            channels = u16(body + 2);
            srcRate = u32(body + 4);
            bits = u16(body + 14);
            if (fmt == 0xFFFE && len >= 26) fmt = u16(body + 24);
        } else if (std::memcmp(d.data() + o, "data", 4) == 0) {
            dataAt = body;
            dataLen = len;
        }
        o = body + len + (len & 1);
    }
    if (!dataAt || channels == 0 || channels > 16 || srcRate < 1000 || srcRate > 384000) return fail("bad format");
    if (!((fmt == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) || (fmt == 3 && bits == 32)))
        return fail("unsupported sample format");
    const size_t bps = bits / 8, frame = bps * channels, frames = dataLen / frame;
    std::vector<float> mono(frames);
    for (size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (size_t c = 0; c < channels; ++c) {
            size_t o = dataAt + i * frame + c * bps;
            double v;
            if (fmt == 3) {
                float fv;
                std::memcpy(&fv, d.data() + o, 4);
                v = std::isfinite(fv) ? fv : 0.0;
            } else if (bits == 8) {
                v = (static_cast<int>(d[o]) - 128) / 128.0;
            } else if (bits == 16) {
                v = static_cast<int16_t>(u16(o)) / 32768.0;
            } else if (bits == 24) {
                int32_t s = static_cast<int32_t>((d[o] << 8) | (d[o + 1] << 16) | (static_cast<uint32_t>(d[o + 2]) << 24)) >> 8;
                v = s / 8388608.0;
            } else {
                v = static_cast<int32_t>(u32(o)) / 2147483648.0;
            }
            sum += v;
        }
        mono[i] = static_cast<float>(sum / channels);
    }
    if (static_cast<int>(srcRate) == rate || mono.empty()) return mono;
    // Linear resampling (after a moving average when going down a lot).
    const double ratio = static_cast<double>(srcRate) / rate;
    if (ratio > 1.5) {
        int w = static_cast<int>(std::floor(ratio));
        std::vector<float> sm(mono.size());
        double acc = 0;
        for (size_t i = 0; i < mono.size(); ++i) {
            acc += mono[i];
            if (i >= static_cast<size_t>(w)) acc -= mono[i - static_cast<size_t>(w)];
            sm[i] = static_cast<float>(acc / w);
        }
        mono.swap(sm);
    }
    std::vector<float> out(static_cast<size_t>(static_cast<double>(mono.size()) / ratio));
    for (size_t i = 0; i < out.size(); ++i) {
        double p = static_cast<double>(i) * ratio;
        size_t k = static_cast<size_t>(p);
        double fr = p - static_cast<double>(k);
        float a = mono[std::min(k, mono.size() - 1)], b = mono[std::min(k + 1, mono.size() - 1)];
        out[i] = static_cast<float>(a + (b - a) * fr);
    }
    return out;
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

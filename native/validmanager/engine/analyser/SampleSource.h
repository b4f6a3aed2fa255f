#pragma once
// Where the analyser and the strum detector get their samples: mono floats
// at the rate asked for, read from one thread. Delivered() is the stream's
// "now" (samples made available so far): the app's calls are stamped with it.
//
// OpenSampleSource subscribes to the capture hub, which reads
// VALIDMANAGER_CAPTURE (the device, or "file:PATH" for a WAV file) and
// VALIDMANAGER_CAPTURE_PACE; real-time silence follows a file's end. Without
// a device the source is silence in real time and not Ready(), so windows
// still end and the app still gets its misses.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vm::analyser {

class SampleSource {
public:
    virtual ~SampleSource() = default;
    // Copies up to max samples; waits up to timeout for at least one.
    virtual size_t WaitRead(float* out, size_t max, std::chrono::milliseconds timeout) = 0;
    // Samples made available since the source opened (any thread).
    virtual uint64_t Delivered() const = 0;
    // A real input (device or file) is behind it.
    virtual bool Ready() const = 0;
};

// Samples from memory (tests) or a decoded file, paced by the wall clock or not.
class BufferSource : public SampleSource {
public:
    BufferSource(std::vector<float> samples, int rate, bool realtime, bool ready = true);
    size_t WaitRead(float* out, size_t max, std::chrono::milliseconds timeout) override;
    uint64_t Delivered() const override;
    bool Ready() const override { return ready_; }

private:
    uint64_t Available() const;
    std::vector<float> samples_;
    int rate_;
    bool realtime_;
    bool ready_;
    std::chrono::steady_clock::time_point t0_;
    uint64_t read_ = 0;
    mutable std::atomic<uint64_t> delivered_{0};
    std::atomic<int64_t> endNs_{0};
};

std::unique_ptr<SampleSource> OpenSampleSource(int rate);

}  // namespace vm::analyser

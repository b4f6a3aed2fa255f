#pragma once
// The capture hub: one microphone source (SDL2 capture) or one WAV file
// source feeding every consumer (analyser, strum detector, recorder) through
// its own lock-free single-producer/single-consumer ring, resampled to the
// rate that consumer asked for.
//
// Source selection (read on each Start when no explicit Configure was made):
//   VALIDMANAGER_CAPTURE=device        (default) the default capture device
//   VALIDMANAGER_CAPTURE=file:PATH     a WAV file (any rate, channels mixed to mono)
//   VALIDMANAGER_CAPTURE_PACE=realtime (default) file read at its real rate
//   VALIDMANAGER_CAPTURE_PACE=fast     as fast as the consumers take it: the
//                                      producer waits for room instead of dropping
//
// Use:
//   auto c = vm::capture::CaptureHub::Instance().Subscribe(8000);
//   vm::capture::CaptureHub::Instance().Start();     // false: no source, not ready
//   ... on the consumer's own thread:
//   float buf[1024]; size_t n = c->Read(buf, 1024);  // never blocks
//   ... or c->WaitRead(buf, 1024, std::chrono::milliseconds(50));
//   vm::capture::CaptureHub::Instance().Unsubscribe(c);
//   vm::capture::CaptureHub::Instance().Stop();
//
// Start and Stop are counted: the source runs while at least one Start is not
// matched by a Stop; match every Start with one Stop, even one that returned
// false (a later Start then tries the source again). Under the fast pace a
// file source waits while nobody is subscribed, so a consumer that subscribes
// after Start still gets the file from its first sample. Subscribe/Unsubscribe/Start/Stop may be called from any
// thread; each consumer's Read must be called from one thread only.
// With no device (or a missing file) Start returns false, Ready() stays
// false and consumers simply receive nothing; nothing throws.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vm::capture {

class CaptureHubImpl;

// One consumer's end of the hub: mono float samples in [-1, 1] at Rate().
class CaptureConsumer {
public:
    ~CaptureConsumer();
    CaptureConsumer(const CaptureConsumer&) = delete;
    CaptureConsumer& operator=(const CaptureConsumer&) = delete;

    int Rate() const { return rate_; }
    // Copies up to max samples out of the ring; returns how many (0 when empty).
    size_t Read(float* out, size_t max);
    // Like Read, but waits up to timeout for at least one sample.
    size_t WaitRead(float* out, size_t max, std::chrono::milliseconds timeout);
    // Samples waiting in the ring now.
    size_t Available() const;
    // Samples lost because the ring was full (realtime pace only).
    uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }
    // Samples delivered into the ring since Subscribe.
    uint64_t Delivered() const { return delivered_.load(std::memory_order_relaxed); }
    // True once a file source has ended and everything it gave was read.
    bool Finished() const;
    // Drops everything waiting (consumer side only).
    void Clear();

private:
    friend class CaptureHubImpl;
    CaptureConsumer(int rate, size_t capacity);
    struct State;
    int rate_;
    std::unique_ptr<State> state_;
    std::atomic<uint64_t> dropped_{0};
    std::atomic<uint64_t> delivered_{0};
};

using ConsumerPtr = std::shared_ptr<CaptureConsumer>;

struct CaptureConfig {
    enum class Source { Device, File };
    Source source = Source::Device;
    std::string path;       // the WAV file for Source::File
    bool fast = false;      // VALIDMANAGER_CAPTURE_PACE=fast
    int deviceRate = 44100; // rate asked of the capture device
    // Reads VALIDMANAGER_CAPTURE and VALIDMANAGER_CAPTURE_PACE.
    static CaptureConfig FromEnvironment();
};

class CaptureHub {
public:
    static CaptureHub& Instance();

    // A new consumer at rate Hz (clamped to 1000..192000) whose ring holds
    // capacitySamples (0: two seconds at that rate).
    ConsumerPtr Subscribe(int rate, size_t capacitySamples = 0);
    void Unsubscribe(const ConsumerPtr& consumer);

    // Starts the source (counted). True when a source is running.
    bool Start();
    // Matches one Start; the source stops with the last one.
    void Stop();
    // A source is running and delivering.
    bool Ready() const;
    // The source's own rate (0 when not running).
    int SourceRate() const;
    // True once a file source has delivered its last sample.
    bool SourceEnded() const;

    // Fixes the source for the next Starts (tests and tools); Reset goes back
    // to reading the environment.
    void Configure(const CaptureConfig& config);
    void ResetConfiguration();

    // Stops everything regardless of the Start count and drops all consumers.
    void Shutdown();

private:
    CaptureHub();
    ~CaptureHub();
    std::unique_ptr<CaptureHubImpl> impl_;
};

}  // namespace vm::capture

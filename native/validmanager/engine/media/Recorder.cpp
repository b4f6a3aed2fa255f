// The take recorder: a capture consumer at the take's rate drained by a
// writer thread into mix.pcm (mono 16-bit little-endian, no header).
#include <atomic>
#include <string>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "core/media/Pcm.h"
#include "engine/capture/CaptureHub.h"
#include "engine/media/Events.h"
#include "engine/media/Media.h"
#include "engine/media/VmLog.h"

namespace vm::media {
namespace {

constexpr int kTakeRate = 44100;

struct RecorderState {
    ~RecorderState() {
        // Leaving while a take runs: end it cleanly rather than abort.
        stop.store(true);
        if (writer.joinable()) writer.join();
        if (file) std::fclose(file);
    }
    std::mutex mutex;  // control calls
    capture::ConsumerPtr consumer;
    bool hubStarted = false;
    int rate = 44100;
    int bufferSize = 4096;
    std::thread writer;
    std::atomic<bool> stop{false};
    std::atomic<bool> paused{false};
    FILE* file = nullptr;
};

RecorderState& R() {
    // The hub and the events outlive the recorder at exit.
    capture::CaptureHub::Instance();
    Events::Instance();
    static RecorderState r;
    return r;
}

void Release(RecorderState& r) {
    if (r.consumer) capture::CaptureHub::Instance().Unsubscribe(r.consumer);
    r.consumer.reset();
    if (r.hubStarted) capture::CaptureHub::Instance().Stop();
    r.hubStarted = false;
}

void WriterLoop(RecorderState* r, capture::ConsumerPtr c, FILE* f) {
    std::vector<float> in(4096);
    std::vector<int16_t> out(4096);
    auto write = [&](size_t n) {
        if (r->paused.load()) return;  // paused: what is heard is not kept
        for (size_t i = 0; i < n; ++i) out[i] = FloatToS16(in[i]);
        if (std::fwrite(out.data(), 2, n, f) != n) LogError("[error] recorder: write failed");
    };
    while (!r->stop.load()) {
        size_t n = c->WaitRead(in.data(), in.size(), std::chrono::milliseconds(20));
        if (n) write(n);
    }
    // Whatever reached the ring before the stop belongs to the take.
    size_t n;
    while ((n = c->Read(in.data(), in.size())) > 0) write(n);
}

}  // namespace

bool RecorderPrepare(int sampleRate, int bufferSize) {
    auto& r = R();
    std::lock_guard l(r.mutex);
    if (r.writer.joinable()) return true;  // recording: keep going
    // Every reader of mix.pcm takes it as 44100 Hz, so the take is always made at that rate.
    if (sampleRate != kTakeRate) LogInfo("recorder: takes are made at 44100 Hz, not " + std::to_string(sampleRate));
    r.rate = kTakeRate;
    r.bufferSize = bufferSize > 0 ? bufferSize : 4096;
    if (!r.hubStarted) {
        r.hubStarted = true;
        if (!capture::CaptureHub::Instance().Start())
            LogError("[error] recorder: no capture source; takes will be silent");
    }
    return capture::CaptureHub::Instance().Ready();
}

bool RecorderPrepared() {
    auto& r = R();
    std::lock_guard l(r.mutex);
    return r.hubStarted;
}

bool RecorderStart() {
    auto& r = R();
    {
        std::lock_guard l(r.mutex);
        if (r.writer.joinable()) return true;
    }
    if (!RecorderPrepared()) RecorderPrepare(44100, 4096);
    std::lock_guard l(r.mutex);
    std::string path = WritablePath() + "mix.pcm";
    FILE* f = vm::media::OpenForWriting(path);
    if (!f) {
        LogError("[error] recorder: cannot create " + path);
        return false;
    }
    // The take's ring starts empty now: it holds what is heard from here on.
    size_t cap = size_t(r.rate) * 4;
    if (size_t(r.bufferSize) * 8 > cap) cap = size_t(r.bufferSize) * 8;
    r.consumer = capture::CaptureHub::Instance().Subscribe(r.rate, cap);
    r.file = f;
    r.stop.store(false);
    r.paused.store(false);
    r.writer = std::thread(WriterLoop, &r, r.consumer, f);
    if (!HeadsetOn()) Events::Instance().Raise(kEventMuteSource);
    return true;
}

void RecorderStop() {
    auto& r = R();
    std::lock_guard l(r.mutex);
    if (r.writer.joinable()) {
        r.stop.store(true);
        r.writer.join();
    }
    if (r.file) {
        bool flushed = std::fflush(r.file) == 0;
        bool closed = std::fclose(r.file) == 0;
        if (!flushed || !closed) LogError("[error] recorder: closing the take failed");
        r.file = nullptr;
    }
    r.paused.store(false);
    Release(r);
}

void RecorderPause() { R().paused.store(true); }
void RecorderResume() { R().paused.store(false); }

}  // namespace vm::media

/*
 * Takes mono sound from one source, a file read by its own thread or an SDL recording device, and
 * hands it to any number of subscribers, each at its own sample rate. The source calls Deliver(),
 * which resamples every block per consumer and pushes it into that consumer's ring, where Read()
 * or WaitRead() picks it up. Starts are counted, so the source runs until the last user stops it.
 * One mutex orders starting and stopping, another guards the subscriber list, and the rings
 * themselves work without a lock for one producer and one consumer.
 */
#include "engine/capture/CaptureHub.h"

#include <SDL2/SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/media/Pcm.h"
#include "engine/media/VmLog.h"

namespace vm::capture {

// ---- the ring -------------------------------------------------------------

struct CaptureConsumer::State {
    // The extra slot tells full from empty: equal indices mean empty, and a full ring has head
    // just behind tail.
    explicit State(size_t cap) : buffer(cap + 1) {}
    std::vector<float> buffer;           // one slot kept free
    std::atomic<size_t> head{0};         // written by the producer
    std::atomic<size_t> tail{0};         // written by the consumer
    std::atomic<bool> ended{false};      // the source delivered its last sample
    media::StreamResampler resampler{44100, 44100};  // producer side only
    std::vector<float> scratch;                       // producer side only
    std::mutex waitMutex;
    std::condition_variable waitCv;

    size_t Capacity() const { return buffer.size() - 1; }
    // With 5 slots, head 1 and tail 3, the content wraps: 5 - 3 + 1 = 3 samples.
    size_t Used() const {
        size_t h = head.load(std::memory_order_acquire), t = tail.load(std::memory_order_acquire);
        return h >= t ? h - t : buffer.size() - t + h;
    }
    size_t Free() const { return Capacity() - Used(); }
    // Producer: pushes up to n samples; returns how many.
    size_t Push(const float* in, size_t n) {
        // The producer's own index needs no ordering. The acquire on tail makes sure the consumer
        // is done with the slots counted as free.
        size_t h = head.load(std::memory_order_relaxed);
        size_t t = tail.load(std::memory_order_acquire);
        size_t used = h >= t ? h - t : buffer.size() - t + h;
        size_t room = Capacity() - used;
        // A full ring takes only what fits; unread samples are never overwritten, and the caller
        // deals with the rest.
        n = std::min(n, room);
        for (size_t i = 0; i < n; ++i) {
            buffer[h] = in[i];
            h = h + 1 == buffer.size() ? 0 : h + 1;
        }
        // Published after the samples are in place; the release pairs with the acquire in Read(),
        // so the consumer does not see the index before the data.
        head.store(h, std::memory_order_release);
        return n;
    }
};

CaptureConsumer::CaptureConsumer(int rate, size_t capacity)
    : rate_(rate), state_(std::make_unique<State>(capacity)) {}
// Defined here, where State is complete, as unique_ptr needs to delete it.
CaptureConsumer::~CaptureConsumer() = default;

// Never blocks: returns what is there, up to `max`, and 0 on an empty ring. Only one thread may
// read a consumer, since tail has a single writer.
size_t CaptureConsumer::Read(float* out, size_t max) {
    State& s = *state_;
    size_t t = s.tail.load(std::memory_order_relaxed);
    size_t h = s.head.load(std::memory_order_acquire);
    size_t n = 0;
    while (n < max && t != h) {
        out[n++] = s.buffer[t];
        t = t + 1 == s.buffer.size() ? 0 : t + 1;
    }
    s.tail.store(t, std::memory_order_release);
    return n;
}

// Blocks only when the first read finds nothing. A result of 0 means the time ran out or the
// source has ended, unless `max` was 0; Finished() tells the two apart.
size_t CaptureConsumer::WaitRead(float* out, size_t max, std::chrono::milliseconds timeout) {
    size_t n = Read(out, max);
    if (n > 0 || max == 0) return n;
    {
        std::unique_lock l(state_->waitMutex);
        state_->waitCv.wait_for(l, timeout, [&] { return Available() > 0 || Finished(); });
    }
    return Read(out, max);
}

size_t CaptureConsumer::Available() const { return state_->Used(); }

bool CaptureConsumer::Finished() const {
    // `ended` is read before the fill level on purpose. It is set after the last push, so whoever
    // sees it also sees the last samples and cannot take the stream for finished too early.
    return state_->ended.load(std::memory_order_acquire) && state_->Used() == 0;
}

// Drops what is unread by moving tail up to head. It writes the consumer's index, so it belongs on
// the reading thread.
void CaptureConsumer::Clear() {
    state_->tail.store(state_->head.load(std::memory_order_acquire), std::memory_order_release);
}

// ---- configuration --------------------------------------------------------

CaptureConfig CaptureConfig::FromEnvironment() {
    CaptureConfig c;
    if (const char* v = std::getenv("VALIDMANAGER_CAPTURE")) {
        std::string s = v;
        // "file:/tmp/a.wav" gives the path /tmp/a.wav; a value without the prefix leaves the
        // default source.
        if (s.rfind("file:", 0) == 0) {
            c.source = Source::File;
            c.path = s.substr(5);
        }
    }
    // Only the exact word "fast" turns pacing off; any other value means real time.
    if (const char* p = std::getenv("VALIDMANAGER_CAPTURE_PACE")) c.fast = std::string(p) == "fast";
    return c;
}

// ---- the hub --------------------------------------------------------------

class CaptureHubImpl {
public:
    // The file thread uses this object's members, so it has to be joined before they go.
    ~CaptureHubImpl() { StopSource(); }

    ConsumerPtr Subscribe(int rate, size_t capacity) {
        rate = std::clamp(rate, 1000, 192000);
        // Room for two seconds by default: 88200 samples at 44100 Hz.
        if (capacity == 0) capacity = size_t(rate) * 2;
        ConsumerPtr c(new CaptureConsumer(rate, capacity));
        // The rate is read and the consumer listed under the lock that SetSourceRate() takes, so a
        // rate change either is seen here or reaches the new consumer through the list. Before the
        // first source the rate is 0 and the resampler is set to 1:1 for the time being.
        std::lock_guard l(mutex_);
        int src = sourceRate_.load();
        c->state_->resampler.SetRates(src > 0 ? src : rate, rate);
        consumers_.push_back(c);
        return c;
    }

    // A block already being delivered may still reach the consumer; Deliver() holds its own
    // reference, so the memory stays valid.
    void Unsubscribe(const ConsumerPtr& c) {
        std::lock_guard l(mutex_);
        consumers_.erase(std::remove(consumers_.begin(), consumers_.end(), c), consumers_.end());
    }

    bool Start() {
        std::lock_guard g(control_);
        // Counted before the source is opened, so a Start() that returns false is counted too and
        // is taken back by Stop().
        ++starts_;
        // Still true after a file has played out: it is not read again until the count has dropped
        // to 0 and a new Start() follows.
        if (running_) return true;
        CaptureConfig cfg = configured_ ? config_ : CaptureConfig::FromEnvironment();
        bool ok = cfg.source == CaptureConfig::Source::File ? StartFile(cfg) : StartDevice(cfg);
        if (!ok) return false;
        running_ = true;
        return true;
    }

    void Stop() {
        std::lock_guard g(control_);
        // Surplus stops do not push the count below 0, and stopping an idle source does nothing
        // further.
        if (starts_ > 0) --starts_;
        if (starts_ == 0) StopSource();
    }

    void Shutdown() {
        std::lock_guard g(control_);
        starts_ = 0;
        // Must come before mutex_ is taken: the file thread needs that mutex in Deliver(), and
        // joining it while holding the lock would never end.
        StopSource();
        std::lock_guard l(mutex_);
        consumers_.clear();
    }

    bool Ready() const { return ready_.load(); }
    // sourceRate_ keeps its last value after a stop, so readiness decides whether it is shown.
    int SourceRate() const { return ready_.load() ? sourceRate_.load() : 0; }
    bool SourceEnded() const { return ended_.load(); }

    // Takes effect when a source is next opened; one that is running keeps its settings.
    void Configure(const CaptureConfig& c) {
        std::lock_guard g(control_);
        config_ = c;
        configured_ = true;
    }
    void ResetConfiguration() {
        std::lock_guard g(control_);
        configured_ = false;
    }

private:
    // Called before the new source delivers anything, since it changes resamplers that otherwise
    // belong to the producer. Samples still unread in the rings stay there.
    void SetSourceRate(int rate) {
        std::lock_guard l(mutex_);
        sourceRate_ = rate;
        for (auto& c : consumers_) {
            c->state_->resampler.SetRates(rate, c->rate_);
            c->state_->resampler.Reset();
            c->state_->ended.store(false);
        }
    }

    // Feeds one block of source-rate mono samples to every consumer (none
    // and flush: what each resampler still holds, at the source's end).
    // fast: waits for room rather than dropping (until stopping).
    void Deliver(const float* in, size_t n, bool fast, bool flush = false) {
        // Works on a copy so that the lock is not held while pushing or sleeping; Subscribe() and
        // Unsubscribe() would otherwise wait for a slow reader.
        std::vector<ConsumerPtr> list;
        {
            std::lock_guard l(mutex_);
            list = consumers_;
        }
        for (auto& c : list) {
            auto& s = *c->state_;
            s.scratch.clear();
            if (flush) s.resampler.Flush(s.scratch);
            else s.resampler.Process(in, n, s.scratch);
            size_t done = 0;
            while (done < s.scratch.size()) {
                done += s.Push(s.scratch.data() + done, s.scratch.size() - done);
                if (done == s.scratch.size()) break;
                // At normal pace the rest is dropped at once: of 441 samples with room for 400, 41
                // are lost and counted. At fast pace the loop retries, but gives up on a stop or
                // for a consumer that has left, because nobody might empty that ring again.
                if (!fast || stopping_.load() || !StillSubscribed(c)) break;
                // Wakes the reader so that it makes room. Consumers later in the list wait along
                // with this one.
                s.waitCv.notify_all();
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            // Both counters are in samples at the consumer's rate, after resampling.
            c->delivered_.fetch_add(done, std::memory_order_relaxed);
            if (done < s.scratch.size()) c->dropped_.fetch_add(s.scratch.size() - done, std::memory_order_relaxed);
            s.waitCv.notify_all();
        }
    }

    bool HasConsumers() {
        std::lock_guard l(mutex_);
        return !consumers_.empty();
    }

    bool StillSubscribed(const ConsumerPtr& c) {
        std::lock_guard l(mutex_);
        return std::find(consumers_.begin(), consumers_.end(), c) != consumers_.end();
    }

    // Comes after the final flush, so that a consumer seeing the mark has its last samples in the
    // ring. The notification wakes readers that wait for data no longer coming.
    void MarkEnded() {
        ended_.store(true);
        std::lock_guard l(mutex_);
        for (auto& c : consumers_) {
            c->state_->ended.store(true, std::memory_order_release);
            c->state_->waitCv.notify_all();
        }
    }

    bool StartFile(const CaptureConfig& cfg) {
        auto pcm = std::make_shared<media::PcmBuffer>();
        if (!media::ReadSoundFile(cfg.path, *pcm) || pcm->Frames() == 0) {
            LogError("[error] capture: cannot read " + cfg.path);
            return false;
        }
        *pcm = media::ConvertChannels(*pcm, 1);
        SetSourceRate(pcm->rate);
        // The last StopSource() left this true; without the reset the new thread would leave its
        // loop at once.
        stopping_.store(false);
        ended_.store(false);
        ready_.store(true);
        bool fast = cfg.fast;
        // The buffer is shared with the thread by a counted pointer, so it outlives this method.
        thread_ = std::thread([this, pcm, fast] {
            // 441 samples at 44100 Hz. Below 6400 Hz the floor of 64 takes over and a block lasts
            // longer than 10 ms.
            const size_t block = size_t(std::max(64, pcm->rate / 100));  // 10 ms
            auto start = std::chrono::steady_clock::now();
            size_t pos = 0;
            while (!stopping_.load() && pos < pcm->samples.size()) {
                // Fast pace follows the consumers: with none, nothing is read.
                if (fast && !HasConsumers()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                size_t n = std::min(block, pcm->samples.size() - pos);
                Deliver(pcm->samples.data() + pos, n, fast);
                pos += n;
                if (!fast) {
                    // Measured from the start and not from the previous block, so small delays do
                    // not add up. At 44100 Hz, position 441 is due after 10000 microseconds.
                    auto due = start + std::chrono::microseconds(int64_t(double(pos) * 1e6 / pcm->rate));
                    std::this_thread::sleep_until(due);
                }
            }
            // Tells the end of the file from a stop: when stopped midway, nothing is flushed and
            // no end is marked.
            if (pos >= pcm->samples.size()) {
                Deliver(nullptr, 0, fast, true);
                MarkEnded();
            }
        });
        return true;
    }

    // Runs on SDL's audio thread, so it passes false for `fast`: a full ring loses samples rather
    // than holding the device up. `len` is in bytes, so 4096 gives 1024 samples.
    static void DeviceCallback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<CaptureHubImpl*>(user);
        self->Deliver(reinterpret_cast<const float*>(stream), size_t(len) / sizeof(float), false);
    }

    // The sound library writes its own diagnostics to standard error when no
    // card is there; the failure itself is reported through our log.
    static void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

    bool StartDevice(const CaptureConfig& cfg) {
        snd_lib_error_set_handler(&CaptureHubImpl::QuietAlsa);
        // The host program handles SIGINT and SIGTERM itself.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LogError(std::string("[error] capture: no audio subsystem: ") + SDL_GetError());
            return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = cfg.deviceRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = &CaptureHubImpl::DeviceCallback;
        want.userdata = this;
        // Only the rate may differ from the request; SDL converts format and channel count itself,
        // which the cast to float in DeviceCallback() relies on.
        device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            LogError(std::string("[error] capture: no microphone: ") + SDL_GetError());
            // Balances the SDL_InitSubSystem() above; StopSource() does the same for a device that
            // did open.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // The device opens paused, so the resamplers are set to the real rate before the first
        // callback.
        SetSourceRate(have.freq);
        stopping_.store(false);
        ended_.store(false);
        ready_.store(true);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    // Callers hold control_, except for the destructor. The flag is raised before the join, as it
    // ends both the read loop and a wait for room in Deliver(). Can be called again without a
    // source.
    void StopSource() {
        stopping_.store(true);
        if (thread_.joinable()) thread_.join();
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        running_ = false;
        ready_.store(false);
    }

    // Where both mutexes are needed, control_ is taken first.
    std::mutex control_;  // Start/Stop/Configure
    std::mutex mutex_;    // consumers_
    std::vector<ConsumerPtr> consumers_;
    CaptureConfig config_;
    bool configured_ = false;
    int starts_ = 0;
    bool running_ = false;
    std::atomic<bool> ready_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> ended_{false};
    std::atomic<int> sourceRate_{0};
    std::thread thread_;
    SDL_AudioDeviceID device_ = 0;
};

CaptureHub& CaptureHub::Instance() {
    // Lives to the process end, as the analyser that feeds from it does: a
    // static destroyed at exit would race the analyser's thread still
    // stopping its source.
    static CaptureHub* hub = new CaptureHub();
    return *hub;
}

CaptureHub::CaptureHub() : impl_(std::make_unique<CaptureHubImpl>()) {}
// Needs the complete CaptureHubImpl, hence its place in this file.
CaptureHub::~CaptureHub() = default;

ConsumerPtr CaptureHub::Subscribe(int rate, size_t capacitySamples) { return impl_->Subscribe(rate, capacitySamples); }
void CaptureHub::Unsubscribe(const ConsumerPtr& consumer) { impl_->Unsubscribe(consumer); }
bool CaptureHub::Start() { return impl_->Start(); }
void CaptureHub::Stop() { impl_->Stop(); }
bool CaptureHub::Ready() const { return impl_->Ready(); }
int CaptureHub::SourceRate() const { return impl_->SourceRate(); }
bool CaptureHub::SourceEnded() const { return impl_->SourceEnded(); }
void CaptureHub::Configure(const CaptureConfig& config) { impl_->Configure(config); }
void CaptureHub::ResetConfiguration() { impl_->ResetConfiguration(); }
void CaptureHub::Shutdown() { impl_->Shutdown(); }

}  // namespace vm::capture

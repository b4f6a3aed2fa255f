/*
 * Mixes all active voices into stereo float blocks, pulled either by SDL's audio callback or by a
 * thread that discards them. The first Add starts one of the two, and both go through RenderBlock,
 * so voices behave alike with or without a device. The voice list is guarded by mutex_, which is
 * held while voices render; a voice must therefore not call Add or Remove from its Render.
 * Shutdown stops the source of blocks and drops the voices, and a later Add starts it again.
 */
#include "engine/media/Output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/media/Events.h"
#include "engine/media/VmLog.h"

namespace vm::media {

Output& Output::Instance() {
    // Events first, so that it outlives the output at exit (voices raise codes).
    Events::Instance();
    static Output o;
    return o;
}

Output::~Output() { Shutdown(); }

void Output::Add(std::shared_ptr<Voice> v) {
    std::lock_guard l(mutex_);
    voices_.push_back(std::move(v));
    EnsureRunning();
}

// Waits for a block in progress, after which the voice is not rendered again. Finished is not
// called for a voice taken out here.
void Output::Remove(const std::shared_ptr<Voice>& v) {
    std::lock_guard l(mutex_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), v), voices_.end());
}

void Output::RenderBlock(float* out, size_t frames) {
    std::memset(out, 0, frames * 2 * sizeof(float));
    std::vector<std::shared_ptr<Voice>> done;
    {
        std::lock_guard l(mutex_);
        for (size_t i = 0; i < voices_.size();) {
            if (!voices_[i]->Render(out, frames)) {
                done.push_back(voices_[i]);
                voices_.erase(voices_.begin() + long(i));
            } else {
                ++i;
            }
        }
    }
    // Called after the lock is released, so a voice may add another one from Finished.
    for (auto& v : done) v->Finished();
    // The sum can leave the valid range: two voices at 0.7 add up to 1.4, which is cut to 1.0.
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Output::Callback(void* user, unsigned char* stream, int len) {
    static_cast<Output*>(user)->RenderBlock(reinterpret_cast<float*>(stream), size_t(len) / (2 * sizeof(float)));
}

void Output::EnsureRunning() {
    if (running_) return;
    running_ = true;
    stop_.store(false);
    const char* mode = std::getenv("VALIDMANAGER_OUTPUT");
    bool wantNull = mode && std::string(mode) == "null";
    // The host program handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!wantNull && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = kOutputRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &Output::Callback;
        want.userdata = this;
        // The final 0 allows no format changes, so SDL converts where the hardware differs and the
        // callback can rely on stereo float at kOutputRate.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ != 0) {
            SDL_PauseAudioDevice(device_, 0);
            null_.store(false);
            return;
        }
        LogInfo(std::string("output: no device (") + SDL_GetError() + "), using the null output");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    null_.store(true);
    const char* pace = std::getenv("VALIDMANAGER_CAPTURE_PACE");
    bool fast = pace && std::string(pace) == "fast";
    nullThread_ = std::thread([this, fast] {
        const size_t block = 1024;
        std::vector<float> buf(block * 2);
        auto next = std::chrono::steady_clock::now();
        while (!stop_.load()) {
            RenderBlock(buf.data(), block);
            if (fast) {
                bool idle;
                {
                    std::lock_guard l(mutex_);
                    idle = voices_.empty();
                }
                // With no voices the fast loop would spin on silence and keep a core busy.
                if (idle) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            // One block is 1024 * 1000000 / 44100 = 23219 microseconds. Advancing a fixed schedule
            // keeps rendering time from adding to each period.
            next += std::chrono::microseconds(int64_t(block) * 1000000 / kOutputRate);
            std::this_thread::sleep_until(next);
            auto now = std::chrono::steady_clock::now();
            // After a stall of over 200 ms the schedule restarts from now, rather than rendering a
            // burst of blocks to catch up.
            if (now - next > std::chrono::milliseconds(200)) next = now;
        }
    });
}

void Output::Shutdown() {
    std::thread t;
    unsigned dev = 0;
    {
        std::lock_guard l(mutex_);
        stop_.store(true);
        dev = device_;
        device_ = 0;
        t = std::move(nullThread_);
        running_ = false;
    }
    // Outside the lock: closing waits for a callback that may need it.
    if (dev != 0) {
        SDL_CloseAudioDevice(dev);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (t.joinable()) t.join();
    // Swapped into a local so that voice destructors, which may free large buffers, run after the
    // lock is released. These voices get no Finished call.
    std::vector<std::shared_ptr<Voice>> dropped;
    {
        std::lock_guard l(mutex_);
        dropped.swap(voices_);
    }
}

}  // namespace vm::media

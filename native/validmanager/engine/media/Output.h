#pragma once
// The library's sound output: voices (effects, the take preview, MP3
// playback) summed into one stereo 44100 Hz stream, played through SDL2 or,
// when there is no output device (or VALIDMANAGER_OUTPUT=null), through a
// null output that consumes the stream paced in real time, or as fast as it
// can under VALIDMANAGER_CAPTURE_PACE=fast.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vm::media {

constexpr int kOutputRate = 44100;

class Voice {
public:
    virtual ~Voice() = default;
    // Adds up to frames stereo frames into mix; returns false once finished
    // (the voice is then dropped and Finished() called on the render thread).
    virtual bool Render(float* mix, size_t frames) = 0;
    virtual void Finished() {}
};

class Output {
public:
    static Output& Instance();
    void Add(std::shared_ptr<Voice> v);
    void Remove(const std::shared_ptr<Voice>& v);
    bool IsNull() const { return null_.load(); }
    size_t VoiceCount() {
        std::lock_guard l(mutex_);
        return voices_.size();
    }
    // Stops the device or null thread (voices are dropped).
    void Shutdown();

private:
    Output() = default;
    ~Output();
    void EnsureRunning();
    void RenderBlock(float* out, size_t frames);
    static void Callback(void* user, unsigned char* stream, int len);

    std::mutex mutex_;
    std::vector<std::shared_ptr<Voice>> voices_;
    std::vector<float> scratch_;
    bool running_ = false;
    unsigned device_ = 0;
    std::atomic<bool> null_{false};
    std::atomic<bool> stop_{false};
    std::thread nullThread_;
};

}  // namespace vm::media

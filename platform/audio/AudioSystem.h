#pragma once
// The audio engine: keeps the live sources, listeners and mixers, renders
// their mix block by block once per frame (after the late update) into the
// output device, and keeps the latest output for the taps.
//
// The device comes from the setting "audio.device": "null" (default; renders
// on the engine clock) or "sdl" (the sound card; falls back to the null
// device, logged once, when there is none).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/OutputTap.h"
#include "platform/audio/AudioSettings.h"

namespace zimbrel {

class AudioSource;
class AudioListener;

class AudioSystem {
public:
    static AudioSystem& Get();
    // The system when it was created, without hooking it to the engine.
    static AudioSystem* Existing();

    const AudioConfiguration& configuration() const { return config_; }
    bool Reset(const AudioConfiguration& config);
    const char* deviceName() const { return device_ ? device_->name() : "none"; }
    // Frames rendered since the output was opened.
    int64_t framesRendered() const { return rendered_; }

    // Renders frames now (the per-frame hook calls this; benchmarks too).
    void Render(long frames);

    // The latest output frames of one channel, oldest first.
    void GetOutputData(std::vector<float>& out, int channel) const;
    // Keeps a copy of everything rendered from now on (stereo interleaved),
    // up to maxFrames; for tests and tools.
    void StartCapture(long maxFrames);
    std::vector<float> TakeCapture();

    void RegisterMixer(const std::shared_ptr<AudioMixer>& m);

private:
    friend class AudioSource;
    friend class AudioListener;
    AudioSystem() = default;
    void EnsureHooked();
    void OpenDevice();
    void OnFrame();
    void RenderBlock(float* out, int frames);
    bool Muted() const;
    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    void Add(AudioListener* l);
    void Remove(AudioListener* l);

    AudioConfiguration config_;
    std::unique_ptr<AudioOutputDevice> device_;
    std::weak_ptr<int> hookToken_;
    double openedAt_ = 0;
    int64_t rendered_ = 0;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<std::weak_ptr<AudioMixer>> mixers_;
    std::vector<float> block_, scratch_, device_buf_;
    OutputTap tap_;  // the newest frames played
    bool capturing_ = false;
    long captureMax_ = 0;
    std::vector<float> capture_;
};

}  // namespace zimbrel

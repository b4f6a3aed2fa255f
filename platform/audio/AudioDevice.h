#pragma once
// Output devices. The audio system renders on the main thread and hands
// each block to the device; the device says how many frames it wants.
#include <memory>
#include <string>

#include "platform/audio/AudioSettings.h"

namespace zimbrel {

class AudioOutputDevice {
public:
    virtual ~AudioOutputDevice() = default;
    virtual const char* name() const = 0;
    // Frames to render this frame, given the engine's unscaled seconds since
    // the device was opened.
    virtual long FramesWanted(double secondsSinceOpen, long framesRendered) = 0;
    // Takes frames x channels interleaved samples.
    virtual void Write(const float* interleaved, int frames, int channels) = 0;
};

// Renders exactly the frames of the engine clock: after t seconds of
// unscaled time, round(t x rate) frames. Deterministic; plays nothing.
class NullAudioDevice : public AudioOutputDevice {
public:
    explicit NullAudioDevice(int sampleRate) : rate_(sampleRate) {}
    const char* name() const override { return "null"; }
    long FramesWanted(double secondsSinceOpen, long framesRendered) override;
    void Write(const float*, int, int) override {}

private:
    int rate_;
};

// A sound card through SDL2: keeps a few buffers queued ahead.
// Open gives null (with the reason) when no device can be opened.
std::unique_ptr<AudioOutputDevice> OpenSdlAudioDevice(const AudioConfiguration& config, std::string& whyNot);

}  // namespace zimbrel

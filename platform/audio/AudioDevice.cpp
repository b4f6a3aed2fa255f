/*
 * Works out how many frames to render, from elapsed time or from how full the SDL queue is, and
 * passes rendered blocks on to SDL. The SDL device runs without a callback: FramesWanted reads the
 * queue level, and Write adds to that same queue. Opening starts SDL's audio subsystem, and the
 * device object shuts it down again when destroyed.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace zimbrel {

long NullAudioDevice::FramesWanted(double secondsSinceOpen, long framesRendered) {
    // Working from the total since opening keeps rounding errors from adding up. At 44100 Hz, 0.5
    // s gives a target of 22050; with 21504 frames already rendered, 546 are wanted.
    long target = long(std::llround(std::max(0.0, secondsSinceOpen) * rate_));
    return std::max(0L, target - framesRendered);
}

namespace {

class SdlAudioDevice : public AudioOutputDevice {
public:
    SdlAudioDevice(SDL_AudioDeviceID dev, int channels, int buffer) : dev_(dev), channels_(channels), buffer_(buffer) {}
    ~SdlAudioDevice() override {
        // The device has to close before its subsystem goes. The quit balances the
        // SDL_InitSubSystem call made when opening.
        SDL_CloseAudioDevice(dev_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const char* name() const override { return "sdl"; }
    long FramesWanted(double, long) override {
        // SDL counts bytes, so divide by the size of one frame. With stereo and a buffer of 1024,
        // 8192 queued bytes are 1024 frames, which leaves 2048 wanted.
        long queued = long(SDL_GetQueuedAudioSize(dev_) / (sizeof(float) * size_t(channels_)));
        // Three buffers ahead: enough for a late frame, short enough to follow.
        return std::max(0L, long(buffer_) * 3 - queued);
    }
    void Write(const float* data, int frames, int channels) override {
        if (channels != channels_) return;
        SDL_QueueAudio(dev_, data, Uint32(size_t(frames) * size_t(channels) * sizeof(float)));
    }

private:
    SDL_AudioDeviceID dev_;
    int channels_;
    int buffer_;
};

}  // namespace

std::unique_ptr<AudioOutputDevice> OpenSdlAudioDevice(const AudioConfiguration& config, std::string& whyNot) {
    // The host program handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = config.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(config.speakerMode == AudioSpeakerMode::Mono ? 1 : 2);
    want.samples = Uint16(config.dspBufferSize);
    want.callback = nullptr;  // queued from the main thread
    // The final 0 allows no format changes, so SDL converts to the hardware format itself and the
    // values in want hold for the samples queued.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        whyNot = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens devices paused; nothing queued would play without this.
    SDL_PauseAudioDevice(dev, 0);
    return std::make_unique<SdlAudioDevice>(dev, want.channels, config.dspBufferSize);
}

}  // namespace zimbrel

#pragma once
// Resets the audio output to stereo, 44100 Hz and 1024-frame buffers when it
// starts, and takes the mixer "PitchMixer".
#include <memory>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"

namespace zimbrel {

class AudioRender : public Cloneable<AudioRender> {
public:
    AudioRender() = default;
    // A copy gets its own liveness token.
    AudioRender(const AudioRender& o)
        : Cloneable<AudioRender>(o), source(o.source), timepos(o.timepos), lastSetTimePos(o.lastSetTimePos),
          speed(o.speed), lastSpeed(o.lastSpeed), auiomixer(o.auiomixer), isPlaying(o.isPlaying) {}

    Weak<AudioSource> source;
    float timepos = -1;
    float lastSetTimePos = 0;
    int speed = 0;
    int lastSpeed = 0;
    AudioMixerPtr auiomixer;
    bool isPlaying = false;

    void Start() override;
    void OnDestroy() override { alive_.reset(); }

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zimbrel

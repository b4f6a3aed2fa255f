/*
 * Prepares the sound output once for its node and then asks for the mixer, which may arrive later
 * through a callback.
 */
#include "device/audio/AudioRender.h"

#include "device/audio/AudioBindings.h"
#include "platform/audio/AudioSettings.h"

namespace zimbrel {

void AudioRender::Start() {
    source.Reset(gameObject()->GetComponent<AudioSource>());
    if (AudioSource* s = source.get()) s->Stop();
    AudioConfiguration config = AudioSettings::GetConfiguration();
    config.speakerMode = AudioSpeakerMode::Stereo;
    config.dspBufferSize = 1024;
    config.sampleRate = 44100;
    AudioSettings::Reset(config);
    if (!alive_) alive_ = std::make_shared<int>(0);
    // The token expires in OnDestroy, so a late mixer never writes through a dead this.
    std::weak_ptr<int> alive = alive_;
    AudioBindings::Get().loadMixer("PitchMixer", [this, alive](AudioMixerPtr m) {
        if (alive.expired()) return;
        auiomixer = std::move(m);
    });
}

}  // namespace zimbrel

#pragma once
// A sound source: plays one clip (looping or once) at a volume and a
// playback rate (pitch), with a position exact to the sample, into the
// output or into a mixer group; plus one-shot voices that overlay it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/OutputTap.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace zimbrel {

class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource&);
    ~AudioSource() override;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<AudioSource>(*this); }

    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    // Linear gain 0..1 (clamped when mixed).
    float volume = 1.0f;
    // Playback rate: 2 plays twice as fast and an octave higher. 0..3.
    float pitch = 1.0f;
    // Null: straight to the output.
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    const AudioClipPtr& clip() const { return clip_; }
    // Setting a clip stops the source and rewinds it.
    void SetClip(AudioClipPtr c);

    // Position in seconds and in sample frames of the clip (0 without a clip).
    float time() const;
    void SetTime(float seconds);
    int64_t timeSamples() const;
    void SetTimeSamples(int64_t samples);

    bool isPlaying() const { return playing_; }
    // Starts from the current position (0 after Stop or at the clip's end);
    // continues a paused or playing source where it is.
    void Play();
    void Pause();
    void UnPause() { if (paused_) Play(); }
    void Stop();
    // Plays clip once over the source's own sound, at volume x volumeScale.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    // Plays clip once on a temporary object "One shot audio" at position,
    // destroyed when the clip ends.
    static void PlayClipAtPoint(AudioClipPtr clip, Vec3 position, float volume = 1.0f);

    // The latest frames this source sent out, one channel (0 left, 1 right);
    // out.size() values, oldest first; zeros where nothing was played.
    void GetOutputData(std::vector<float>& out, int channel) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    struct Voice {
        AudioClipPtr clip;
        double pos = 0;
        float gain = 1;
    };
    // Mixes n frames into out (stereo interleaved), advancing positions.
    void Render(float* out, int frames, int outRate);
    void TapWrite(const float* stereo, int frames);

    AudioClipPtr clip_;
    double pos_ = 0;  // in clip frames
    bool playing_ = false;
    bool paused_ = false;
    bool destroyWhenDone_ = false;
    bool registered_ = false;
    std::vector<Voice> oneShots_;
    OutputTap tap_;  // the newest frames played
};

}  // namespace zimbrel

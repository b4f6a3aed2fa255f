/*
 * Plays clips by stepping a fractional position through their frames and adding the interpolated
 * samples to a stereo buffer. The control methods change only state and position; Render does the
 * mixing and moves the positions on. A source joins AudioSystem in Awake, or earlier if Play or
 * PlayOneShot comes first, and leaves it on destruction.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace zimbrel {

namespace {

// Mixes one voice into out (stereo) from pos, stepping step clip frames per
// output frame. Gives true when a voice that does not loop ran past its end.
bool MixVoice(const AudioClip& clip, double& pos, double step, bool loop, float gain, float* out, int frames) {
    const int64_t len = clip.samples();
    if (len <= 0) return true;
    const float* d = clip.data().data();
    const int ch = clip.channels();
    const double dlen = double(len);
    for (int i = 0; i < frames; ++i) {
        if (pos >= dlen) {
            if (!loop) return true;
            // Keeps the overshoot, so a loop stays in time: with 100 frames, position 100.5
            // becomes 0.5, not 0.
            pos = std::fmod(pos, dlen);
        }
        int64_t i0 = int64_t(pos);
        float frac = float(pos - double(i0));
        int64_t i1 = i0 + 1;
        // The last frame has no successor. A loop blends it into frame 0 to avoid a click at the
        // seam; otherwise it is blended with itself.
        if (i1 >= len) i1 = loop ? 0 : i0;
        float l, r;
        if (ch == 1) {
            float a = d[i0], b = d[i1];
            l = r = a + (b - a) * frac;
        } else {
            // Only the first two channels of a clip are heard, even when it has more.
            const float* a = d + i0 * ch;
            const float* b = d + i1 * ch;
            l = a[0] + (b[0] - a[0]) * frac;
            r = a[1] + (b[1] - a[1]) * frac;
        }
        // Adds to the buffer, so voices can share it; whoever supplies it must clear it first.
        out[i * 2] += l * gain;
        out[i * 2 + 1] += r * gain;
        pos += step;
    }
    // Tested again after the block so that a clip ending on its very last frame is reported now
    // and not one block later.
    if (!loop && pos >= dlen) return true;
    if (loop && pos >= dlen) pos = std::fmod(pos, dlen);
    return false;
}
}  // namespace

// Copies settings and clip, but not position, play state, one-shots or registration, so a clone
// starts out stopped and registers for itself.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o), loop(o.loop), mute(o.mute), playOnAwake(o.playOnAwake), volume(o.volume), pitch(o.pitch),
      outputAudioMixerGroup(o.outputAudioMixerGroup), clip_(o.clip_) {}

AudioSource::~AudioSource() {
    if (registered_)
        if (auto* s = AudioSystem::Existing()) s->Remove(this);
}

void AudioSource::Awake() {
    AudioSystem::Get().Add(this);
    registered_ = true;
}

void AudioSource::Start() {
    if (playOnAwake && clip_ && !playing_) Play();
}

void AudioSource::OnDestroy() {
    if (registered_)
        if (auto* s = AudioSystem::Existing()) s->Remove(this);
    // Cleared so that the destructor does not remove the source a second time.
    registered_ = false;
    playing_ = paused_ = false;
    oneShots_.clear();
}

void AudioSource::SetClip(AudioClipPtr c) {
    playing_ = paused_ = false;
    pos_ = 0;
    clip_ = std::move(c);
}

float AudioSource::time() const { return clip_ ? float(pos_ / clip_->frequency()) : 0.0f; }

void AudioSource::SetTime(float seconds) {
    if (!clip_) return;
    double p = double(seconds) * clip_->frequency();
    if (!(p > 0)) p = 0;  // NaN too
    // The position may equal the clip length; the next render then ends the clip or wraps it when
    // looping.
    pos_ = std::min(p, double(clip_->samples()));
}

// Resampled steps are not exact in binary: a position a hair below a whole
// frame counts as that frame.
int64_t AudioSource::timeSamples() const { return clip_ ? int64_t(pos_ + 1e-6) : 0; }

void AudioSource::SetTimeSamples(int64_t samples) {
    if (!clip_) return;
    pos_ = double(std::clamp<int64_t>(samples, 0, clip_->samples()));
}

void AudioSource::Play() {
    // Covers a call made before Awake. A destroyed source is not registered again.
    if (!registered_ && !destroyed()) {
        AudioSystem::Get().Add(this);
        registered_ = true;
    }
    if (!clip_) return;
    playing_ = true;
    paused_ = false;
}

void AudioSource::Pause() {
    if (!playing_) return;
    // Stops only the main clip. One-shots play on, because Render does not test playing_ for them.
    playing_ = false;
    paused_ = true;
}

void AudioSource::Stop() {
    playing_ = paused_ = false;
    pos_ = 0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(AudioClipPtr c, float volumeScale) {
    if (!c) {
        Log::Warning("PlayOneShot was called with a null clip");
        return;
    }
    if (!registered_ && !destroyed()) {
        AudioSystem::Get().Add(this);
        registered_ = true;
    }
    // A negative scale becomes silence. The source's own volume and pitch are applied at render
    // time, so later changes affect voices already playing.
    oneShots_.push_back(Voice{std::move(c), 0.0, std::max(0.0f, volumeScale)});
}

void AudioSource::PlayClipAtPoint(AudioClipPtr c, Vec3 position, float vol) {
    if (!c) {
        Log::Warning("PlayClipAtPoint was called with a null clip");
        return;
    }
    auto go = GameObject::Create("One shot audio");
    go->transform().SetPosition(position);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(std::move(c));
    s->volume = vol;
    s->destroyWhenDone_ = true;
    s->Play();
}

void AudioSource::Render(float* out, int frames, int outRate) {
    // Muting only zeroes the gain: positions still advance, and clips end when they otherwise
    // would.
    float gain = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    double rate = std::clamp(double(pitch), 0.0, 3.0);
    if (playing_ && clip_) {
        // Clip frames per output frame. A 22050 Hz clip at pitch 1 into 44100 Hz output steps by
        // 0.5; a pitch of 0 holds the position.
        double step = rate * clip_->frequency() / outRate;
        if (MixVoice(*clip_, pos_, step, loop, gain, out, frames)) {
            playing_ = paused_ = false;
            // Rewound at the end so that the next Play starts from the beginning.
            pos_ = 0;
        }
    }
    for (size_t i = 0; i < oneShots_.size();) {
        Voice& v = oneShots_[i];
        double step = rate * v.clip->frequency() / outRate;
        // After an erase the next voice moves into slot i, so i advances only when the voice is
        // kept.
        if (MixVoice(*v.clip, v.pos, step, false, gain * v.gain, out, frames))
            oneShots_.erase(oneShots_.begin() + long(i));
        else
            ++i;
    }
}

void AudioSource::TapWrite(const float* stereo, int frames) {
    // Once the tap holds frames, silent blocks are written too, so that pauses show up in the
    // history.
    if (tap_.empty()) {
        bool silent = true;
        for (int i = 0; i < frames * 2 && silent; ++i) silent = stereo[i] == 0.0f;
        if (silent) return;  // never sounded: nothing to keep
    }
    tap_.Write(stereo, frames);
}

void AudioSource::GetOutputData(std::vector<float>& out, int channel) const { tap_.Read(out, channel); }

}  // namespace zimbrel

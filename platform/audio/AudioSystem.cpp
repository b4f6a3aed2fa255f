/*
 * Mixes the program's sound on the engine's clock: once per frame a hook asks the device how many
 * sample frames it wants and renders them in blocks of at most dspBufferSize. Within a block,
 * sources add into the output or into their group's buffer, groups fold into their parents, and
 * the listener's mute and volume come last. The finished block goes to the tap, the optional
 * capture and the device. Sources and listeners are held by raw pointer, so they must unregister
 * before they die; mixers are held weakly and pruned at each block.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/PitchShifter.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"

namespace zimbrel {

namespace {

AudioSystem*& Slot() {
    // Never destroyed: components may unregister during static teardown.
    static AudioSystem* s = nullptr;
    return s;
}
}  // namespace

AudioSystem& AudioSystem::Get() {
    AudioSystem*& s = Slot();
    if (!s) s = new AudioSystem();
    s->EnsureHooked();
    return *s;
}

AudioSystem* AudioSystem::Existing() { return Slot(); }

void AudioSystem::EnsureHooked() {
    // The hook's lambda owns the token and this object keeps a weak reference. Once the engine
    // drops the hook the token expires, and the next Get hooks again and reopens the device.
    if (!hookToken_.expired()) return;
    auto token = std::make_shared<int>(0);
    hookToken_ = token;
    Engine& e = Engine::Get();
    // After the late update, with the late tweens: what the frame changed is heard.
    e.AddHook(Phase::AfterLateUpdate, [this, token] { OnFrame(); }, 1000);
    OpenDevice();
}

void AudioSystem::OpenDevice() {
    openedAt_ = Engine::Get().unscaledTime();
    // FramesWanted is given the time since opening and the frames rendered since then, so both
    // must restart together. This also takes dspTime back to zero.
    rendered_ = 0;
    device_.reset();
    std::string want = Settings::String("audio.device", "null");
    if (want == "sdl") {
        std::string why;
        device_ = OpenSdlAudioDevice(config_, why);
        if (!device_) {
            static bool logged = false;
            if (!logged) {
                logged = true;
                Log::Warning("audio: no sound device (" + why + "), using the null device");
            }
        }
    } else if (want != "null") {
        Log::Warning("audio: unknown audio.device '" + want + "', using the null device");
    }
    // Reached for "null", an unknown name and a failed sdl open alike, so device_ is set whenever
    // this function returns.
    if (!device_) device_ = std::make_unique<NullAudioDevice>(config_.sampleRate);
    // A shifter is built for the sample rate of its time. Dropping it makes RenderBlock create one
    // at the new rate when a group next needs it.
    for (auto& w : mixers_)
        if (auto m = w.lock())
            for (auto& g : m->groups_) g->shifter_.reset();
}

bool AudioSystem::Reset(const AudioConfiguration& c) {
    // Checked before config_ is touched, so a refused configuration leaves the running output as
    // it was.
    if (c.sampleRate < 8000 || c.sampleRate > 192000 || c.dspBufferSize < 64 || c.dspBufferSize > 8192 ||
        (c.speakerMode != AudioSpeakerMode::Mono && c.speakerMode != AudioSpeakerMode::Stereo)) {
        Log::Error("[error] audio: refused output configuration (rate " + std::to_string(c.sampleRate) +
                   ", buffer " + std::to_string(c.dspBufferSize) + ")");
        return false;
    }
    config_ = c;
    OpenDevice();
    return true;
}

void AudioSystem::OnFrame() {
    if (!device_) return;
    long n = device_->FramesWanted(Engine::Get().unscaledTime() - openedAt_, long(rendered_));
    if (n > 0) Render(n);
}

void AudioSystem::Render(long frames) {
    const int bs = config_.dspBufferSize;
    block_.resize(size_t(bs) * 2);
    while (frames > 0) {
        // With a buffer of 1024, a request for 2500 frames is rendered as 1024, 1024 and 452.
        int n = int(std::min<long>(frames, bs));
        RenderBlock(block_.data(), n);
        tap_.Write(block_.data(), n);
        if (capturing_) {
            // capture_ holds two floats per frame, hence the halving. With captureMax_ 1000 and
            // 900 frames kept, a block of 256 adds 100; after that, rendering goes on without
            // copying.
            long room = captureMax_ - long(capture_.size() / 2);
            long take = std::min<long>(room, n);
            if (take > 0) capture_.insert(capture_.end(), block_.begin(), block_.begin() + take * 2);
        }
        // The mix stays stereo up to here, so the tap and the capture get two channels even in
        // mono mode. Left 0.8 and right 0.4 go to the device as 0.6.
        if (config_.speakerMode == AudioSpeakerMode::Mono) {
            device_buf_.resize(size_t(n));
            for (int i = 0; i < n; ++i) device_buf_[size_t(i)] = 0.5f * (block_[size_t(i) * 2] + block_[size_t(i) * 2 + 1]);
            if (device_) device_->Write(device_buf_.data(), n, 1);
        } else if (device_) {
            device_->Write(block_.data(), n, 2);
        }
        rendered_ += n;
        frames -= n;
    }
}

bool AudioSystem::Muted() const {
    if (AudioListener::pause) return true;
    // Without a registered listener the mix is still heard; it is muted when listeners exist but
    // none is active and enabled.
    if (listeners_.empty()) return false;
    for (auto* l : listeners_)
        if (l->isActiveAndEnabled()) return false;
    return true;
}

void AudioSystem::RenderBlock(float* out, int n) {
    const size_t len = size_t(n) * 2;
    const int rate = config_.sampleRate;
    std::fill(out, out + len, 0.0f);
    // Drop mixers nobody holds any more.
    mixers_.erase(std::remove_if(mixers_.begin(), mixers_.end(), [](auto& w) { return w.expired(); }),
                  mixers_.end());
    // Strong references keep the mixers and their groups alive until the block is finished.
    std::vector<std::shared_ptr<AudioMixer>> live;
    live.reserve(mixers_.size());
    for (auto& w : mixers_) {
        auto m = w.lock();
        // Advance takes the block's length in seconds, 0.01 for 480 frames at 48000 Hz, and runs
        // before the groups' current values are read below.
        m->Advance(double(n) / rate);
        for (auto& g : m->groups_) {
            g->buffer_.assign(len, 0.0f);
            g->hasInput_ = false;
        }
        live.push_back(std::move(m));
    }
    scratch_.resize(len);
    for (size_t i = 0; i < sources_.size(); ++i) {
        AudioSource* s = sources_[i];
        if (!s->isActiveAndEnabled()) continue;
        bool sounding = (s->playing_ && s->clip_) || !s->oneShots_.empty();
        std::fill(scratch_.begin(), scratch_.end(), 0.0f);
        if (sounding) s->Render(scratch_.data(), n, rate);
        // A silent source passes on its zeroed block too, so its tap is fed for the same stretch
        // of time as the output.
        s->TapWrite(scratch_.data(), n);
        if (!sounding) {
            // A one-time source is destroyed in the first block that finds it silent; the
            // destroyed check avoids asking twice.
            if (s->destroyWhenDone_ && s->gameObject() && !s->gameObject()->destroyed())
                GameObject::Destroy(s->gameObject());
            continue;
        }
        float* dst = out;
        // A group whose mixer has expired got no cleared buffer above, so its sources go straight
        // to the output.
        if (auto& g = s->outputAudioMixerGroup; g && !g->mixer_.expired()) {
            dst = g->buffer_.data();
            g->hasInput_ = true;
        }
        for (size_t k = 0; k < len; ++k) dst[k] += scratch_[k];
    }
    for (auto& m : live) {
        // Children come after their parents in the list: walk it backwards.
        for (auto it = m->groups_.rbegin(); it != m->groups_.rend(); ++it) {
            AudioMixerGroup& g = **it;
            // Without input, a group is still processed while its shifter holds audio, or the end
            // of a shifted sound would be cut off.
            bool tail = g.shifter_ && g.shifter_->busy();
            if (!g.hasInput_ && !tail) continue;
            g.idleFrames_ = g.hasInput_ ? 0 : g.idleFrames_ + n;
            float pitch = g.current_.pitch;
            // When the pitch has returned to 1 but the shifter is still active, this last Process
            // call makes it clear itself and pass the block through.
            if (std::fabs(pitch - 1.0f) > 1e-6f || tail) {
                if (!g.shifter_) g.shifter_ = std::make_unique<PitchShifter>(rate, 2);
                g.shifter_->Process(g.buffer_.data(), size_t(n), pitch);
                // A second of silence in: the tail is out, drop the state.
                if (g.idleFrames_ > rate) g.shifter_->Clear();
            }
            float vol = g.current_.volume;
            float* dst = out;
            // Marking the parent as having input keeps it from being skipped when the backward
            // walk reaches it.
            if (g.parent_) {
                dst = g.parent_->buffer_.data();
                g.parent_->hasInput_ = true;
            }
            for (size_t k = 0; k < len; ++k) dst[k] += g.buffer_[k] * vol;
        }
    }
    // Muting blanks the finished block instead of skipping the work, so rendered_ and the time
    // derived from it keep moving.
    if (Muted()) {
        std::fill(out, out + len, 0.0f);
    } else {
        float v = std::clamp(AudioListener::volume, 0.0f, 1.0f);
        if (v != 1.0f)
            for (size_t k = 0; k < len; ++k) out[k] *= v;
    }
}

void AudioSystem::GetOutputData(std::vector<float>& out, int channel) const { tap_.Read(out, channel); }

void AudioSystem::StartCapture(long maxFrames) {
    capturing_ = true;
    captureMax_ = std::max(0L, maxFrames);
    capture_.clear();
    // Reserved in full up front, so appending during rendering does not reallocate: 48000 frames
    // take 96000 floats.
    capture_.reserve(size_t(captureMax_) * 2);
}

std::vector<float> AudioSystem::TakeCapture() {
    capturing_ = false;
    return std::move(capture_);
}

// Register a mixer once: RenderBlock advances and mixes it for each entry in the list.
void AudioSystem::RegisterMixer(const std::shared_ptr<AudioMixer>& m) { mixers_.push_back(m); }

void AudioSystem::Add(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioSystem::Remove(AudioSource* s) { sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end()); }
void AudioSystem::Add(AudioListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}
void AudioSystem::Remove(AudioListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

// ---- AudioSettings ----

AudioConfiguration AudioSettings::GetConfiguration() { return AudioSystem::Get().configuration(); }
bool AudioSettings::Reset(const AudioConfiguration& c) { return AudioSystem::Get().Reset(c); }
int AudioSettings::outputSampleRate() { return AudioSystem::Get().configuration().sampleRate; }
// Counts rendered audio, not wall time: 24000 frames at 48000 Hz give 0.5, and the value moves in
// steps of whole blocks.
double AudioSettings::dspTime() {
    auto& s = AudioSystem::Get();
    return double(s.framesRendered()) / s.configuration().sampleRate;
}

// ---- AudioListener ----

bool AudioListener::pause = false;
float AudioListener::volume = 1.0f;

AudioListener::~AudioListener() {
    // Asks Slot rather than Get, so that destroying a listener does not create the system. After
    // OnDestroy the flag is false and this does nothing.
    if (registered_ && Slot()) Slot()->Remove(this);
}
void AudioListener::Awake() {
    AudioSystem::Get().Add(this);
    registered_ = true;
}
void AudioListener::OnDestroy() {
    if (registered_ && Slot()) Slot()->Remove(this);
    registered_ = false;
}
void AudioListener::GetOutputData(std::vector<float>& out, int channel) {
    AudioSystem::Get().GetOutputData(out, channel);
}

}  // namespace zimbrel

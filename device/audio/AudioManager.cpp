/*
 * Plays interface sounds, named loops and backing tracks on audio sources placed under one shared
 * root. The constructor fixes that root first, then requests the mixer and creates two tracks and
 * the pool. Pooled sounds take a free slot and give it back from a timer or a stop call; the track
 * sources stay and are given new clips, and position functions without a track id refer to the
 * base track. Clips and mixers come through AudioBindings, possibly late, so callbacks that touch
 * the manager first check alive_.
 */
#include "device/audio/AudioManager.h"

#include <algorithm>

#include "device/audio/AudioBindings.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "shell/core/ZTimer.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {

namespace {
constexpr const char* kPrefKey = "SETMUTE";
// Near-zero volume for tracks that should go unheard while they keep running.
constexpr float kSilent = 0.0001f;

void LogMissingSound(const std::string& name) {
    Log::Error("[error] can't find sound is name =='" + name + " '.........");
}

AudioSource* NewSource(GameObject* parent, const std::string& name) {
    auto go = GameObject::Create(name, parent);
    // Without a parent to keep it, the object has to survive scene changes by itself.
    go->dontDestroyOnLoad = parent == nullptr;
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    return s;
}
}  // namespace

AudioManager::AudioManager() {
    audioRoot.Reset(AudioBindings::Get().staticUIParent());
    LoadAudioConfig();
    // The callback may run after the manager is gone; the weak pointer has expired by then, and
    // this is not touched.
    std::weak_ptr<int> alive = alive_;
    AudioBindings::Get().loadMixer("PitchMixer", [this, alive](AudioMixerPtr m) {
        if (alive.expired()) return;
        audiomixer = std::move(m);
    });
    AddBGMTrack(BGM_BASE);
    AddBGMTrack(BGM_VOICE);
    for (int i = 0; i < kPoolSize; ++i)
        audioPool.emplace_back(NewSource(audioRoot.get(), "AudioPool" + std::to_string(i)));
    slotPlay_.assign(size_t(kPoolSize), 0);
}

AudioManager::~AudioManager() = default;

void AudioManager::LoadAudioConfig() { volume = PlayerPrefs::GetFloat(kPrefKey, 1.0f); }

// ---- interface sounds ----

void AudioManager::PlaySound(const std::string& name) {
    auto& b = AudioBindings::Get();
    std::string n = b.audioName(name);
    if (b.soundsOff()) return;
    // Captures no this, so it needs no alive check. No pool slot is taken either, so the same
    // sound may overlap itself.
    b.loadClip(n, AudioResType::Audio, [n](AudioClipPtr clip) {
        if (!clip) return LogMissingSound(n);
        AudioSource::PlayClipAtPoint(std::move(clip), Vec3{0, 0, 0}, 1.0f);
    });
}

void AudioManager::PlaySoundCallback(const std::string& name, std::function<void()> onfinish) {
    GameObject* root = audioRoot.get();
    PlaySoundDirect(name, root ? root->transform().position() : Vec3{}, 1.0f, std::move(onfinish));
}

// onfinish runs just for a play that gets a slot: with sounds off, a missing clip, a full pool or
// the name already playing, it is dropped without a call.
void AudioManager::PlaySoundDirect(const std::string& name, Vec3, float, std::function<void()> onfinish) {
    auto& b = AudioBindings::Get();
    std::string n = b.audioName(name);
    if (b.soundsOff()) return;
    std::weak_ptr<int> alive = alive_;
    b.loadClip(n, AudioResType::Audio, [this, alive, n, onfinish = std::move(onfinish)](AudioClipPtr clip) mutable {
        if (alive.expired()) return;
        if (!clip) return LogMissingSound(n);
        TakeSlotAndPlay(n, clip, std::move(onfinish));
    });
}

// Three records have to agree: audioIndex lists the busy slots, audioname2index maps a playing
// name to its slot, and slotPlay_ holds the number of the play on a slot, 0 when free. Release()
// undoes all three.
void AudioManager::TakeSlotAndPlay(const std::string& name, const AudioClipPtr& clip,
                                   std::function<void()> onfinish) {
    // Finds the lowest free slot: with 0 and 2 busy it stops at 1.
    int candidate = 0;
    while (candidate < kPoolSize &&
           std::find(audioIndex.begin(), audioIndex.end(), candidate) != audioIndex.end())
        ++candidate;
    if (candidate >= kPoolSize) candidate = 0;
    // A full pool is refused here, so the fallback to slot 0 above never cuts off a running sound;
    // it merely keeps the index in range. A name that is still playing is not started twice.
    if (audioIndex.size() >= audioPool.size() || audioname2index.count(name)) return;
    AudioSource* src = audioPool[size_t(candidate)].get();
    if (!src) return;
    audioname2index[name] = candidate;
    src->SetClip(clip);
    src->loop = false;
    src->volume = volume;
    src->Play();
    audioIndex.push_back(candidate);
    // Incremented before use, so the numbers start at 1 and 0 stays free to mark an idle slot.
    uint64_t play = ++nextPlay_;
    slotPlay_[size_t(candidate)] = play;
    std::weak_ptr<int> alive = alive_;
    // Ends the play after the clip's length, unaffected by the time scale. StopAudio does not
    // cancel this timer, so onfinish is called for a stopped play too.
    ZTimer::Instance()->RunOnMainThreadIgnoreTimeScale(
        [this, alive, name, candidate, play, onfinish = std::move(onfinish)] {
            if (alive.expired()) return;
            if (onfinish) onfinish();
            // Checked again because onfinish may have destroyed the manager.
            if (alive.expired()) return;
            // Only this play's slot: the caller may have stopped it and the
            // same name may be playing again on a newer play.
            auto it = audioname2index.find(name);
            // If play 5 of a name was stopped and restarted as play 6 on the same slot, the timer
            // of play 5 finds 6 and leaves the new sound alone.
            if (it != audioname2index.end() && it->second == candidate && slotPlay_[size_t(candidate)] == play)
                Release(name);
        },
        clip->length());
}

// Slots are recorded under the localised name, so the name has to be mapped here as it was when
// played.
void AudioManager::StopAudio(const std::string& name) { Release(AudioBindings::Get().audioName(name)); }

// Expects the localised name; one that is not playing is ignored. The records are cleared before
// the source is looked at, so the slot becomes free even if the source or its clip is gone.
void AudioManager::Release(const std::string& n) {
    auto it = audioname2index.find(n);
    if (it == audioname2index.end()) return;
    int slot = it->second;
    audioname2index.erase(it);
    audioIndex.erase(std::remove(audioIndex.begin(), audioIndex.end(), slot), audioIndex.end());
    slotPlay_[size_t(slot)] = 0;
    AudioSource* src = audioPool[size_t(slot)].get();
    if (!src || !src->clip()) {
        Log::Warning("Clip is Null:" + n);
        return;
    }
    src->Stop();
    src->SetClip(nullptr);
}

void AudioManager::PlayLoopSound(const std::string& name) {
    auto& b = AudioBindings::Get();
    if (b.soundsOff()) return;
    std::weak_ptr<int> alive = alive_;
    // Loops use the name as given, without the localised mapping, and StopLoopSound looks it up
    // the same way. The check for a running loop sits in the callback, so two requests whose clips
    // arrive late still give one loop.
    b.loadClip(name, AudioResType::Audio, [this, alive, name](AudioClipPtr clip) {
        if (alive.expired()) return;
        if (!clip) return LogMissingSound(name);
        // One loop per name: a second start while it loops keeps the first.
        if (auto it = loopAudioMap.find(name); it != loopAudioMap.end() && it->second) return;
        AudioSource* src = NewSource(audioRoot.get(), name);
        src->SetClip(std::move(clip));
        src->loop = true;
        src->Play();
        // Also replaces an entry whose source was destroyed elsewhere, as its weak pointer is null
        // and did not stop the start above.
        loopAudioMap[name] = Weak<AudioSource>(src);
    });
}

void AudioManager::StopLoopSound(const std::string& name) {
    auto it = loopAudioMap.find(name);
    if (it == loopAudioMap.end()) return;
    if (AudioSource* src = it->second.get()) {
        src->Stop();
        GameObject::Destroy(src->gameObject());
    }
    // Erased even when the source is already gone, so no dead entry stays behind.
    loopAudioMap.erase(it);
}

// ---- volume and mute ----

void AudioManager::SetVolume(float v) {
    // Pool slots copy this value when they start, so sounds already playing keep their old volume.
    volume = v;
    PlayerPrefs::SetFloat(kPrefKey, v);
}

void AudioManager::SetMute(bool isMute) {
    if (!PlayerPrefs::HasKey(kPrefKey)) PlayerPrefs::SetInt(kPrefKey, 1);
    if (isMute) {
        PlayerPrefs::SetInt(kPrefKey, 1);
        if (GameObject* root = audioRoot.get())
            if (auto* l = root->GetComponent<AudioListener>()) l->SetEnabled(false);
    } else {
        if (auto* l = Engine::Get().FindObjectOfType<AudioListener>()) l->SetEnabled(true);
        PlayerPrefs::SetInt(kPrefKey, 0);
    }
}

bool AudioManager::IsMute() {
    if (!PlayerPrefs::HasKey(kPrefKey)) PlayerPrefs::SetInt(kPrefKey, 1);
    return PlayerPrefs::GetInt(kPrefKey, 0) == 1;
}

// ---- backing tracks ----

AudioSource* AudioManager::Track(int BGMID) const {
    auto it = BGMTracks.find(BGMID);
    if (it == BGMTracks.end()) {
        Log::Error("[error] no backing track " + std::to_string(BGMID));
        return nullptr;
    }
    // Can be null as well, when the track is known but its source was destroyed; callers test the
    // result for both cases.
    return it->second.get();
}

void AudioManager::AddBGMTrack(int ID) {
    if (BGMTracks.count(ID)) {
        Log::Error("[error] backing track " + std::to_string(ID) + " exists already");
        return;
    }
    BGMTracks[ID] = Weak<AudioSource>(NewSource(audioRoot.get(), "BGM_" + std::to_string(ID)));
}

void AudioManager::PlayBGM(const std::string& name, bool wav, int BGMID, float vol) {
    AudioClipPtr clip = AudioBindings::Get().loadClipSync(name, wav ? AudioResType::WavBGM : AudioResType::BGM);
    // Returns before the track is touched, so a missing file leaves the current clip in place.
    if (!clip) {
        Log::Error("[error]can't find bgm is name =='" + name + " '.........");
        return;
    }
    AudioSource* t = Track(BGMID);
    if (!t) return;
    t->SetClip(std::move(clip));
    t->loop = false;
    t->volume = vol;
    t->Play();
    // Other tracks join at the base track's position: if that is at sample 44100, a voice track
    // starts there too instead of at 0.
    if (BGMID != BGM_BASE)
        if (AudioSource* base = Base()) t->SetTimeSamples(base->timeSamples());
    // Comes last to override vol: the track runs silently, and its position can still be read.
    if (!Zimbrel::ISPUBLISH) t->volume = 0;
}

void AudioManager::PauseBGM(int BGMID) {
    if (BGMID <= 0) {
        for (auto& [id, w] : BGMTracks)
            if (AudioSource* t = w.get()) t->Pause();
        return;
    }
    AudioSource* t = Track(BGMID);
    if (!t || !t->isPlaying()) return;
    Log::Error("PauseBGM:" + std::to_string(BGMID));
    // A track other than the base is silenced, not paused, so it keeps moving along with the base;
    // ResumeBGM with its id just raises the volume again.
    if (BGMID != BGM_BASE) t->volume = kSilent;
    else t->Pause();
}

void AudioManager::ResumeBGM() {
    for (auto& [id, w] : BGMTracks)
        if (AudioSource* t = w.get()) t->Play();
}

void AudioManager::ResumeBGM(const std::string& name, int BGMID) {
    AudioSource* t = Track(BGMID);
    if (!t) return;
    // An empty track is loaded first, as WAV and at volume 1; then the tracks are started
    // together.
    if (!t->clip()) {
        PlayBGM(name, true, BGMID, 1);
        ResumeBGM();
        return;
    }
    if (BGMID != BGM_BASE) {
        t->volume = 1;
        return;
    }
    t->Play();
    ResumeBGM();
}

void AudioManager::StopBGM() {
    for (auto& [id, w] : BGMTracks)
        if (AudioSource* t = w.get()) {
            t->SetClip(nullptr);
            // Rewinds as well, which Clear() does not do.
            t->SetTimeSamples(0);
        }
}

void AudioManager::Clear() {
    for (auto& [id, w] : BGMTracks)
        if (AudioSource* t = w.get()) t->SetClip(nullptr);
}

int AudioManager::GetBgmSample() {
    AudioSource* b = Base();
    return b ? int(b->timeSamples()) : 0;
}

void AudioManager::SetBgmSample(int BGMID, int timesample) {
    if (AudioSource* t = Track(BGMID)) t->SetTimeSamples(timesample);
}

float AudioManager::GetBGMPos() {
    AudioSource* b = Base();
    return b && b->clip() ? b->time() : 0.0f;
}

void AudioManager::SetBGMPos(float time) {
    AudioSource* b = Base();
    if (!b || !b->clip()) return;
    // In a 200 s clip, 250 becomes 200 and -3 becomes 0.
    b->SetTime(std::clamp(time, 0.0f, b->clip()->length()));
}

void AudioManager::SetDymanicBGMPos(float time) {
    AudioSource* b = Base();
    if (!b) return;
    // Unlike SetBGMPos, a base track without a clip still receives the time, unclamped.
    if (b->clip()) time = std::clamp(time, 0.0f, b->clip()->length());
    b->SetTime(time);
}

float AudioManager::GetBGMLength() {
    AudioSource* b = Base();
    return b && b->clip() ? b->clip()->length() : 0.0f;
}

int AudioManager::GetBGMSampleLength() {
    AudioSource* b = Base();
    return b && b->clip() ? int(b->clip()->samples()) : 0;
}

float AudioManager::GetBGMPlayedPercent() {
    AudioSource* b = Base();
    // The length test prevents a division by zero. The result is a fraction: 30 s into a 120 s
    // clip gives 0.25.
    if (!b || !b->clip() || b->clip()->length() <= 0) return 0.0f;
    return b->time() / b->clip()->length();
}

void AudioManager::SetBGMVolume(float v) {
    // Leaves the zero volume set by PlayBGM in force while ISPUBLISH is false.
    if (!Zimbrel::ISPUBLISH) return;
    if (AudioSource* b = Base()) b->volume = v;
}

void AudioManager::SetBgmMute() {
    for (auto& [id, w] : BGMTracks)
        if (AudioSource* t = w.get()) t->volume = kSilent;
}

void AudioManager::SetBgmUnmute() {
    if (AudioSource* b = Base()) b->volume = 1;
}

std::vector<float> AudioManager::GetBGMAudioData() {
    // Without a base clip the caller gets these 20 zeros.
    std::vector<float> data(20, 0.0f);
    AudioSource* b = Base();
    if (b && b->clip()) b->GetOutputData(data, 1);
    return data;
}

// ---- speed ----

void AudioManager::SetBgmSpeed(int speed) {
    AudioSource* b = Base();
    if (!b) return;
    // speed is a percentage offset: 30 gives pitch 1.3, -15 gives 0.85. It is set before the mixer
    // check, so the tempo changes even without a mixer.
    b->pitch = 1.0f + float(speed) / 100.0f;
    if (!audiomixer) {
        Log::Error("[error] SetBgmSpeed: the mixer PitchMixer is not loaded");
        return;
    }
    auto groups = audiomixer->FindMatchingGroups("Master");
    b->outputAudioMixerGroup = groups.empty() ? nullptr : groups.front();
    // Three speeds have a snapshot of their own; any other uses "normal", so 15 plays at pitch
    // 1.15 with that one.
    const char* snapshot = speed == 30 ? "speed1-3" : speed == -15 ? "speed0-85" : speed == -30 ? "speed0-7" : "normal";
    if (auto s = audiomixer->FindSnapshot(snapshot)) s->TransitionTo(0);
    else Log::Error(std::string("[error] SetBgmSpeed: no snapshot ") + snapshot);
}

void AudioManager::StopDymanicBGM() {
    if (audiomixer) {
        if (auto s = audiomixer->FindSnapshot("normal")) s->TransitionTo(0);
    } else {
        Log::Error("[error] StopDymanicBGM: the mixer PitchMixer is not loaded");
    }
    // Undoes SetBgmSpeed on the source, whether or not the mixer was loaded.
    if (AudioSource* b = Base()) {
        b->pitch = 1.0f;
        b->outputAudioMixerGroup = nullptr;
    }
}

}  // namespace zimbrel

#pragma once
// Interface sounds, looping sounds and the backing tracks of a song.
//
// Interface sounds play by name: one-shots on temporary sources, or pooled
// sounds on ten reused sources, freed after the clip's length in real time.
// A song has up to two backing tracks on one sample position: track 1
// (BGM_BASE, the accompaniment, whose position is the music clock) and
// track 4 (BGM_VOICE). Track 1's speed changes through its playback rate and
// a snapshot of the mixer "PitchMixer" that restores its pitch.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"

namespace zimbrel {

class AudioManager {
public:
    static constexpr int BGM_BASE = 1;
    static constexpr int BGM_VOICE = 4;
    static constexpr int kPoolSize = 10;

    AudioManager();
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // --- interface sounds ---
    void PlaySound(const std::string& name);
    void PlaySoundCallback(const std::string& name, std::function<void()> onfinish);
    void PlaySoundDirect(const std::string& name, Vec3 pos, float _volume, std::function<void()> onfinish);
    void StopAudio(const std::string& name);
    void PlayLoopSound(const std::string& name);
    void StopLoopSound(const std::string& name);

    // --- volume and mute ("SETMUTE") ---
    void SetVolume(float v);
    void SetMute(bool isMute);
    bool IsMute();

    // --- backing tracks ---
    void AddBGMTrack(int ID);
    void PlayBGM(const std::string& name, bool wav, int BGMID, float volume);
    void PauseBGM(int BGMID);
    void ResumeBGM();
    void ResumeBGM(const std::string& name, int BGMID);
    void StopBGM();
    void Clear();
    int GetBgmSample();
    void SetBgmSample(int BGMID, int timesample);
    float GetBGMPos();
    void SetBGMPos(float time);
    void SetDymanicBGMPos(float time);
    float GetBGMLength();
    int GetBGMSampleLength();
    float GetBGMPlayedPercent();
    void SetBGMVolume(float volume);
    void SetBgmMute();
    void SetBgmUnmute();
    std::vector<float> GetBGMAudioData();

    // --- speed ---
    void SetBgmSpeed(int speed);
    void StopDymanicBGM();

    // The source of a backing track, or null for an id never added.
    AudioSource* Track(int BGMID) const;

    // Public state (the scripts read it).
    AudioMixerPtr audiomixer;
    std::map<int, Weak<AudioSource>> BGMTracks;
    std::vector<Weak<AudioSource>> audioPool;
    std::map<std::string, int> audioname2index;
    std::vector<int> audioIndex;

private:
    void LoadAudioConfig();
    void TakeSlotAndPlay(const std::string& name, const AudioClipPtr& clip, std::function<void()> onfinish);
    void Release(const std::string& name);
    AudioSource* Base() const { return Track(BGM_BASE); }

    std::map<std::string, Weak<AudioSource>> loopAudioMap;
    Weak<GameObject> audioRoot;
    float volume = 1.0f;
    // Which play holds each slot: a release frees a slot only for its own play.
    std::vector<uint64_t> slotPlay_;
    uint64_t nextPlay_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zimbrel

#pragma once
// Mixer asset: a tree of groups with effect parameters, and named snapshots
// that set those parameters, reached with a transition time.
//
// Parameters of a group: "volume" (linear gain, 0..4) and "pitch" (the pitch
// shifter's factor, 0.5..2; 1 bypasses it). The pitch shifter keeps the
// tempo and changes the pitch, so a source played faster through a group
// whose pitch is 1/rate keeps its original pitch.
//
// The asset is a JSON file:
//   {"name": "PitchMixer",
//    "groups": [{"name": "Master", "volume": 1, "pitch": 1},
//               {"name": "Music", "parent": "Master"}],
//    "snapshots": [{"name": "normal", "groups": {"Master": {"pitch": 1}}}],
//    "startSnapshot": "normal"}
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zimbrel {

class AudioMixer;
class PitchShifter;

struct AudioGroupParams {
    float volume = 1.0f;
    float pitch = 1.0f;
};

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::string path);
    ~AudioMixerGroup();
    AudioMixerGroup(const AudioMixerGroup&) = delete;
    AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

    const std::string& name() const { return name_; }
    // "Master/Music": names from the root group down.
    const std::string& path() const { return path_; }
    std::shared_ptr<AudioMixer> audioMixer() const { return mixer_.lock(); }
    AudioMixerGroup* parent() const { return parent_; }
    // Parameters in force now (moved by snapshot transitions).
    const AudioGroupParams& params() const { return current_; }
    const AudioGroupParams& defaults() const { return defaults_; }

private:
    friend class AudioMixer;
    friend class AudioSystem;
    std::string name_, path_;
    std::weak_ptr<AudioMixer> mixer_;
    AudioMixerGroup* parent_ = nullptr;
    AudioGroupParams defaults_, current_, from_, to_;
    // Render state, owned by the audio system's render pass.
    std::vector<float> buffer_;
    bool hasInput_ = false;
    long idleFrames_ = 0;
    std::unique_ptr<PitchShifter> shifter_;
};

class AudioMixerSnapshot {
public:
    const std::string& name() const { return name_; }
    std::shared_ptr<AudioMixer> audioMixer() const { return mixer_.lock(); }
    // Moves the mixer to this snapshot over timeToReach seconds of audio
    // (0 or less: at once).
    void TransitionTo(float timeToReach);
    // Parameters this snapshot sets, by group name.
    const std::map<std::string, AudioGroupParams>& values() const { return values_; }

private:
    friend class AudioMixer;
    std::string name_;
    std::weak_ptr<AudioMixer> mixer_;
    std::map<std::string, AudioGroupParams> values_;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    // Parses the asset; logs "[error] audio mixer ..." and gives null on bad input.
    static std::shared_ptr<AudioMixer> LoadFromText(std::string_view text, std::string_view source = "");
    static std::shared_ptr<AudioMixer> LoadFile(const std::filesystem::path& file);
    ~AudioMixer();

    const std::string& name() const { return name_; }
    // Groups whose path contains subPath ("Master" matches "Master" and
    // "Master/Music"), in declaration order.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
    std::shared_ptr<AudioMixerSnapshot> FindSnapshot(std::string_view name) const;
    // Blends several snapshots by weight over timeToReach seconds.
    void TransitionToSnapshots(const std::vector<std::shared_ptr<AudioMixerSnapshot>>& snapshots,
                               const std::vector<float>& weights, float timeToReach);
    // Name of the last snapshot transitioned to (the start snapshot at first).
    const std::string& currentSnapshot() const { return currentSnapshot_; }
    bool inTransition() const { return transitionLeft_ > 0; }
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Advances a transition by seconds of rendered audio.
    void Advance(double seconds);

private:
    friend class AudioMixerSnapshot;
    friend class AudioSystem;
    AudioMixer() = default;
    void StartTransition(const std::map<std::string, AudioGroupParams>& target, float time);

    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;  // parents before children
    std::vector<std::shared_ptr<AudioMixerSnapshot>> snapshots_;
    std::string currentSnapshot_;
    double transitionTotal_ = 0, transitionLeft_ = 0;
};

using AudioMixerPtr = std::shared_ptr<AudioMixer>;

}  // namespace zimbrel

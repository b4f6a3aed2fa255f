// Effects: each file decoded once (to 44100 Hz stereo) and kept by its name
// and by its stem ("Audio/weak.mp3" is also "weak"); every play is its own
// voice, so several sound at once.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "core/media/Mp3.h"
#include "engine/media/Media.h"
#include "engine/media/Output.h"
#include "engine/media/VmLog.h"

namespace vm::media {
namespace {

std::atomic<float> g_effectVolume{1.0f};
std::mutex g_effectMutex;
// Both the name and the stem point at one shared buffer, guarded by g_effectMutex. A playing voice
// holds its own reference, so clearing the map does not cut it off.
std::map<std::string, std::shared_ptr<const PcmBuffer>> g_effects;  // by name and by stem
std::vector<std::string> g_roots;
std::atomic<int32_t> g_nextEffectId{1};

class EffectVoice : public Voice {
public:
    // A pitch outside the open range 0.05 to 8 plays at normal speed. NaN fails both comparisons
    // and so ends up at 1.0 as well.
    EffectVoice(std::shared_ptr<const PcmBuffer> pcm, int loops, float pitch, float pan, float gain)
        : pcm_(std::move(pcm)), loops_(loops), step_(pitch > 0.05f && pitch < 8.0f ? pitch : 1.0f) {
        // The self-comparison is false only for NaN, which std::clamp would otherwise let through
        // into every output sample.
        pan = std::clamp(pan == pan ? pan : 0.0f, -1.0f, 1.0f);
        gain = std::clamp(gain == gain ? gain : 1.0f, 0.0f, 4.0f);
        // Pan only lowers the opposite side and never boosts the near one: with gain 1, pan 0.5
        // gives left 0.5 and right 1.0.
        left_ = gain * (pan > 0 ? 1.0f - pan : 1.0f);
        right_ = gain * (pan < 0 ? 1.0f + pan : 1.0f);
    }
    // Adds to what other voices already put in out. The shared volume is read once per block, so a
    // change reaches a sounding effect at its next block.
    bool Render(float* out, size_t frames) override {
        const int64_t total = pcm_->Frames();
        if (total == 0) return false;
        float vol = g_effectVolume.load();
        for (size_t i = 0; i < frames; ++i) {
            if (pos_ >= double(total)) {
                // loops_ counts the rounds still to come, so 2 plays the sound three times, while
                // -1 is never decremented and never reaches 0.
                if (loops_ == 0) return false;
                if (loops_ > 0) --loops_;
                // Subtracting the length instead of resetting to 0 keeps the fraction, so a loop
                // has no timing jump: with 1000 frames, 1000.5 becomes 0.5.
                pos_ -= double(total);
            }
            int64_t k = int64_t(pos_);
            float t = float(pos_ - double(k));
            // Linear interpolation between two neighbouring frames: position 10.25 between samples
            // 0.4 and 0.8 gives 0.5. The last frame is paired with itself, as reading one further
            // would leave the buffer.
            int64_t k2 = k + 1 < total ? k + 1 : k;
            const float* a = &pcm_->samples[size_t(k) * 2];
            const float* b = &pcm_->samples[size_t(k2) * 2];
            out[2 * i] += (a[0] + (b[0] - a[0]) * t) * left_ * vol;
            out[2 * i + 1] += (a[1] + (b[1] - a[1]) * t) * right_ * vol;
            pos_ += step_;
        }
        return true;
    }

private:
    std::shared_ptr<const PcmBuffer> pcm_;
    int loops_;  // further rounds; -1 forever
    double step_;
    double pos_ = 0;
    float left_, right_;
};

// Returns a copy, so the file checks run without the lock. Search order is the set roots, then the
// environment's, then the current folder.
std::vector<std::string> Roots() {
    std::lock_guard l(g_effectMutex);
    std::vector<std::string> r = g_roots;
    if (const char* env = std::getenv("VALIDMANAGER_EFFECT_PATH")) {
        std::string s = env;
        size_t start = 0;
        while (start <= s.size()) {
            size_t end = s.find(':', start);
            if (end == std::string::npos) end = s.size();
            if (end > start) r.push_back(s.substr(start, end - start));
            start = end + 1;
        }
    }
    r.push_back(".");
    return r;
}

// ResolveUserPath serves here only as a name check and its path is discarded, because effects are
// searched under the roots, not the writable folder.
std::string FindFile(const std::string& name) {
    if (ResolveUserPath(name).empty()) return {};  // empty or with a ".." segment
    std::error_code ec;
    if (name[0] == '/') return std::filesystem::is_regular_file(name, ec) ? name : std::string();
    for (auto& root : Roots()) {
        std::string p = root + "/" + name;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

std::shared_ptr<const PcmBuffer> Lookup(const std::string& name) {
    std::lock_guard l(g_effectMutex);
    auto it = g_effects.find(name);
    if (it == g_effects.end()) it = g_effects.find(Stem(name));
    return it == g_effects.end() ? nullptr : it->second;
}

// The lock is held for the lookup and for the store but not while decoding, so a slow file does
// not hold up other effects. Two threads may therefore decode the same name at once.
std::shared_ptr<const PcmBuffer> Load(const std::string& name) {
    if (ResolveUserPath(name).empty()) {
        LogError("[error] effect: refused name " + name);
        return nullptr;
    }
    if (auto hit = Lookup(name)) return hit;
    std::string path = FindFile(name);
    PcmBuffer pcm;
    std::string err;
    if (path.empty() || !DecodeAudioFile(path, pcm, &err)) {
        LogError("[error] effect: cannot load " + name + (err.empty() ? "" : ": " + err));
        return nullptr;
    }
    // Converting here lets EffectVoice index plain stereo pairs and step by pitch alone, with no
    // rate conversion while rendering.
    auto p = std::make_shared<const PcmBuffer>(Conform(pcm, kOutputRate, 2));
    std::lock_guard l(g_effectMutex);
    g_effects[name] = p;
    g_effects.emplace(Stem(name), p);  // the first file of a stem keeps it
    return p;
}

}  // namespace

void SetEffectRoots(const std::string& colonSeparated) {
    std::lock_guard l(g_effectMutex);
    g_roots.clear();
    size_t start = 0;
    while (start <= colonSeparated.size()) {
        size_t end = colonSeparated.find(':', start);
        if (end == std::string::npos) end = colonSeparated.size();
        if (end > start) g_roots.push_back(colonSeparated.substr(start, end - start));
        start = end + 1;
    }
}

void EffectPreload(const std::string& name) { Load(name); }

// Returns 0 when the file cannot be loaded; ids count up from 1. A name not yet cached is decoded
// on the calling thread, which EffectPreload avoids.
int32_t EffectPlay(const std::string& name, int32_t loop, float pitch, float pan, float gain) {
    auto pcm = Load(name);
    if (!pcm) return 0;
    int loops = loop < 0 ? -1 : loop;
    Output::Instance().Add(std::make_shared<EffectVoice>(pcm, loops, pitch, pan, gain));
    return g_nextEffectId.fetch_add(1);
}

void EffectSetVolume(float v) {
    if (!(v == v)) v = 1.0f;
    g_effectVolume.store(std::clamp(v, 0.0f, 1.0f));
}

void ResetEffects() {
    std::lock_guard l(g_effectMutex);
    g_effects.clear();
    g_roots.clear();
    g_effectVolume.store(1.0f);
}

}  // namespace vm::media

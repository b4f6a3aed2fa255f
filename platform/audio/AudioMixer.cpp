/*
 * Builds a mixer from JSON text and moves the volume and pitch of its groups between snapshot
 * values. Loading checks the whole asset before handing the mixer to AudioSystem, so a failed load
 * registers nothing. Both ways of changing snapshot end in StartTransition, which records a start
 * and a goal for each group; Advance then interpolates between them as audio time passes. Groups
 * and snapshots refer back to the mixer weakly, so holding one does not keep the mixer alive.
 */
#include "platform/audio/AudioMixer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/PitchShifter.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"

namespace zimbrel {

namespace {

// Overwrites only the parameters present in j, so p must already hold the values to fall back on.
// Other keys are skipped, since a group object also carries its name and parent. On failure p may
// be partly changed; the callers then give up the whole load.
bool ReadParams(const nlohmann::json& j, AudioGroupParams& p, const std::string& where, std::string& err) {
    if (!j.is_object()) {
        err = where + " is not an object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key != "volume" && key != "pitch") continue;
        if (!it->is_number()) {
            err = where + "." + key + " is not a number";
            return false;
        }
        float v = it->get<float>();
        if (key == "volume") {
            if (!(v >= 0 && v <= 4)) {
                err = where + ".volume out of range 0..4";
                return false;
            }
            p.volume = v;
        } else {
            if (!(v >= 0.5f && v <= 2.0f)) {
                err = where + ".pitch out of range 0.5..2";
                return false;
            }
            p.pitch = v;
        }
    }
    return true;
}

}  // namespace

AudioMixerGroup::AudioMixerGroup(std::string name, std::string path)
    : name_(std::move(name)), path_(std::move(path)) {}
// Defined here because the header only forward-declares PitchShifter, and destroying the
// unique_ptr to it needs the complete type.
AudioMixerGroup::~AudioMixerGroup() = default;
AudioMixer::~AudioMixer() = default;

std::shared_ptr<AudioMixer> AudioMixer::LoadFile(const std::filesystem::path& file) {
    auto text = ReadFile(file, size_t(1) << 20);
    if (!text) {
        Log::Error("[error] audio mixer: cannot read " + file.string());
        return nullptr;
    }
    return LoadFromText(*text, file.string());
}

std::shared_ptr<AudioMixer> AudioMixer::LoadFromText(std::string_view text, std::string_view source) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioMixer> {
        Log::Error("[error] audio mixer " + std::string(source) + ": " + why);
        return nullptr;
    };
    // With exceptions turned off, bad syntax comes back as a discarded value, which the next line
    // tests.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    // The constructor is private, so make_shared cannot be used.
    std::shared_ptr<AudioMixer> m(new AudioMixer());
    if (j.contains("name") && j["name"].is_string()) m->name_ = j["name"].get<std::string>();
    if (!j.contains("groups") || !j["groups"].is_array() || j["groups"].empty())
        return fail("no \"groups\" list");
    std::map<std::string, AudioMixerGroup*> byName;
    std::string err;
    for (auto& g : j["groups"]) {
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string())
            return fail("a group without a name");
        std::string name = g["name"].get<std::string>();
        // A slash separates the names in a path, so one inside a name would make paths ambiguous.
        if (name.empty() || name.find('/') != std::string::npos) return fail("bad group name '" + name + "'");
        if (byName.count(name)) return fail("group '" + name + "' declared twice");
        AudioMixerGroup* parent = nullptr;
        if (g.contains("parent") && g["parent"].is_string() && !g["parent"].get<std::string>().empty()) {
            // Only groups already read can be found here. That keeps parents before children in
            // groups_ and makes a cycle of parents impossible.
            auto it = byName.find(g["parent"].get<std::string>());
            if (it == byName.end()) return fail("group '" + name + "' names an unknown (or later) parent");
            parent = it->second;
        } else if (!m->groups_.empty()) {
            // An empty or non-string parent also counts as none, so it is accepted for the first
            // group only.
            return fail("group '" + name + "' has no parent; only the first group is the root");
        }
        std::string path = parent ? parent->path() + "/" + name : name;
        auto grp = std::make_shared<AudioMixerGroup>(name, path);
        grp->mixer_ = m;
        grp->parent_ = parent;
        if (!ReadParams(g, grp->defaults_, "group '" + name + "'", err)) return fail(err);
        // With all four equal the group is at rest, and a mixer without snapshots simply stays at
        // its defaults.
        grp->current_ = grp->from_ = grp->to_ = grp->defaults_;
        byName[name] = grp.get();
        m->groups_.push_back(std::move(grp));
    }
    if (j.contains("snapshots")) {
        if (!j["snapshots"].is_array()) return fail("\"snapshots\" is not a list");
        std::set<std::string> seen;
        for (auto& s : j["snapshots"]) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                return fail("a snapshot without a name");
            auto snap = std::make_shared<AudioMixerSnapshot>();
            snap->name_ = s["name"].get<std::string>();
            if (!seen.insert(snap->name_).second) return fail("snapshot '" + snap->name_ + "' declared twice");
            snap->mixer_ = m;
            // Begin with the defaults of every group so that a snapshot is always complete. One
            // that lists only a pitch for Master still brings Music back to its defaults, and
            // leaves the volume of Master at its default.
            for (auto& g : m->groups_) snap->values_[g->name()] = g->defaults_;
            if (s.contains("groups")) {
                if (!s["groups"].is_object()) return fail("snapshot '" + snap->name_ + "': \"groups\" is not an object");
                for (auto it = s["groups"].begin(); it != s["groups"].end(); ++it) {
                    auto v = snap->values_.find(it.key());
                    if (v == snap->values_.end())
                        return fail("snapshot '" + snap->name_ + "' names unknown group '" + it.key() + "'");
                    if (!ReadParams(*it, v->second, "snapshot '" + snap->name_ + "'." + it.key(), err)) return fail(err);
                }
            }
            m->snapshots_.push_back(std::move(snap));
        }
    }
    if (j.contains("startSnapshot") && j["startSnapshot"].is_string()) {
        auto s = m->FindSnapshot(j["startSnapshot"].get<std::string>());
        if (!s) return fail("unknown start snapshot");
        // The start values are set directly, with no transition, so they are in force from the
        // first block.
        for (auto& g : m->groups_) g->current_ = g->from_ = g->to_ = s->values_[g->name()];
        m->currentSnapshot_ = s->name();
    } else if (!m->snapshots_.empty()) {
        // Without a start snapshot named, the first one declared is used.
        m->currentSnapshot_ = m->snapshots_.front()->name();
        for (auto& g : m->groups_) g->current_ = g->from_ = g->to_ = m->snapshots_.front()->values_[g->name()];
    }
    AudioSystem::Get().RegisterMixer(m);
    return m;
}

// A plain substring search over the full path: "usic" finds "Master/Music" too, and an empty
// subPath matches every group.
std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (auto& g : groups_)
        if (g->path().find(subPath) != std::string::npos) out.push_back(g);
    return out;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::FindSnapshot(std::string_view name) const {
    for (auto& s : snapshots_)
        if (s->name() == name) return s;
    return nullptr;
}

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
    // Does nothing once the mixer is gone. The locked pointer also keeps it alive for the rest of
    // the call.
    auto m = mixer_.lock();
    if (!m) return;
    m->currentSnapshot_ = name_;
    m->StartTransition(values_, timeToReach);
}

// Each group goes to the weighted mean of the snapshots' values. Weights 1 and 3 on volumes 1 and
// 0.5 give (1 + 1.5) / 4 = 0.625. Weights need not sum to 1, and surplus entries in the longer
// list are ignored.
void AudioMixer::TransitionToSnapshots(const std::vector<std::shared_ptr<AudioMixerSnapshot>>& snapshots,
                                       const std::vector<float>& weights, float timeToReach) {
    std::map<std::string, AudioGroupParams> target;
    // Sums have to start from 0, not from the struct's default of 1.
    for (auto& g : groups_) target[g->name()] = AudioGroupParams{0, 0};
    float total = 0, bestWeight = 0;
    const AudioMixerSnapshot* best = nullptr;
    for (size_t i = 0; i < snapshots.size() && i < weights.size(); ++i) {
        // Skips null entries, snapshots of another mixer, and weights that are zero, negative or
        // NaN.
        if (!snapshots[i] || snapshots[i]->mixer_.lock().get() != this || !(weights[i] > 0)) continue;
        // The heaviest snapshot gives its name to currentSnapshot_; on a tie the earlier one wins.
        if (weights[i] > bestWeight) {
            bestWeight = weights[i];
            best = snapshots[i].get();
        }
        total += weights[i];
        for (auto& [name, p] : snapshots[i]->values_) {
            target[name].volume += p.volume * weights[i];
            target[name].pitch += p.pitch * weights[i];
        }
    }
    // With no usable entry total is 0, so leave before dividing by it. A transition already
    // running carries on.
    if (!best) return;
    for (auto& [name, t] : target) {
        t.volume /= total;
        t.pitch /= total;
    }
    currentSnapshot_ = best->name();
    StartTransition(target, timeToReach);
}

// Starts from the values in force now, so interrupting a running transition causes no jump. Groups
// absent from target head for their defaults.
void AudioMixer::StartTransition(const std::map<std::string, AudioGroupParams>& target, float time) {
    for (auto& g : groups_) {
        auto it = target.find(g->name());
        g->from_ = g->current_;
        g->to_ = it != target.end() ? it->second : g->defaults_;
        // Advance returns at once when no time is left, so an immediate change has to be applied
        // here. The negated test covers NaN as well.
        if (!(time > 0)) g->current_ = g->to_;
    }
    transitionTotal_ = time > 0 ? time : 0;
    transitionLeft_ = transitionTotal_;
}

// Linear interpolation. For volume 1 to 0 over 2 s, after 0.5 s there is 1.5 s left, t is 0.25 and
// the volume is 0.75. The early return also keeps a total of 0 out of the division, and clamping
// at 0 makes t end at 1.
void AudioMixer::Advance(double seconds) {
    if (transitionLeft_ <= 0) return;
    transitionLeft_ = std::max(0.0, transitionLeft_ - seconds);
    float t = float(1.0 - transitionLeft_ / transitionTotal_);
    for (auto& g : groups_) {
        g->current_.volume = g->from_.volume + (g->to_.volume - g->from_.volume) * t;
        g->current_.pitch = g->from_.pitch + (g->to_.pitch - g->from_.pitch) * t;
    }
}

}  // namespace zimbrel

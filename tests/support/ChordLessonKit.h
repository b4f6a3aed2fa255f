#pragma once
// Pieces the chord screens' fixtures share: a beat of a known chord shape
// and the chart text around measures of such beats, the simple-chord list,
// text resources cached in a resource manager, the interface sounds recorded
// with the game time they were asked, and counts of calls and sounds.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "device/audio/AudioBindings.h"
#include "platform/scene/Engine.h"
#include "shell/config/Config.h"
#include "shell/resources/ResourceManager.h"
#include "tests/fakes/audio/AudioTestKit.h"
#include "tests/fakes/play/ChordShapes.h"

namespace zimbrel::test {

// One beat of the chord `name` (its known shape): the chord, its notes
// (each string at its fret) and a down strum of the four strings.
inline nlohmann::json ShapeBeatJson(const std::string& name, int index, int length) {
    Shape s = KnownShape(name);
    nlohmann::json chord = {{"chordType", s.name}, {"defaultStrings", s.frets}, {"fingerStrings", s.fingers}};
    std::string notes;
    for (size_t k = 0; k < s.frets.size(); ++k)
        notes += std::to_string(k + 1) + ":" + std::to_string(std::max(s.frets[k], 0)) + "@|@";
    return {{"index", index},
            {"length", length},
            {"chord", chord},
            {"note", {{"noteInfo", notes}, {"effect", ""}}},
            {"stroke", {{"direction", -1}, {"strokeStringInfo", {1, 2, 3, 4}}, {"strokSpecial", ""}}}};
}

// The chart text of a song in C around `measures`.
inline std::string ChartText(int bpm, const std::string& beatFlag, const std::string& loop,
                             const nlohmann::json& measures) {
    nlohmann::json chart = {{"key", "C"},      {"title", "Test"}, {"bpm", bpm}, {"beatFlag", beatFlag},
                            {"type", "song"}, {"loop", loop},    {"capo", 0},  {"measures", measures}};
    return chart.dump();
}

// The simple-chord list of G, C, Am, F and D in their known shapes.
inline void SetSimpleChords() {
    for (const char* n : {"G", "C", "Am", "F", "D"}) {
        Shape s = KnownShape(n);
        auto c = std::make_shared<chorddata>();
        c->chordType = s.name;
        c->defaultStrings = s.frets;
        c->fingerStrings = s.fingers;
        Config::allSimpleChord.push_back(c);
    }
}

// `text` cached in `resources` as the resource `name` of `type`.
inline void CacheText(ResourceManager& resources, const std::string& name, EResType type, const std::string& text) {
    auto h = std::make_shared<ResHandle>(name, int32_t(type));
    h->HandleState = EResHandleState::Cache;
    h->ResConfigData = text;
    resources.cacheObjs[{name, int32_t(type)}] = h;
}

// Interface sounds load as a short tone and are listed in `sounds` with the
// game time they were asked.
inline void RecordSounds(std::vector<std::pair<std::string, double>>& sounds) {
    AudioBindings::Get().loadClip = [&sounds](const std::string& n, AudioResType, AudioBindings::ClipCallback cb) {
        sounds.emplace_back(n, Engine::Get().time());
        cb(SineClip(n, 440, 0.05f));
    };
}

// How many of `calls` start with `prefix`.
inline int CountPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
    return int(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// How often the sound `name` was asked.
inline int CountSound(const std::vector<std::pair<std::string, double>>& sounds, const std::string& name) {
    return int(std::count_if(sounds.begin(), sounds.end(), [&](const auto& s) { return s.first == name; }));
}

}  // namespace zimbrel::test

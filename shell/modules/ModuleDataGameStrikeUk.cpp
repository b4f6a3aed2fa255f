/*
 * Turns the comma-separated strum pattern of a lesson into beats that together last 4.0, one
 * measure, all on the chord "C". beats() is the entry point: it returns the kept list, or calls
 * Build when that list is empty. Build parses and checks the whole pattern first and replaces the
 * kept list only at its end, so a failed build leaves no partial result, just a logged reason.
 */
#include "shell/modules/ModuleDataGameStrikeUk.h"

#include "platform/core/Log.h"
#include "shell/config/Config.h"
#include "shell/content/LightItem.h"

namespace zimbrel {

std::string ModuleDataGameStrikeUk::ChordLightText(const chorddata& chord) {
    std::string text;
    if (!chord.defaultStrings) return text;
    int32_t n = 1;
    // Frets 0, 0, 0, 3 give "1:0@|@2:0@|@3:0@|@4:3@|@"; the separator also follows the last
    // string.
    for (int32_t fret : *chord.defaultStrings) text += std::to_string(n++) + ":" + std::to_string(fret) + "@|@";
    return text;
}

std::vector<Ref<beat>>& ModuleDataGameStrikeUk::beats() {
    if (!kept_.empty()) return kept_;
    if (!Build()) kept_.clear();
    return kept_;
}

bool ModuleDataGameStrikeUk::Build() {
    auto fail = [this](const std::string& why) {
        beatsError_ = why;
        Log::Error("[error] ModuleDataGameStrikeUk beats: " + why);
        return false;
    };
    beatsError_.reset();
    if (!ukStrikeData) return fail("no strum lesson");
    if (!ukStrikeData->beats) return fail("the lesson has no strum pattern");

    Ref<chorddata> chord;
    for (const auto& c : Config::allSimpleChord)
        if (c && c->chordType && *c->chordType == "C") {
            chord = c;
            break;
        }

    const std::string& text = *ukStrikeData->beats;
    std::vector<int32_t> values;
    size_t start = 0;
    // Runs one step past the last character so that the final entry, which no comma follows, is
    // taken too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ',') continue;
        std::string_view entry(text.data() + start, i - start);
        start = i + 1;
        if (entry.empty()) continue;
        int32_t v = 0;
        if (!ParseWholeNumber(entry, v)) return fail("not an integer: \"" + std::string(entry) + "\"");
        values.push_back(v);
    }
    if (values.empty()) return true;  // no slots
    // The loop below adds a 0 to the beat before it, so the first value must be a stroke or
    // list.back() would be read on an empty list.
    if (values.front() == 0) return fail("the pattern starts with a rest: " + text);
    if (!chord) return fail("no chord \"C\" in the chord list");

    const std::string items = ChordLightText(*chord);
    // "1,0,-1,1" has four values, so a slot is 1.0 and the strokes last 2, 1 and 1.
    const float slot = 4.0f / float(values.size());
    std::vector<Ref<beat>> list;
    for (int32_t v : values) {
        if (v == 0) {
            list.back()->length += slot;
            continue;
        }
        auto b = std::make_shared<beat>();
        b->index = int32_t(list.size());
        b->length = slot;
        b->stroke = std::make_shared<strokedata>();
        b->stroke->direction = v;
        b->note = std::make_shared<notedata>();
        b->note->noteInfo = items;
        b->chord = chord;
        list.push_back(std::move(b));
    }
    kept_ = std::move(list);
    return true;
}

}  // namespace zimbrel

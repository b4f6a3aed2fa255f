/*
 * Keeps the finger colours in one table built on first use and turns the first chord's list into
 * "position:value" texts for the fretboard.
 */
#include "play/base/ModuleGameUk.h"

#include <string>
#include <vector>

#include "play/music/PlayDevices.h"

namespace zimbrel {

const std::map<int32_t, Color>& ModuleGameUk::FINGERCOLORS() {
    static const std::map<int32_t, Color> colors = {
        {1, {1.0f, 149 / 255.0f, 131 / 255.0f, 1.0f}},
        {2, {1.0f, 221 / 255.0f, 122 / 255.0f, 1.0f}},
        {3, {144 / 255.0f, 205 / 255.0f, 1.0f, 1.0f}},
        {4, {154 / 255.0f, 239 / 255.0f, 151 / 255.0f, 1.0f}},
    };
    return colors;
}

void ModuleGameUk::SendFirstChord() {
    if (chordArray.empty() || !chordArray.front()) return;
    const auto& first = *chordArray.front();
    std::vector<std::string> items;
    if (first.defaultStrings) {
        for (size_t i = 0; i < first.defaultStrings->size(); ++i) {
            const int32_t f = (*first.defaultStrings)[i];
            // Positions count from 1 and values of 0 or less are left out, so {0, 0, 0, 3} sends
            // just "4:3".
            if (f > 0) items.push_back(std::to_string(i + 1) + ":" + std::to_string(f));
        }
    }
    PlayDevices::Fretboard().SendLeftData(items, true);
}

}  // namespace zimbrel

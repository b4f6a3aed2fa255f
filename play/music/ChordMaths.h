#pragma once
// The steps of a beat's validation data, on plain texts: the fingering of
// the strum and light items, the chord-tone offsets of a chord name and the
// matched-tone count. GameUtilManager applies them to chart beats.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zimbrel::chordmaths {

// Pieces of a light text split on '@' and '|', empty pieces dropped.
std::vector<std::string> SplitItems(std::string_view text);
// Parts of a piece split on ':', empty parts dropped.
std::vector<std::string> SplitParts(std::string_view piece);

// Six slots, strings 1..6: a fret, or -1 when the string is not sounded.
using Fingering = std::array<int32_t, 6>;

// Step 2: the strum's own fingering (later items overwrite earlier ones).
// Step 3: the light items, appended to noteInfos in order; they fill only
// slots still at -1 (the first item of a string wins). Items naming a
// string outside 1..strings, or whose parts are not integers, are logged
// and give no slot.
void ApplyStrum(std::string_view strokSpecial, int32_t strings, Fingering& slots);
void ApplyNotes(std::string_view noteInfo, int32_t strings, Fingering& slots, std::vector<std::string>& noteInfos);

// Step 5: root, third and fifth in semitones above the lowest frequency.
std::array<int32_t, 3> ChordToneOffsets(std::string_view chord, bool isUk);

// Step 7: how many of the tones (root, third, fifth) the string
// frequencies give, directly or one or two octaves below, each tone once.
int32_t CountMatchedTones(const std::vector<float>& freqs, const std::array<float, 3>& tones);

}  // namespace zimbrel::chordmaths

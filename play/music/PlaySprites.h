#pragma once
// The names of the sprites the play screens set at run time: the count-down
// digits, the combo digits, the chord-name pictures, the lane balls and the
// stroke arrows. Every name made here has art in the "Common" atlas (the art
// test walks these makers over the chords the package's charts hold).
#include <array>
#include <cstdint>
#include <string>

namespace zimbrel::sprites {

// The count-down, in the order it shows.
inline constexpr std::array<const char*, 3> kCountDown = {"3", "2", "1"};

// One digit of the combo counter (0-9).
inline std::string ComboDigit(int32_t digit) { return "combo_" + std::to_string(digit); }

// The picture of a lower-case chord name ("am" -> "name_am").
inline std::string ChordName(const std::string& lowerChord) { return "name_" + lowerChord; }

// The lane ball and the stroke arrow take the colour of the chord's root
// letter; a beat before any chord gets the "f" arrow.
inline std::string AirBall(const std::string& lowerChord) { return "air_" + lowerChord.substr(0, 1); }
inline std::string ChordArrow(const std::string& lowerChord) {
    return lowerChord.empty() ? std::string("arrow_f") : "arrow_" + lowerChord.substr(0, 1);
}
inline constexpr const char* kStrikeArrow = "arrow_f";

// A library song's chords are tinted at run time: one white ball and arrow.
inline constexpr const char* kLibraryBall = "chordAir";
inline constexpr const char* kLibraryArrow = "chordArrow";

// The measure strip's beat bands, alternating.
inline constexpr std::array<const char*, 2> kBeatBands = {"beatLine1", "beatLine2"};

}  // namespace zimbrel::sprites

/*
 * Turns light texts into a fingering, a chord name into semitone offsets, and string frequencies
 * into a count of matched chord tones. The two fingering steps share one slots array, which must
 * start at -1: the strum goes first, since the notes fill just the slots it left. A piece that
 * cannot be read is logged and skipped, and the rest still count.
 */
#include "play/music/ChordMaths.h"

#include <cmath>

#include "platform/core/Log.h"
#include "shell/content/LightItem.h"

namespace zimbrel::chordmaths {

namespace {

std::vector<std::string> Split(std::string_view text, std::string_view seps) {
    std::vector<std::string> out;
    size_t start = 0;
    // The extra pass at i == size() closes the last piece, and testing for it first keeps text[i]
    // in range.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || seps.find(text[i]) != std::string_view::npos) {
            if (i > start) out.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// A piece's string and fret, or false (logged) when it gives none.
bool ItemOf(const std::string& piece, bool exactlyTwo, int32_t strings, int32_t& string, int32_t& fret) {
    auto parts = SplitParts(piece);
    if (parts.size() < 2 || (exactlyTwo && parts.size() != 2)) {
        Log::Error("[error] light item is not string:fret: " + piece);
        return false;
    }
    if (!ParseWholeNumber(parts[0], string) || !ParseWholeNumber(parts[1], fret)) {
        Log::Error("[error] light item is not two whole numbers: " + piece);
        return false;
    }
    // The caller indexes slots with string - 1, so strings must not exceed the six slots.
    if (string < 1 || string > strings) {
        Log::Error("[error] light item names no string of the instrument: " + piece);
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> SplitItems(std::string_view text) { return SplitLightText(text); }
std::vector<std::string> SplitParts(std::string_view piece) { return Split(piece, ":"); }

void ApplyStrum(std::string_view strokSpecial, int32_t strings, Fingering& slots) {
    for (const auto& piece : SplitItems(strokSpecial)) {
        int32_t s = 0, f = 0;
        if (ItemOf(piece, true, strings, s, f)) slots[size_t(s - 1)] = f;
    }
}

void ApplyNotes(std::string_view noteInfo, int32_t strings, Fingering& slots, std::vector<std::string>& noteInfos) {
    for (auto& piece : SplitItems(noteInfo)) {
        int32_t s = 0, f = 0;
        // A failed parse short-circuits before the index is used. The piece joins noteInfos either
        // way, so that list can be longer than the fingering.
        if (ItemOf(piece, false, strings, s, f) && slots[size_t(s - 1)] == -1) slots[size_t(s - 1)] = f;
        noteInfos.push_back(std::move(piece));
    }
}

std::array<int32_t, 3> ChordToneOffsets(std::string_view chord, bool isUk) {
    std::array<int32_t, 3> o{0, 0, 0};
    if (chord.empty()) return o;
    const int32_t e = isUk ? 1 : 5;
    int32_t v;
    switch (chord[0]) {
    case 'A': v = 10; break;
    case 'B': v = 12; break;
    case 'E': v = 5; break;
    case 'F': v = 6; break;
    case 'G': v = 8; break;
    case 'C': v = 1; break;
    case 'D': v = 3; break;
    default: v = 0; break;
    }
    // Lifts the root to or above the instrument's lowest note. "Am" on the ukulele: v = 10 gives
    // 9, 13, 16; the 'm' makes it 9, 12, 16, and the wrap below leaves 9, 0, 4.
    if (v < e) v += 12;
    o[0] = v - e;
    o[1] = o[0] + 4;
    o[2] = o[0] + 7;
    if (chord.size() > 1) {
        if (chord[1] == '#')
            for (auto& x : o) ++x;
        else if (chord[1] == 'b')
            for (auto& x : o) --x;
        if (chord[1] == 'm') --o[1];
    }
    if (chord.size() > 2 && chord[2] == 'm') --o[1];
    for (auto& x : o)
        if (x >= 12) x -= 12;
    return o;
}

int32_t CountMatchedTones(const std::vector<float>& freqs, const std::array<float, 3>& tones) {
    std::array<float, 3> left = tones;
    int32_t count = 0;
    for (float f : freqs) {
        for (float& t : left) {
            if (t == 0.0f) continue;  // used up
            if (std::fabs(f - t) < 3.0f) {
                t = 0.0f;
                ++count;
                break;  // a direct match ends this string
            }
            // An octave match does not break, so the same frequency is still tried on the later
            // tones. 523.2 halves to 261.6 and takes that tone.
            if (f > t && (std::fabs(f * 0.5f - t) < 3.0f || std::fabs(f * 0.25f - t) < 3.0f)) {
                t = 0.0f;
                ++count;
            }
        }
    }
    return count;
}

}  // namespace zimbrel::chordmaths

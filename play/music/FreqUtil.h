#pragma once
// String and fret frequencies of the ukulele and the guitar, in single
// precision. String numbers are 1-based.
#include <array>
#include <cstdint>

namespace zimbrel {

class FreqUtil {
public:
    // The semitone ratio as the player tables were tuned with it:
    // 0x3F879C7C (1.05946302), one unit in the last place below the single
    // nearest to 2^(1/12).
    static const float base_quotiety;
    static const std::array<float, 6> guitar_base_freqs;  // strings 1..6
    static const std::array<float, 4> uk_base_freqs;      // strings 1..4

    // Open string `wire` of the chosen table times base_quotiety^(capo + fret),
    // unrounded. A string the table lacks is logged and gives 0.
    static float getFreqWith(int32_t capo, int32_t fret, int32_t wire, bool ukulele);
    // The frequency chord tones are counted from: 261.6 (ukulele), 82.4 (guitar).
    static float getLowestFreq(bool ukulele);
    // Strings the table of the instrument has: 4 or 6.
    static int32_t StringCount(bool ukulele) { return ukulele ? 4 : 6; }
};

}  // namespace zimbrel

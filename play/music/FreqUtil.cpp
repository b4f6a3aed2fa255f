/*
 * Computes string pitches by raising an open-string frequency by equal semitone steps.
 */
#include "play/music/FreqUtil.h"

#include <bit>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace zimbrel {

// Built from its bits, so no decimal rounding can shift it.
const float FreqUtil::base_quotiety = std::bit_cast<float>(uint32_t{0x3F879C7Cu});
const std::array<float, 6> FreqUtil::guitar_base_freqs = {329.6f, 246.9f, 196.0f, 146.8f, 110.0f, 82.4f};
const std::array<float, 4> FreqUtil::uk_base_freqs = {440.0f, 329.6f, 261.6f, 392.0f};

float FreqUtil::getFreqWith(int32_t capo, int32_t fret, int32_t wire, bool ukulele) {
    if (wire < 1 || wire > StringCount(ukulele)) {
        Log::Error("[error] getFreqWith: no string " + std::to_string(wire) + (ukulele ? " on the ukulele" : " on the guitar"));
        return 0.0f;
    }
    float open = ukulele ? uk_base_freqs[size_t(wire - 1)] : guitar_base_freqs[size_t(wire - 1)];
    // The exponent is summed wide so that no outside value can overflow.
    float exponent = float(int64_t(capo) + int64_t(fret));
    // Capo and fret add up: ukulele string 1 at fret 3 gives 440 * ratio^3, about 523.3.
    return open * std::pow(base_quotiety, exponent);
}

// The ukulele's lowest string is the third, not the last.
float FreqUtil::getLowestFreq(bool ukulele) { return ukulele ? uk_base_freqs[2] : guitar_base_freqs[5]; }

}  // namespace zimbrel

/*
 * Pins how a string's pitch is computed: its open frequency times the semitone ratio raised to
 * capo plus fret. The tests compare floats exactly, because callers truncate the result and a tiny
 * change can move it to another whole number.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "platform/core/Log.h"
#include "play/music/FreqUtil.h"

namespace zimbrel {
namespace {

// The ratio is one float step below the nearest float to 2^(1/12). Rounding it up would lift
// string 1 at fret 12 from 879 to 880 after truncation.
TEST(FreqUtil, SemitoneRatioIsTheStoredBitPattern) {
    EXPECT_EQ(std::bit_cast<uint32_t>(FreqUtil::base_quotiety), 0x3F879C7Cu);
    EXPECT_EQ(std::nextafter(FreqUtil::base_quotiety, 2.0f), float(std::pow(2.0, 1.0 / 12.0)));
}

TEST(FreqUtil, GetFreqWithTable) {
    const float q = FreqUtil::base_quotiety;
    struct Case {
        int32_t capo, fret, wire;
        bool uk;
        float expected;
    };
    const Case cases[] = {
        {0, 0, 1, true, 440.0f},
        {0, 0, 4, true, 392.0f},
        {0, 3, 1, true, 440.0f * std::pow(q, 3.0f)},
        {2, 0, 3, true, 261.6f * std::pow(q, 2.0f)},
        {1, 2, 3, true, 261.6f * std::pow(q, 3.0f)},  // capo and fret add
        {0, 12, 1, true, 440.0f * std::pow(q, 12.0f)},
        {0, 0, 6, false, 82.4f},
        {0, 5, 5, false, 110.0f * std::pow(q, 5.0f)},
    };
    for (const auto& c : cases) {
        float f = FreqUtil::getFreqWith(c.capo, c.fret, c.wire, c.uk);
        EXPECT_EQ(f, c.expected) << c.capo << " " << c.fret << " " << c.wire;
    }
    EXPECT_NEAR(FreqUtil::getFreqWith(0, 3, 1, true), 523.25f, 0.01f);
    // Unrounded: one ulp short of the octave, string 1 at fret 12 stays under 880.
    float f12 = FreqUtil::getFreqWith(0, 12, 1, true);
    EXPECT_LT(f12, 880.0f);
    EXPECT_EQ(std::trunc(f12), 879.0f);
}

TEST(FreqUtil, LowestFrequency) {
    EXPECT_EQ(FreqUtil::getLowestFreq(true), 261.6f);
    EXPECT_EQ(FreqUtil::getLowestFreq(false), 82.4f);
}

// Strings count from 1, up to 4 on the ukulele and 6 on the guitar. Adding two INT32_MAX values in
// 32 bits could wrap to -2 and give a finite pitch, hence the check for infinity.
TEST(FreqUtil, StringOutsideTheTableIsLoggedAndGivesZero) {
    LogCapture log;
    for (auto [wire, uk] : {std::pair{0, true}, {5, true}, {-1, false}, {7, false}}) {
        EXPECT_EQ(FreqUtil::getFreqWith(0, 0, wire, uk), 0.0f) << wire;
    }
    EXPECT_EQ(log.Count("[error] getFreqWith"), 4);
    // Huge capo and fret do not overflow.
    EXPECT_TRUE(std::isinf(FreqUtil::getFreqWith(INT32_MAX, INT32_MAX, 1, true)));
}

}  // namespace
}  // namespace zimbrel

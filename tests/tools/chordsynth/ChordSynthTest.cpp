/*
 * Checks the chord synthesiser at both ends: the note and tone targets worked out for named
 * chords, and a strum rendered into a sample buffer and then written as a WAV file.
 */
#include "tools/chordsynth/ChordSynth.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestSupport.h"

namespace zimbrel::chordsynth {
namespace {

// The targets the app computes, on the worked values of its chord maths.
TEST(ChordSynthTest, AppTargetsOfChords) {
    auto c = TargetsFor(*FindChord("C"));
    EXPECT_EQ(c.notes, (std::vector<float>{523, 329, 261, 392}));
    ASSERT_EQ(c.tones.size(), 3u);
    EXPECT_NEAR(c.tones[0], 261.6, 1e-3);
    EXPECT_NEAR(c.tones[1], 329.595, 1e-3);
    EXPECT_NEAR(c.tones[2], 391.957, 1e-3);
    EXPECT_EQ(c.count, 3);
    auto am = TargetsFor(*FindChord("Am"));
    EXPECT_NEAR(am.tones[0], 439.957, 1e-3);
    EXPECT_NEAR(am.tones[1], 261.6, 1e-3);
    auto g7 = TargetsFor(*FindChord("G7"));
    EXPECT_NEAR(g7.tones[1], 493.835, 1e-3);
    EXPECT_NEAR(g7.tones[2], 293.636, 1e-3);
    EXPECT_EQ(NoteTargets(1, 3).notes, (std::vector<float>{523}));
    // An unknown name gives null, so FindChord may be dereferenced directly, as above, only for
    // names known to exist.
    EXPECT_EQ(FindChord("H"), nullptr);
}

TEST(ChordSynthTest, StrumOrderAndWav) {
    std::vector<float> down(8000, 0.0f), up(8000, 0.0f);
    Renderer r(8000, 1);
    StrumOptions o;
    int64_t d = r.Strum(down, 100, *FindChord("C"), o);
    o.down = false;
    int64_t u = r.Strum(up, 100, *FindChord("C"), o);
    EXPECT_EQ(d, 100);
    EXPECT_EQ(u, 100);
    EXPECT_GT(Rms(down), 0.01);
    // The peak has to stay under full scale, which is 1.0 for float samples.
    EXPECT_LT(*std::max_element(down.begin(), down.end()), 1.0f);
    test::TempDir dir;
    ASSERT_TRUE(WriteWav((dir / "c.wav").string(), down, 8000));
    std::ifstream f(dir / "c.wav", std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so tellg is the file size: 44 header bytes and two bytes
    // per sample, 16044 for 8000 samples.
    EXPECT_EQ(static_cast<size_t>(f.tellg()), 44 + down.size() * 2);
}

}  // namespace
}  // namespace zimbrel::chordsynth

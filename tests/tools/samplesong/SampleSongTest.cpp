// The sample song's takes: where the played take starts, and the wrong take
// playing every chord as another one.
#include <gtest/gtest.h>

#include "platform/core/FileUtil.h"
#include "tools/chordsynth/ChordSynth.h"
#include "tools/samplesong/SampleSong.h"

namespace zimbrel::samplesong {
namespace {

TEST(SampleSongTest, EveryChordHasAnotherWrongChord) {
    for (const auto& c : chordsynth::Chords()) {
        const std::string w = WrongChord(c.name);
        EXPECT_NE(w, c.name);
        EXPECT_NE(chordsynth::FindChord(w), nullptr) << c.name << " -> " << w;
    }
    EXPECT_EQ(WrongChord("G"), "G7");
    EXPECT_EQ(WrongChord("G7"), "G");
}

TEST(SampleSongTest, TheTakeStartsAtItsOffset) {
    Song song;
    std::string why;
    auto chart = ReadFile(std::string(ZIMBREL_SOURCE_DIR) + "/package/Cource/sample_song.json");
    ASSERT_TRUE(chart && ReadSong(*chart, song, &why)) << why;
    const int rate = 8000;
    const double offset = 3.5 + song.measureTime;
    for (Take take : {Take::Right, Take::Wrong}) {
        auto pcm = RenderPlayed(song, rate, offset, 11, take);
        const int64_t at = int64_t(offset * rate);
        // Only the noise floor before the first strum, a strum right after it.
        EXPECT_LT(chordsynth::Rms(pcm, 0, at), 0.01);
        EXPECT_GT(chordsynth::Rms(pcm, at, at + rate / 4), 0.03);
    }
    // The two takes differ from the first beat on.
    auto right = RenderPlayed(song, rate, offset, 11, Take::Right);
    auto wrong = RenderPlayed(song, rate, offset, 11, Take::Wrong);
    ASSERT_EQ(right.size(), wrong.size());
    double diff = 0;
    for (size_t i = size_t(offset * rate); i < size_t((offset + 0.3) * rate); ++i) diff += std::abs(right[i] - wrong[i]);
    EXPECT_GT(diff, 1.0);
}

}  // namespace
}  // namespace zimbrel::samplesong

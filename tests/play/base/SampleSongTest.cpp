// The sample song of the package: chart, lyrics, analyser settings and the
// backing track made at build time.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/analyser/Config.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "shell/content/ContentJson.h"
#include "tests/play/base/Fixture.h"

namespace zimbrel::playtest {
namespace {

namespace fs = std::filesystem;

// The extension includes its dot.
fs::path SongFile(const std::string& ext) {
    return fs::path(ZIMBREL_SOURCE_DIR) / "package" / "Cource" / ("sample_song" + ext);
}

TEST_F(PlayBaseTest, SampleSongChartHasChordsStrumsNotesAndRests) {
    // A file that cannot be read becomes an empty text, so the problem shows in the assertion
    // below and not as access to an empty optional.
    auto chart = ParseChart(ReadFile(SongFile(".json")).value_or(""));
    ASSERT_TRUE(chart && chart->measures);
    EXPECT_GE(chart->measures->size(), 16u);
    // The chord library has the same format as a chart, so the chart parser reads it. Its beats
    // supply the set of known chord types.
    auto library = ParseChart(ReadFile(fs::path(ZIMBREL_SOURCE_DIR) / "package/Config/chord.json").value_or(""));
    ASSERT_TRUE(library && library->measures);
    std::set<std::string> known;
    for (const auto& m : *library->measures)
        for (const auto& b : *m->beats) known.insert(b->chord->chordType.value_or(""));
    int strums = 0, notes = 0, rests = 0;
    for (const auto& m : *chart->measures)
        for (const auto& b : *m->beats) {
            // The stroke is tested first because a strummed beat may carry a note as well and
            // would otherwise count as a picked one. Whatever has neither counts as a rest.
            if (b->stroke) {
                ++strums;
                ASSERT_TRUE(b->chord);
                EXPECT_TRUE(known.count(b->chord->chordType.value_or(""))) << *b->chord->chordType;
            } else if (b->note) {
                ++notes;
            } else {
                ++rests;
            }
        }
    EXPECT_GT(strums, 0);
    EXPECT_GT(notes, 0);
    EXPECT_GT(rests, 0);
    LogCapture log;
    // The log capture starts just before Init, so error lines from building the timeline fail the
    // test.
    ASSERT_TRUE(mode->Init(chart));
    EXPECT_FALSE(log.Contains("[error]"));
    EXPECT_GE(mode->chordArray.size(), 8u);
}

TEST(SampleSongFilesTest, LyricsAndAnalyserSettingsRead) {
    auto lyrics = ParseLyrics(ReadFile(SongFile(".prc")).value_or(""));
    ASSERT_TRUE(lyrics);
    EXPECT_GE(lyrics->size(), 8u);
    for (const auto& line : *lyrics) EXPECT_TRUE(line && line->words && !line->words->empty());
    std::vector<std::string> errors;
    vm::analyser::Config::Parse(ReadFile(SongFile(".txt")).value_or(""), 1, &errors);
    // gtest evaluates the message only when the check fails, and then there is a first error to
    // print.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(SampleSongFilesTest, BackingTrackIsBuiltAsMp3AndWav) {
    auto chart = ParseChart(ReadFile(SongFile(".json")).value_or(""));
    ASSERT_TRUE(chart);
    // With the chart's bpm of 144 this is 16 * 3 * 60 / 144 = 20 seconds, so each track must last
    // at least 20 and less than 22 seconds. A shorter one would end before the song does.
    const float songSeconds = 16 * 3 * 60.0f / float(chart->bpm);  // 16 measures of 3:4
    for (const char* path : {SAMPLE_SONG_MP3, SAMPLE_SONG_WAV}) {
        auto bytes = ReadFile(path);
        ASSERT_TRUE(bytes) << path;
        const auto* u = reinterpret_cast<const uint8_t*>(bytes->data());
        // The extension picks the decoder, so both formats are held to the same length limits.
        auto clip = std::string(path).ends_with(".mp3") ? AudioDecoder::DecodeMp3("sample_song", u, bytes->size())
                                                        : AudioDecoder::DecodeWav("sample_song", u, bytes->size());
        ASSERT_TRUE(clip) << path;
        EXPECT_GE(clip->length(), songSeconds) << path;
        EXPECT_LT(clip->length(), songSeconds + 2) << path;
    }
}

}  // namespace
}  // namespace zimbrel::playtest

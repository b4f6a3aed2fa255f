/*
 * Checks the pure arithmetic behind chord recognition with no devices involved. Chord names become
 * three semitone offsets above the instrument's lowest pitch, sounded frequencies are matched
 * against three tones, and strum and note texts fill a shared six-slot fingering. Slots must start
 * at -1, and the strum text goes in before the notes, because notes fill just the slots still
 * free.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "play/music/ChordMaths.h"

namespace zimbrel {
namespace {

using namespace chordmaths;

// Guitar offsets are the ukulele's less 4, wrapped into 0 to 11: C gives 0-4=8, 4-4=0, 7-4=3. An
// "m" right after the root or its accidental makes the third minor, so Cmaj7 gets 3 while Dsus4m
// keeps a major third. A ukulele Cb stays at -1 unwrapped.
TEST(ChordMaths, ChordToneOffsetsForBothInstruments) {
    struct Case {
        const char* chord;
        std::array<int32_t, 3> uk, guitar;
    };
    const Case cases[] = {
        {"C", {0, 4, 7}, {8, 0, 3}},      {"Am", {9, 0, 4}, {5, 8, 0}},    {"G7", {7, 11, 2}, {3, 7, 10}},
        {"C#m", {1, 4, 8}, {9, 0, 4}},    {"Bb", {10, 2, 5}, {6, 10, 1}},  {"Cmaj7", {0, 3, 7}, {8, 11, 3}},
        {"Cm7", {0, 3, 7}, {8, 11, 3}},   {"Cb", {-1, 3, 6}, {7, 11, 2}},  {"c", {11, 3, 6}, {7, 11, 2}},
        {"H", {11, 3, 6}, {7, 11, 2}},    {"", {0, 0, 0}, {0, 0, 0}},      {"Dsus4m", {2, 6, 9}, {10, 2, 5}},
        {"E", {4, 8, 11}, {0, 4, 7}},     {"F#", {6, 10, 1}, {2, 6, 9}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChordToneOffsets(c.chord, true), c.uk) << c.chord;
        EXPECT_EQ(ChordToneOffsets(c.chord, false), c.guitar) << c.chord;
    }
}

// A string matches a tone directly, or after halving once or twice. 523/2=261.5 takes the root of
// C, so the later 261 finds it used and the four strings count 3.
TEST(ChordMaths, MatchedToneCount) {
    const std::array<float, 3> c{261.6f, 329.595f, 391.957f};
    struct Case {
        std::vector<float> freqs;
        std::array<float, 3> tones;
        int32_t count;
        const char* what;
    };
    const Case cases[] = {
        {{523, 329, 261, 392}, c, 3, "C chord: root an octave down, third, fifth"},
        {{}, c, 0, "no strings"},
        {{261.6f + 3.0f}, c, 0, "exactly 3 Hz away is no match"},
        {{261.6f + 2.99f}, c, 1, "just inside the tolerance"},
        {{261.6f, 261.6f}, c, 1, "a tone is used up once"},
        {{523.2f, 523.2f}, c, 1, "the octave of a used tone finds nothing"},
        {{1046.4f}, c, 1, "two octaves down"},
        {{130.8f}, c, 0, "below a tone is never an octave match"},
        {{800.0f}, {400.0f, 200.0f, 100.0f}, 2, "one string uses up an octave and two octaves down"},
        {{400.0f}, {200.0f, 400.0f, 100.0f}, 2, "octave down, then a direct match stops the string"},
        {{400.0f}, {400.0f, 200.0f, 100.0f}, 1, "a direct match first stops at once"},
    };
    for (const auto& k : cases) EXPECT_EQ(CountMatchedTones(k.freqs, k.tones), k.count) << k.what;
}

// Slot 0 is string 1. "2:0" loses to the strum's fret 5, and "1:7" to the earlier "1:1".
TEST(ChordMaths, FingeringStrumWinsAndFirstNoteWins) {
    Fingering slots;
    slots.fill(-1);
    std::vector<std::string> infos;
    ApplyStrum("2:3@|@2:5", 4, slots);  // a later strum item overwrites
    ApplyNotes("2:0@|@1:1@|@1:7", 4, slots, infos);
    EXPECT_EQ(slots, (Fingering{1, 5, -1, -1, -1, -1}));
    EXPECT_EQ(infos, (std::vector<std::string>{"2:0", "1:1", "1:7"}));
}

TEST(ChordMaths, BadItemsAreLoggedAndSkipped) {
    LogCapture log;
    Fingering slots;
    slots.fill(-1);
    std::vector<std::string> infos;
    ApplyStrum("3:1:2@|@x:1@|@4", 4, slots);  // not exactly two parts, not numbers
    ApplyNotes("@|@5:2@|@0:1@|@a:b@|@3:2:9@|@@|@4:4@|@", 4, slots, infos);
    EXPECT_EQ(slots, (Fingering{-1, -1, 2, 4, -1, -1}));
    // Every piece still goes to the light items, in order.
    EXPECT_EQ(infos, (std::vector<std::string>{"5:2", "0:1", "a:b", "3:2:9", "4:4"}));
    // Three strum items and the notes "5:2", "0:1" and "a:b" make six. A note may carry a third
    // part, so "3:2:9" sets string 3 to fret 2.
    EXPECT_GE(log.Count("[error] light item"), 6);
    // The guitar has six strings.
    slots.fill(-1);
    ApplyStrum("6:1@|@5:2", 6, slots);
    EXPECT_EQ(slots, (Fingering{-1, -1, -1, -1, 2, 1}));
}

}  // namespace
}  // namespace zimbrel

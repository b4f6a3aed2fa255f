/*
 * Follows a beat from its texts to the analyser. GetBeatValidateData turns strum and note texts
 * into truncated string frequencies, the chord name into three tones, and returns how many tones
 * the strings cover. SetChordCheck sends the same kinds of data to the bound devices, or refuses
 * the beat before any device is called. The first tests read the output lists directly, and the
 * fixture tests read the calls kept by a recording fake.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "play/music/FreqUtil.h"
#include "play/music/GameUtilManager.h"
#include "play/music/PlayDevices.h"
#include "tests/fakes/play/RecordingDevices.h"

namespace zimbrel {
namespace {

// A null text leaves its part of the beat unset, while an empty text creates the part with nothing
// in it. The tests rely on the difference: a null chord is an error, but an empty chord name still
// yields three tones.
Ref<beat> MakeBeat(const char* chord, const char* noteInfo, const char* strokSpecial = nullptr, float length = 1) {
    auto b = std::make_shared<beat>();
    b->index = 3;
    b->length = length;
    if (chord) {
        b->chord = std::make_shared<chorddata>();
        b->chord->chordType = std::string(chord);
    }
    if (noteInfo) {
        b->note = std::make_shared<notedata>();
        b->note->noteInfo = std::string(noteInfo);
    }
    if (strokSpecial) {
        b->stroke = std::make_shared<strokedata>();
        b->stroke->strokSpecial = std::string(strokSpecial);
    }
    return b;
}

// The count starts at -1, a value no test expects, so a result of 0 must come from the call.
struct Data {
    std::vector<float> freqs, tones;
    std::vector<std::string> items;
    int32_t count = -1;
};

Data Validate(const Ref<beat>& b, int32_t capo = 0, bool uk = true) {
    Data d;
    d.count = GameUtilManager::GetBeatValidateData(b, d.freqs, d.tones, d.items, capo, uk);
    return d;
}

// Frequencies follow string number, not the order of the note text, whereas the light items keep
// the text's order. The count is 3 for four strings because 523, halved to 261.5, already uses up
// the root that 261 would match.
TEST(GameUtilManager, ChordCOnTheUkulele) {
    Data d = Validate(MakeBeat("C", "4:0@|@3:0@|@2:0@|@1:3"));
    EXPECT_EQ(d.freqs, (std::vector<float>{523, 329, 261, 392}));  // strings 1 to 4
    ASSERT_EQ(d.tones.size(), 3u);
    EXPECT_NEAR(d.tones[0], 261.6f, 0.001f);
    EXPECT_NEAR(d.tones[1], 329.595f, 0.001f);
    EXPECT_NEAR(d.tones[2], 391.957f, 0.001f);
    EXPECT_EQ(d.items, (std::vector<std::string>{"4:0", "3:0", "2:0", "1:3"}));
    EXPECT_EQ(d.count, 3);
}

TEST(GameUtilManager, StringFrequenciesTruncateTowardZero) {
    EXPECT_EQ(Validate(MakeBeat("C", "1:12")).freqs, (std::vector<float>{879}));
    EXPECT_EQ(Validate(MakeBeat("C", "1:3")).freqs, (std::vector<float>{523}));
    EXPECT_EQ(Validate(MakeBeat("C", "3:0"), 2).freqs, (std::vector<float>{293}));  // 261.6 * q^2 = 293.64
}

// Each tone is the lowest open string times the ratio to the power of its offset. Am on the
// ukulele has offsets 9, 0 and 4, so its root is 261.6 * q^9 = 439.957. Tones keep their
// fractions, unlike string frequencies.
TEST(GameUtilManager, WorkedChordTones) {
    struct Case {
        const char* chord;
        bool uk;
        float tones[3];
    };
    const Case cases[] = {
        {"C", true, {261.6f, 329.595f, 391.957f}},      {"Am", true, {439.957f, 261.6f, 329.595f}},
        {"G7", true, {391.957f, 493.835f, 293.636f}},   {"C#m", true, {277.156f, 329.595f, 415.264f}},
        {"Bb", true, {466.118f, 293.636f, 349.194f}},   {"C", false, {130.802f, 82.4f, 97.991f}},
        {"", true, {261.6f, 261.6f, 261.6f}},
    };
    for (const auto& c : cases) {
        Data d = Validate(MakeBeat(c.chord, ""), 0, c.uk);
        ASSERT_EQ(d.tones.size(), 3u) << c.chord;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(d.tones[size_t(i)], c.tones[i], 0.001f) << c.chord << " " << i;
        EXPECT_TRUE(d.freqs.empty());
        EXPECT_EQ(d.count, 0);
    }
    // The capo raises the tones as it raises the strings.
    Data d = Validate(MakeBeat("C", ""), 2);
    EXPECT_EQ(d.tones[0], 261.6f * std::pow(FreqUtil::base_quotiety, 2.0f));
}

TEST(GameUtilManager, StrumFingeringWinsButLightItemsAreTheNotes) {
    Data d = Validate(MakeBeat("C", "2:0@|@1:0@|@1:5", "2:3"));
    // String 1 from the first light item (440), string 2 at the strum's fret 3.
    EXPECT_EQ(d.freqs, (std::vector<float>{440, std::trunc(FreqUtil::getFreqWith(0, 3, 2, true))}));
    EXPECT_EQ(d.items, (std::vector<std::string>{"2:0", "1:0", "1:5"}));
}

// A caller that reuses its lists must clear them itself, or old entries stay in front of the new
// ones.
TEST(GameUtilManager, ListsAreAppendedNeverCleared) {
    Data d;
    d.freqs = {1};
    d.tones = {2};
    d.items = {"x"};
    GameUtilManager::GetBeatValidateData(MakeBeat("C", "3:0"), d.freqs, d.tones, d.items, 0, true);
    EXPECT_EQ(d.freqs.size(), 2u);
    EXPECT_EQ(d.tones.size(), 4u);
    EXPECT_EQ(d.items, (std::vector<std::string>{"x", "3:0"}));
}

TEST(GameUtilManager, OutsideDataIsSkippedNotRead) {
    LogCapture log;
    // Strings 5 and 6 are no ukulele strings; bad pieces give no frequency.
    Data d = Validate(MakeBeat("C", "5:1@|@6:0@|@x:y@|@3:0", "5:2@|@0:1"));
    EXPECT_EQ(d.freqs, (std::vector<float>{261}));
    EXPECT_EQ(d.items.size(), 4u);
    // Five errors: the notes "5:1", "6:0" and "x:y", and the strum items "5:2" and "0:1". The bad
    // notes still appear among the four light items.
    EXPECT_GE(log.Count("[error] light item"), 5);
    // The guitar takes them.
    Data g = Validate(MakeBeat("C", "5:1@|@6:0"), 0, false);
    EXPECT_EQ(g.freqs.size(), 2u);
}

TEST(GameUtilManager, BeatsWithoutChordOrNote) {
    LogCapture log;
    Data none = Validate(MakeBeat(nullptr, "1:0"));
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(none.freqs.empty() && none.tones.empty() && none.items.empty());
    EXPECT_TRUE(log.Contains("[error] GetBeatValidateData"));
    Data null = Validate(nullptr);
    EXPECT_TRUE(null.tones.empty());
    // No note: no strings, three tones, count 0.
    Data noNote = Validate(MakeBeat("G", nullptr));
    EXPECT_TRUE(noNote.freqs.empty());
    EXPECT_EQ(noNote.tones.size(), 3u);
    EXPECT_EQ(noNote.count, 0);
}

// --- the single-chord check against recording fakes ---

class ChordCheckTest : public ::testing::Test {
protected:
    // One fake takes both device roles, so the calls land in a single list and their order can be
    // checked.
    void SetUp() override { PlayDevices::Bind(&rec_, &rec_); }
    // The binding outlives the test, but rec_ does not, so it is undone before the fixture is
    // destroyed.
    void TearDown() override { PlayDevices::Bind(nullptr, nullptr); }
    test::RecordingDevices rec_;
};

TEST_F(ChordCheckTest, ArmsTheAnalyserAndLightsTheChord) {
    auto b = MakeBeat("C", "4:0@|@3:0@|@2:0@|@1:3", nullptr, 0.5f);
    // The index sent is this argument, 7, not the beat's own index of 3. The window is 2 long
    // although the beat's length is 0.5.
    GameUtilManager::SetChordCheck(b, 7);
    ASSERT_EQ(rec_.calls.size(), 4u);
    EXPECT_EQ(rec_.calls[0], "window 0 0 0 0");
    EXPECT_EQ(rec_.calls[1], "window 1 0 2 0");
    // index, string frequencies and count, three chord tones and count, matched, tag
    EXPECT_EQ(rec_.calls[2].rfind("freq 7 [523,329,261,392] 4 [", 0), 0u) << rec_.calls[2];
    // The tones are unrounded floats, so just the text before and after them is compared.
    EXPECT_EQ(rec_.calls[2].substr(rec_.calls[2].size() - 7), "] 3 3 0") << rec_.calls[2];
    EXPECT_EQ(rec_.calls[3], "left [4:0,3:0,2:0,1:3] 1");
    EXPECT_EQ(b->length, 0.5f);  // the caller's beat is untouched
}

TEST_F(ChordCheckTest, RefusesBeatsWithoutAChordAndSingleNotes) {
    for (const char* name : {"1st", "2nd", "3rd", "4th", "5th", "6th"}) {
        // A fresh capture for each name keeps the expected count at 1.
        LogCapture log;
        GameUtilManager::SetChordCheck(MakeBeat(name, "1:0"), 1);
        EXPECT_EQ(log.Count("[error] Uk Not Implement This"), 1) << name;
    }
    LogCapture log;
    GameUtilManager::SetChordCheck(MakeBeat(nullptr, "1:0"), 1);
    GameUtilManager::SetChordCheck(nullptr, 1);
    EXPECT_EQ(log.Count("[error] Uk Not Implement This"), 2);
    EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(ChordCheckTest, SingleNoteNamesAreExact) {
    GameUtilManager::SetChordCheck(MakeBeat("7th", "1:0"), 2);  // a chord name like any other
    EXPECT_EQ(rec_.calls.size(), 4u);
}

}  // namespace
}  // namespace zimbrel

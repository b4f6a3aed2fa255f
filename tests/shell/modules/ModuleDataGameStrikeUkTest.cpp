/*
 * Checks how a strike record turns a comma-separated strum pattern into beats, each with a stroke,
 * a chord and a note text. The fixture fills the shared chord list, Record wraps a pattern in a
 * record, and the first beats() call parses it; later calls return the same list until it is
 * empty. Failures come back through beatsError() and the log, with an empty list.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "shell/config/Config.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"

namespace zimbrel {
namespace {

// The frets are given in string order: the first number belongs to string 1, as the note text
// expected further down shows.
Ref<chorddata> Chord(const char* name, std::vector<int32_t> frets) {
    auto c = std::make_shared<chorddata>();
    c->chordType = std::string(name);
    c->defaultStrings = std::move(frets);
    return c;
}

class StrikeRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two chords are named "C" with different frets, so a test can tell whether the first or
        // the last match is used.
        Config::allSimpleChord = {Chord("Am", {0, 0, 0, 2}), Chord("C", {3, 0, 0, 0}), Chord("C", {9, 9, 9, 9})};
    }
    void TearDown() override { Config::allSimpleChord.clear(); }
    // A nullopt pattern stays distinct from an empty string: the first is reported as an error,
    // the second gives an empty list without one.
    ModuleDataGameStrikeUk Record(std::optional<std::string> pattern) {
        ModuleDataGameStrikeUk r;
        r.ukStrikeData = std::make_shared<courcedata>();
        r.ukStrikeData->beats = std::move(pattern);
        return r;
    }
};

TEST_F(StrikeRecordTest, Identity) {
    ModuleDataGameStrikeUk r;
    EXPECT_EQ(r.moduleID(), 31);
    EXPECT_EQ(r.moduleType(), EModuleType::module);
    EXPECT_FALSE(r.isRestart || r.fromChord || r.shouldPlay);
    EXPECT_EQ(r.keyChordPercent, 0);
    EXPECT_FALSE(r.keyChord.has_value());
}

TEST_F(StrikeRecordTest, PatternTable) {
    struct Stroke {
        int32_t direction;
        float length;
    };
    struct Case {
        const char* pattern;
        std::vector<Stroke> strokes;
    };
    // A pattern shares four beats among its slots. The first has 8 slots of 0.5; a 0 lengthens the
    // stroke before it, so "-1,0" becomes one stroke of 1.0. Empty fields are dropped before
    // counting: "1,,-1" has two slots of 2.0. Spaces around a number are ignored.
    const Case cases[] = {
        {"-1,0,-1,1,0,1,-1,1", {{-1, 1.0f}, {-1, 0.5f}, {1, 1.0f}, {1, 0.5f}, {-1, 0.5f}, {1, 0.5f}}},
        {"1", {{1, 4.0f}}},
        {"-1,0,0,0", {{-1, 4.0f}}},
        {"1,,-1", {{1, 2.0f}, {-1, 2.0f}}},
        {",1,-1,", {{1, 2.0f}, {-1, 2.0f}}},
        {" -1,1 ", {{-1, 2.0f}, {1, 2.0f}}},
        {"2,-1", {{2, 2.0f}, {-1, 2.0f}}},
        {"-1,1,-1", {{-1, 4.0f / 3}, {1, 4.0f / 3}, {-1, 4.0f / 3}}},
        {"", {}},
        {",,", {}},
    };
    for (const auto& c : cases) {
        auto r = Record(std::string(c.pattern));
        auto& beats = r.beats();
        // Must stop the test on a mismatch, since the loop indexes c.strokes by the beats'
        // positions.
        ASSERT_EQ(beats.size(), c.strokes.size()) << c.pattern;
        for (size_t i = 0; i < beats.size(); ++i) {
            const auto& b = *beats[i];
            EXPECT_EQ(b.index, int32_t(i)) << c.pattern;
            EXPECT_FLOAT_EQ(b.length, c.strokes[i].length) << c.pattern << " #" << i;
            ASSERT_TRUE(b.stroke);
            EXPECT_EQ(b.stroke->direction, c.strokes[i].direction) << c.pattern << " #" << i;
            EXPECT_EQ(b.mesureId, 0);
            EXPECT_FALSE(b.group.has_value());
        }
        EXPECT_FALSE(r.beatsError().has_value()) << c.pattern;
    }
}

TEST_F(StrikeRecordTest, EveryBeatSharesTheFirstCChordAndOwnsItsNote) {
    auto r = Record(std::string("1,-1,1"));
    auto& beats = r.beats();
    ASSERT_EQ(beats.size(), 3u);
    for (const auto& b : beats) {
        // Compares pointers, so the beats have to share the chord object in the list, not hold
        // equal copies.
        EXPECT_EQ(b->chord, Config::allSimpleChord[1]);
        ASSERT_TRUE(b->note);
        EXPECT_EQ(b->note->noteInfo, std::optional<std::string>("1:3@|@2:0@|@3:0@|@4:0@|@"));
        EXPECT_FALSE(b->note->effect.has_value());
    }
    EXPECT_NE(beats[0]->note, beats[1]->note);
    EXPECT_EQ(ModuleDataGameStrikeUk::ChordLightText(*Chord("C", {0, 0, 0, 3})), "1:0@|@2:0@|@3:0@|@4:3@|@");
}

TEST_F(StrikeRecordTest, ReadsAreCachedUntilEmptied) {
    auto r = Record(std::string("1,0,-1,0"));
    auto* first = &r.beats();
    auto firstBeat = r.beats()[0];
    EXPECT_EQ(&r.beats(), first);
    EXPECT_EQ(r.beats()[0], firstBeat);
    // A changed pattern is not read while the list is kept.
    r.ukStrikeData->beats = std::string("1");
    // The old pattern gives two strokes, the new one would give one, so 2 proves the list was not
    // rebuilt.
    EXPECT_EQ(r.beats().size(), 2u);
    // Emptied by a caller: built anew with new beats.
    r.beats().clear();
    EXPECT_EQ(&r.beats(), first);
    ASSERT_EQ(r.beats().size(), 1u);
    // firstBeat still owns the old beat, so its address cannot be reused and the comparison is
    // reliable.
    EXPECT_NE(r.beats()[0], firstBeat);
}

TEST_F(StrikeRecordTest, BadPatternsAreReportedNotThrown) {
    struct Case {
        std::optional<std::string> pattern;
        const char* error;
    };
    const Case cases[] = {
        {std::string("1,x,-1"), "not an integer"},
        {std::string("1,1.5"), "not an integer"},
        {std::string("1,- 1"), "not an integer"},
        {std::string("0,1,-1"), "starts with a rest"},
        {std::string(",0,1"), "starts with a rest"},
        {std::nullopt, "no strum pattern"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so a message from an earlier pattern cannot satisfy the check.
        LogCapture log;
        auto r = Record(c.pattern);
        EXPECT_TRUE(r.beats().empty());
        ASSERT_TRUE(r.beatsError().has_value());
        EXPECT_NE(r.beatsError()->find(c.error), std::string::npos) << *r.beatsError();
        EXPECT_TRUE(log.Contains("[error] ModuleDataGameStrikeUk beats"));
    }
    // A record without any ukStrikeData must report an error as well, not crash.
    ModuleDataGameStrikeUk none;
    EXPECT_TRUE(none.beats().empty());
    EXPECT_TRUE(none.beatsError().has_value());
}

TEST_F(StrikeRecordTest, NoCChordIsAnErrorUntilTheListHasOne) {
    // The lower-case "c" must not match: the chord name is compared with case.
    Config::allSimpleChord = {Chord("c", {1, 1, 1, 1}), Chord("Am", {0, 0, 0, 2})};
    auto r = Record(std::string("1,-1"));
    LogCapture log;
    EXPECT_TRUE(r.beats().empty());
    EXPECT_NE(r.beatsError()->find("no chord \"C\""), std::string::npos);
    Config::allSimpleChord.push_back(Chord("C", {0, 0, 0, 3}));
    // A failed read leaves the list empty, so the next read tries again; success also clears the
    // earlier error.
    EXPECT_EQ(r.beats().size(), 2u);
    EXPECT_FALSE(r.beatsError().has_value());
}

}  // namespace
}  // namespace zimbrel

/*
 * Turns literal JSON into chart, course, lyric, library and video records, and separator-joined
 * strings into light items and loop numbers, then checks the results. Where errors matter, a log
 * capture opened before the parse shows which lines were written. A bad field or piece costs only
 * itself and one error line, whereas chart text that is broken or has the wrong root gives a null
 * record.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "shell/content/ContentJson.h"
#include "shell/content/LightItem.h"

using namespace zimbrel;

namespace {

// The three measures cover a beat list that is filled, left out and null. Their index values 1, 3
// and 4 have a gap, so list position and index differ.
const char* kChart = R"({
  "key":"C","title":"Sample","bpm":96,"beatFlag":"4:4","type":"song","loop":"3@|@1","capo":0,
  "measures":[
    {"index":1,"beats":[
      {"index":0,"length":1,"group":"g","chord":{"chordType":"C","defaultStrings":[3,0,0,0],"fingerStrings":[3,0,0,0]},
       "stroke":{"direction":-1,"strokeStringInfo":[1,2,3,4],"strokSpecial":"1:3@|@"}},
      {"index":1,"length":0.5,"note":{"noteInfo":"2:3@|@1:0","effect":""}}]},
    {"index":3},
    {"index":4,"beats":null}]
})";

TEST(ContentRecords, ChartFill) {
    LogCapture cap;
    auto m = ParseChart(kChart);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->title, "Sample");
    EXPECT_EQ(m->bpm, 96);
    EXPECT_EQ(m->beatFlag, "4:4");
    ASSERT_TRUE(m->measures);
    ASSERT_EQ(m->measures->size(), 3u);
    const auto& m1 = *(*m->measures)[0];
    ASSERT_EQ(m1.beats->size(), 2u);
    const auto& b0 = *(*m1.beats)[0];
    EXPECT_EQ(b0.length, 1.0f);  // integer into a float field
    EXPECT_EQ(b0.chord->chordType, "C");
    EXPECT_EQ(*b0.chord->defaultStrings, (std::vector<int32_t>{3, 0, 0, 0}));
    EXPECT_EQ(b0.stroke->direction, -1);
    EXPECT_EQ(b0.note, nullptr);
    EXPECT_EQ((*m1.beats)[1]->note->noteInfo, "2:3@|@1:0");
    // a measure without "beats" has an empty list; "beats":null has none
    ASSERT_TRUE((*m->measures)[1]->beats);
    EXPECT_TRUE((*m->measures)[1]->beats->empty());
    EXPECT_FALSE((*m->measures)[2]->beats);
    EXPECT_TRUE(cap.Lines().empty());
}

TEST(ContentRecords, ChartEdges) {
    auto noMeasures = ParseChart(R"({"bpm":0})");
    ASSERT_NE(noMeasures, nullptr);
    EXPECT_FALSE(noMeasures->measures);
    EXPECT_EQ(noMeasures->bpm, 0);  // kept as the JSON says

    LogCapture cap;
    // Three fields cannot be stored: 120.5 is not whole, 99999999999 is above the int32 limit of
    // 2147483647, and "x" is no number. Each stays 0 and logs one line, hence the count of 3,
    // while the records around them are still built.
    auto bad = ParseChart(R"({"bpm":120.5,"capo":99999999999,"measures":[{"beats":[{"length":"x"}]}]})");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->bpm, 0);
    EXPECT_EQ(bad->capo, 0);
    EXPECT_EQ((*(*bad->measures)[0]->beats)[0]->length, 0.0f);
    EXPECT_EQ(cap.Count("[error] JSON field"), 3);

    // The last text is valid JSON, but its root is a number, so it fails like the broken ones. A
    // fresh capture per text makes each one log its own error.
    for (const char* t : {"", "not json", "[1,2]", "{\"measures\":", "3"}) {
        LogCapture c2;
        EXPECT_EQ(ParseChart(t), nullptr) << t;
        EXPECT_TRUE(c2.Contains("[error] chart")) << t;
    }
}

// The copy is shallow: scalars such as length are its own, but chord and stroke point to the same
// objects as the original, so editing them through the clone would change both.
TEST(ContentRecords, GetCloneSharesSubRecords) {
    auto m = ParseChart(kChart);
    const auto& b = *(*(*m->measures)[0]->beats)[0];
    auto c = b.GetClone();
    EXPECT_EQ(c->chord, b.chord);
    EXPECT_EQ(c->stroke, b.stroke);
    c->length = 4;
    EXPECT_EQ(b.length, 1.0f);
}

TEST(ContentRecords, CoursesLyricsLibrary) {
    auto levels = ParseCourseList(R"([{"name":"L1","courses":[{"name":"a","chords":["C","G"],"bpm":80}]},{"name":"L2"}])");
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->size(), 2u);
    EXPECT_EQ(*(*(*levels)[0]->courses)[0]->chords, (std::vector<Text>{"C", "G"}));
    EXPECT_TRUE((*(*(*levels)[0]->courses)[0]->diffcultpoint).empty());
    ASSERT_TRUE((*levels)[1]->courses);
    EXPECT_TRUE((*levels)[1]->courses->empty());
    EXPECT_EQ((*levels)[1]->video, nullptr);

    auto lib = ParseLibrary(R"({"songData":[{"title":"T","gtp":"g"}]})");
    ASSERT_NE(lib, nullptr);
    // The JSON gives no version, so this value is the record's default.
    EXPECT_EQ(lib->libVersion, "1.0");
    EXPECT_EQ((*lib->songData)[0]->gtp, "g");

    auto lyrics = ParseLyrics(R"([{"stime":1500,"duration":800.5,"words":[{"stime":0,"txt":"la"}]},{"stime":3000}])");
    ASSERT_TRUE(lyrics);
    EXPECT_EQ((*lyrics)[0]->stime, 1500.0f);
    EXPECT_EQ((*(*lyrics)[0]->words)[0]->txt, "la");
    // Unlike a level without "courses", which gets an empty list, a lyric line without "words" has
    // no list, so callers must test it before use.
    EXPECT_FALSE((*lyrics)[1]->words);

    auto video = ParseVideoCourse(R"({"videoName":"v","videoEvents":[{"eventTime":1.5,"eventType":2,"eventData":"C","numparam1":3}]})");
    ASSERT_NE(video, nullptr);
    const auto& e = *(*video->videoEvents)[0];
    EXPECT_EQ(e.eventType, 2);
    EXPECT_EQ(e.stringparam1, "");
    EXPECT_TRUE(video->videoResname->empty());

    EXPECT_FALSE(ParseCourseList(R"({"name":"not a list"})"));
}

TEST(LightItems, Spellings) {
    std::vector<LightItem> two{{1, 2}, {3, 4}};
    for (const char* t : {"1:2@|@3:4", "1:2@|@3:4@|@", "@|@1:2@|@@|@3:4", "1:2|3:4", " 1 : 2 @3:4"}) {
        LogCapture cap;
        EXPECT_EQ(ParseLightItems(t), two) << t;
        EXPECT_TRUE(cap.Lines().empty()) << t;
    }
    EXPECT_TRUE(ParseLightItems("").empty());
    // Joining puts a separator after the last item too; the second spelling above shows that such
    // text parses back to the same items.
    EXPECT_EQ(JoinLightItems(two), "1:2@|@3:4@|@");
}

TEST(LightItems, BadPiecesAreLoggedAndSkipped) {
    LogCapture cap;
    // Of seven pieces, five fail: a letter, a single number, three numbers, a number too large for
    // int32 and a missing second half. Each logs one line and parsing goes on with the next piece.
    auto items = ParseLightItems("1:2@|@x:1@|@3@|@1:2:3@|@99999999999:1@|@2:@|@-1:5");
    // -1:5 is two whole numbers: ranges are the caller's to check
    EXPECT_EQ(items, (std::vector<LightItem>{{1, 2}, {-1, 5}}));
    EXPECT_EQ(cap.Count("[error] light item is not two whole numbers"), 5);
}

TEST(LightItems, Loop) {
    EXPECT_EQ(ParseLoop("3@|@1"), (std::vector<int32_t>{3, 1}));
    LogCapture cap;
    EXPECT_EQ(ParseLoop("@|@2@|@a@|@4@|@"), (std::vector<int32_t>{2, 4}));
    EXPECT_TRUE(cap.Contains("[error] loop entry is not a whole number: a"));
}

}  // namespace

/*
 * Reads JSON into structs declared with ZIMBREL_JSON_FIELDS and writes them back. The tests
 * separate three outcomes for a field: an absent key keeps the constructor's value, null empties
 * it quietly, and a value of the wrong kind empties it and logs an error naming the field. Text
 * that is not JSON at all makes FromJson return false and leaves the target alone.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/json/JsonRecord.h"

using namespace zimbrel;
using namespace zimbrel::json;

namespace {

struct Inner {
    int32_t n = 7;
    ZIMBREL_JSON_FIELDS(Inner, n)
};

// One member for each shape of field. Most defaults are deliberately not empty, so a field that
// was left alone can be told from one that was reset.
struct Rec {
    int32_t bpm = 90;
    float length = 0.5f;
    bool on = true;
    std::optional<std::string> title;
    std::string plain = "p";
    std::optional<std::vector<int32_t>> made = std::vector<int32_t>{1, 2};
    std::optional<std::vector<std::shared_ptr<Inner>>> items;
    std::shared_ptr<Inner> inner;
    Inner byValue;
    ZIMBREL_JSON_FIELDS(Rec, bpm, length, on, title, plain, made, items, inner, byValue)
};

// Starts from a fresh Rec and expects FromJson to succeed. A field of the wrong kind does not make
// it fail; that shows only in the value and the log.
Rec Fill(const char* text) {
    Rec r;
    EXPECT_TRUE(FromJson(text, r));
    return r;
}

TEST(JsonRecord, EmptyMapKeepsConstructorValues) {
    Rec r = Fill("{}");
    EXPECT_EQ(r.bpm, 90);
    EXPECT_EQ(r.length, 0.5f);
    EXPECT_TRUE(r.on);
    EXPECT_FALSE(r.title);
    EXPECT_EQ(r.plain, "p");
    ASSERT_TRUE(r.made);
    EXPECT_EQ(*r.made, (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(r.items);
    EXPECT_EQ(r.inner, nullptr);
    EXPECT_EQ(r.byValue.n, 7);
}

TEST(JsonRecord, KindRules) {
    struct Case {
        // The length column is 0.5 wherever the text has no "length", since that is the
        // constructor's value. A bpm of 0 means the field was reset, and 90 that it was never
        // touched.
        const char* text;
        int32_t bpm;
        float length;
        bool logged;
    } cases[] = {
        {R"({"bpm":120,"length":1})", 120, 1.0f, false},   // an integer widens into a float field
        {R"({"bpm":120.5})", 0, 0.5f, true},                // a float does not fit an integer field
        {R"({"bpm":"120"})", 0, 0.5f, true},                // nor text
        {R"({"bpm":2147483648})", 0, 0.5f, true},           // a huge number is text
        {R"({"bpm":null,"length":null})", 0, 0.0f, false},  // null gives the empty value quietly
        {R"({"Bpm":5})", 90, 0.5f, false},                  // keys match case-sensitively
    };
    for (const auto& c : cases) {
        // A new capture for each row, so that an error logged by an earlier row cannot satisfy a
        // later one.
        LogCapture cap;
        Rec r = Fill(c.text);
        EXPECT_EQ(r.bpm, c.bpm) << c.text;
        EXPECT_EQ(r.length, c.length) << c.text;
        EXPECT_EQ(cap.Contains("[error] JSON field"), c.logged) << c.text;
    }
}

TEST(JsonRecord, TextAndListFields) {
    LogCapture cap;
    Rec r = Fill(R"({"title":5,"plain":null,"made":null,"items":[{"n":1},null,{}],"inner":{"n":3}})");
    EXPECT_FALSE(r.title);
    EXPECT_TRUE(cap.Contains("[error] JSON field title: integer does not fit text"));
    EXPECT_EQ(r.plain, "");
    EXPECT_FALSE(r.made);  // null replaces the constructor's list
    ASSERT_TRUE(r.items);
    ASSERT_EQ(r.items->size(), 3u);
    EXPECT_EQ((*r.items)[0]->n, 1);
    // A null in the list keeps its place as a null pointer, so the indexes of later elements do
    // not shift.
    EXPECT_EQ((*r.items)[1], nullptr);
    EXPECT_EQ((*r.items)[2]->n, 7);  // the element's constructor applies
    EXPECT_EQ(r.inner->n, 3);

    Rec fresh = Fill(R"({"made":[5]})");  // a new list, not appended to the constructor's
    EXPECT_EQ(*fresh.made, std::vector<int32_t>{5});
}

TEST(JsonRecord, WrongShapesLogAndDefault) {
    LogCapture cap;
    Rec r = Fill(R"({"items":{"n":1},"inner":[1],"made":"x","byValue":3,"on":1})");
    EXPECT_FALSE(r.items);
    EXPECT_EQ(r.inner, nullptr);
    EXPECT_FALSE(r.made);
    // A nested record held by value has no empty state, so it ends with its constructor's 7.
    EXPECT_EQ(r.byValue.n, 7);
    // The constructor sets `on` to true, so false shows that the misfit reset it: 1 is not taken
    // as a boolean.
    EXPECT_FALSE(r.on);
    EXPECT_TRUE(cap.Contains("[error] JSON field items: map does not fit list"));
    Rec nested = Fill(R"({"items":[{"n":1.5}]})");
    // The logged path carries the list index, which leads to the bad element.
    EXPECT_TRUE(cap.Contains("[error] JSON field items[0].n: float does not fit integer"));
}

TEST(JsonRecord, NotJsonLeavesTheTargetAndLogs) {
    LogCapture cap;
    Rec r;
    // Differs from the default 90, so resetting the record would show as clearly as filling it.
    r.bpm = 1;
    EXPECT_FALSE(FromJson("{oops", r, "test record"));
    EXPECT_EQ(r.bpm, 1);
    EXPECT_TRUE(cap.Contains("[error] JSON decode failed (test record)"));
}

TEST(JsonRecord, WritesFieldsByName) {
    Rec r;
    r.title = "\xe4\xb8\xad";
    r.items = std::vector<std::shared_ptr<Inner>>{std::make_shared<Inner>(), nullptr};
    EXPECT_EQ(ToJson(r),
              R"({"bpm":90,"length":0.5,"on":true,"title":"\u4e2d","plain":"p","made":[1,2],)"
              R"("items":[{"n":7},null],"inner":null,"byValue":{"n":7}})");
    Rec back;
    ASSERT_TRUE(FromJson(ToJson(r), back));
    EXPECT_EQ(back.title, r.title);
    EXPECT_EQ(back.items->size(), 2u);
}

}  // namespace

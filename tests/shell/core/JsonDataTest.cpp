/*
 * Reads values out of decoded JSON objects by single key, by key path and as lists, and checks
 * both the value and the log line each read leaves. Failed reads never throw here; they give the
 * type's default, such as 0, none or an empty list. What differs is the logging: a null value
 * under a single key and a failed text-list lookup stay silent, while a missing key, a wrong kind
 * or a broken path is reported.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "shell/core/JsonData.h"

using namespace zimbrel;
using Keys = JsonData::Keys;

namespace {

// Returns an empty object when the text is not one, so the calling test records the failure and
// goes on without a null pointer. ASSERT macros cannot be used here because they need a function
// returning void.
json::ObjectPtr Map(const char* text) {
    json::Value v = json::Decode(text);
    EXPECT_TRUE(v.isObject()) << text;
    return v.isObject() ? v.asObject() : json::MakeObject();
}

// These are matched as substrings of the captured lines, so their odd spacing must stay exactly as
// it is logged. The key name follows the first one directly.
const char* kMissing = "[error] try get Not Exist Key in Hashtable ::   key:";
const char* kPath = "[error] get Json Path Node Fail  :";
const char* kList = "[error] get JsonArray Path Node Fail  :";

TEST(JsonData, SingleKeyReads) {
    LogCapture cap;
    auto m = Map(R"({"a":3,"f":2.5,"s":"x","b":true,"n":null,"o":{},"l":[]})");
    EXPECT_EQ(JsonData::GetJsonData<int32_t>(*m, "a"), 3);
    EXPECT_EQ(JsonData::GetJsonData<float>(*m, "f"), 2.5f);
    EXPECT_EQ(JsonData::GetJsonData<JsonData::Text>(*m, "s"), "x");
    EXPECT_TRUE(JsonData::GetJsonData<bool>(*m, "b"));
    EXPECT_NE(JsonData::GetJsonData<json::ObjectPtr>(*m, "o"), nullptr);
    EXPECT_NE(JsonData::GetJsonData<json::ArrayPtr>(*m, "l"), nullptr);
    EXPECT_TRUE(JsonData::GetJsonData<json::Value>(*m, "a").isInt());
    // null: default without a line
    EXPECT_EQ(JsonData::GetJsonData<int32_t>(*m, "n"), 0);
    EXPECT_FALSE(JsonData::GetJsonData<JsonData::Text>(*m, "n"));
    EXPECT_TRUE(cap.Lines().empty());
}

TEST(JsonData, MissingKeyLogsAndGivesDefault) {
    LogCapture cap;
    auto m = Map("{}");
    EXPECT_FALSE(JsonData::GetJsonData<bool>(*m, "success"));
    EXPECT_TRUE(cap.Contains(std::string(kMissing) + "success"));
    EXPECT_EQ(JsonData::GetJsonData<json::ObjectPtr>(*m, "userObj"), nullptr);
}

// The number's spelling decides its kind: 3.0 is refused as an int although it is whole, and 2 is
// refused as a float. Nothing is converted, so the caller must ask for the kind the JSON holds.
TEST(JsonData, WrongKindIsLoggedNotThrown) {
    struct Case {
        const char* text;
        bool asInt;
    } cases[] = {{R"({"a":3.0})", true}, {R"({"a":2})", false}, {R"({"a":"3"})", true}};
    for (const auto& c : cases) {
        LogCapture cap;
        auto m = Map(c.text);
        // The type is a template argument and cannot come from the table, so the flag picks
        // between two calls.
        if (c.asInt)
            EXPECT_EQ(JsonData::GetJsonData<int32_t>(*m, "a"), 0) << c.text;
        else
            EXPECT_EQ(JsonData::GetJsonData<float>(*m, "a"), 0.0f) << c.text;
        EXPECT_TRUE(cap.Contains("[error] try get Json Key Type Mismatch ::   key:a")) << c.text;
    }
}

// Which line appears depends on where the walk stops. With {} the first node is absent, which is a
// path failure; with {"userObj":{}} the parent is reached and only the last key is absent, which
// is a missing key. An empty key list also counts as a path failure.
TEST(JsonData, KeyPathReads) {
    struct Case {
        const char* text;
        Keys keys;
        int32_t value;
        const char* line;  // expected log line start, or none
    } cases[] = {
        {R"({"userObj":{"ismaster":1}})", {"userObj", "ismaster"}, 1, nullptr},
        {R"({"a":3})", {"a"}, 3, nullptr},
        {R"({"a":3.0})", {"a"}, 0, kPath},
        {R"({"userObj":null})", {"userObj", "ismaster"}, 0, kPath},
        {R"({})", {"userObj", "ismaster"}, 0, kPath},
        {R"({"userObj":{}})", {"userObj", "ismaster"}, 0, kMissing},
        {R"({"userObj":5})", {"userObj", "ismaster"}, 0, kPath},
        {R"({"a":3})", {}, 0, kPath},
    };
    for (const auto& c : cases) {
        LogCapture cap;
        auto m = Map(c.text);
        EXPECT_EQ(JsonData::GetIntJsonData(m.get(), c.keys), c.value) << c.text;
        if (c.line) {
            EXPECT_TRUE(cap.Contains(c.line)) << c.text;
            // One failed read must leave one line, so a break early in the path is not reported
            // again further down.
            EXPECT_EQ(cap.Lines().size(), 1u) << c.text;
        } else {
            EXPECT_TRUE(cap.Lines().empty()) << c.text;
        }
    }
    LogCapture cap;
    EXPECT_FALSE(JsonData::GetStringJsonData(nullptr, {"a"}));
    EXPECT_TRUE(cap.Contains(kPath));
}

TEST(JsonData, ListReads) {
    {
        LogCapture cap;
        auto m = Map(R"({"items":"x"})");
        EXPECT_TRUE(JsonData::GetArrayJsonData(m.get(), {"items"}).empty());
        EXPECT_TRUE(JsonData::GetArrayJsonData(m.get(), {"none"}).empty());
        EXPECT_TRUE(cap.Lines().empty());
    }
    {
        LogCapture cap;
        auto m = Map(R"({"items":["a",1,"b"]})");
        auto l = JsonData::GetArrayJsonData(m.get(), {"items"});
        // The number 1 is dropped and logged, and reading stops at it or after it without keeping
        // "b", so the result is shorter than the JSON list.
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0], "a");
        EXPECT_TRUE(cap.Contains(kList));
    }
    {
        auto m = Map(R"({"r":{"items":[{"k":1},null,{}]}})");
        auto l = JsonData::GetJsonList<json::ObjectPtr>(m, {"r", "items"});
        ASSERT_EQ(l.size(), 3u);
        // A null element keeps its place as a null pointer, so the size stays 3 and callers must
        // check each entry before using it.
        EXPECT_EQ(l[1], nullptr);
    }
    LogCapture cap;
    EXPECT_TRUE(JsonData::GetJsonList<json::Value>(nullptr, {"a", "b"}).empty());
    EXPECT_TRUE(cap.Contains(kList));
}

TEST(JsonData, ForeachPassesTextOrNone) {
    auto m = Map(R"({"a":"x","b":2,"c":null})");
    std::map<std::string, JsonData::Text> seen;
    JsonData::ForeachStringJsonData(*m, [&](const std::string& k, const JsonData::Text& v) { seen[k] = v; });
    // The size has to be checked before the lookups below, because operator[] on a map inserts an
    // empty entry for an absent key and would hide one that was never passed.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen["a"], "x");
    EXPECT_FALSE(seen["b"]);
    EXPECT_FALSE(seen["c"]);
}

}  // namespace

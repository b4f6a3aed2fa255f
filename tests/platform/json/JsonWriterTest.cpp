/*
 * Checks the text that the JSON writer produces: string escapes, the form of floats, and a whole
 * document that must come back unchanged after Decode and Write.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

using namespace zimbrel::json;

namespace {

// Output is pure ASCII. U+1F3B8 lies beyond 16 bits and becomes the surrogate pair d83c dfb8, and
// an invalid byte becomes U+FFFD. Inputs holding a NUL need an explicit length.
TEST(JsonWriter, StringEscapes) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain ~ text", "\"plain ~ text\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {std::string("a\0b", 3), "\"a\\u0000b\""},
        {"\x7f", "\"\\u007f\""},
        {"/", "\"/\""},
        {"\xc3\xa9", "\"\\u00e9\""},
        {"\xe4\xb8\xad\xe6\x96\x87", "\"\\u4e2d\\u6587\""},
        {"\xf0\x9f\x8e\xb8", "\"\\ud83c\\udfb8\""},
        {"\xff", "\"\\ufffd\""},
    };
    for (const auto& c : cases) {
        std::string out;
        WriteString(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

// Seven significant digits are kept, so 1.2345678 ends in 568. Negative zero loses its sign, and
// NaN and infinity, which JSON lacks, become null.
TEST(JsonWriter, FloatForm) {
    struct Case {
        float f;
        const char* out;
    } cases[] = {{1.5f, "1.5"}, {3.0f, "3"}, {0.1f, "0.1"}, {-0.25f, "-0.25"}, {1.2345678f, "1.234568"},
                 {1e10f, "1E+10"}, {1e-7f, "1E-07"}, {-0.0f, "0"}, {NAN, "null"}, {INFINITY, "null"}};
    for (const auto& c : cases) {
        std::string out;
        WriteFloat(out, c.f);
        EXPECT_EQ(out, c.out) << c.f;
    }
}

TEST(JsonWriter, ValuesRoundTrip) {
    const char* text = R"({"a":[1,2.5,"x",true,false,null],"b":{"c":-7}})";
    Value v = Decode(text);
    EXPECT_EQ(Write(v), text);
    EXPECT_EQ(Write(Value()), "null");
}

}  // namespace

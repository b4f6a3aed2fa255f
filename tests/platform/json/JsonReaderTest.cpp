/*
 * Decodes JSON text and checks the resulting Value: which kind a number becomes, how objects,
 * lists and escapes come out, and what is rejected. A parameterised table covers the number rule
 * one literal at a time, and the plain tests cover whole documents. A failed decoding shows as a
 * null Value, with the reason in the optional error string.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/json/JsonReader.h"

using namespace zimbrel::json;

namespace {

// One literal and what it must decode to. Only the member that belongs to `kind` is compared; the
// others are fillers, so `s` may be null unless the kind is String.
struct NumberCase {
    const char* text;
    Kind kind;
    int32_t i;
    float f;
    const char* s;
};

class NumberRule : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberRule, DecodesByTheNumberRule) {
    const auto& c = GetParam();
    // The literal is wrapped in a list so that it is read as an element inside a document.
    Value v = Decode(std::string("[") + c.text + "]");
    ASSERT_TRUE(v.isArray()) << c.text;
    const Value& n = (*v.asArray())[0];
    // Fatal on purpose: the accessors below are meant for the kind checked here.
    ASSERT_EQ(n.kind(), c.kind) << c.text << " decoded as " << KindName(n.kind());
    if (c.kind == Kind::Int) {
        EXPECT_EQ(n.asInt(), c.i);
    } else if (c.kind == Kind::Float) {
        EXPECT_EQ(n.asFloat(), c.f);
    } else if (c.kind == Kind::String) {
        EXPECT_EQ(n.asString(), c.s);
    }
}

// In this table a literal without a decimal point becomes an Int if its value is whole and fits 32
// bits: 250e-1 is 25, while 25e-1 (2.5) and 1e10 stay text. With a point it becomes a Float, even
// 3.0, unless it is too large for one, as 1.5e40 is. Too small is no failure: 1.5e-50 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberRule,
    ::testing::Values(NumberCase{"3", Kind::Int, 3, 0, nullptr}, NumberCase{"3.0", Kind::Float, 0, 3.0f, nullptr},
                      NumberCase{"1e3", Kind::Int, 1000, 0, nullptr}, NumberCase{"1E+2", Kind::Int, 100, 0, nullptr},
                      NumberCase{"2147483647", Kind::Int, 2147483647, 0, nullptr},
                      NumberCase{"-2147483648", Kind::Int, INT32_MIN, 0, nullptr},
                      NumberCase{"2147483648", Kind::String, 0, 0, "2147483648"},
                      NumberCase{"-2147483649", Kind::String, 0, 0, "-2147483649"},
                      NumberCase{"123456789012345678901234", Kind::String, 0, 0, "123456789012345678901234"},
                      NumberCase{"-0", Kind::Int, 0, 0, nullptr},
                      NumberCase{"-0.5", Kind::Float, 0, -0.5f, nullptr},
                      NumberCase{"1.5e40", Kind::String, 0, 0, "1.5e40"},
                      NumberCase{"1.5e-50", Kind::Float, 0, 0.0f, nullptr},
                      NumberCase{"25e-1", Kind::String, 0, 0, "25e-1"},
                      NumberCase{"250e-1", Kind::Int, 25, 0, nullptr},
                      NumberCase{"1e10", Kind::String, 0, 0, "1e10"},
                      NumberCase{"0.1", Kind::Float, 0, 0.1f, nullptr},
                      // Beyond double range: kept as text like other numbers that do not fit.
                      NumberCase{"1e400", Kind::String, 0, 0, "1e400"},
                      NumberCase{"-2.5E+999", Kind::String, 0, 0, "-2.5E+999"}));

// One number beyond double range no longer drops the whole document; text
// that only looks like such a number is left alone.
TEST(JsonReader, NumberBeyondDoubleRangeKeepsTheDocument) {
    // A 1 and 400 zeros, the same value as 1e400 but without an exponent; a double ends near
    // 1.8e308. The "s" member holds 1e400 after an escaped quote, where a scan that lost track of
    // strings would alter it.
    const std::string huge = "1" + std::string(400, '0');
    Value v = Decode(R"({"bpm":96,"len":1e400,"s":"1e400 \" 1e400","list":[)" + huge + R"(,2.5]})");
    ASSERT_TRUE(v.isObject());
    const Object& o = *v.asObject();
    EXPECT_EQ(o.find("bpm")->asInt(), 96);
    EXPECT_EQ(o.find("len")->asString(), "1e400");
    EXPECT_EQ(o.find("s")->asString(), "1e400 \" 1e400");
    const Array* a = o.find("list")->array();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ((*a)[0].asString(), huge);
    EXPECT_EQ((*a)[1].asFloat(), 2.5f);
    // Still not JSON when the rest is broken.
    EXPECT_TRUE(Decode("[1e400 2]").isNull());
}

TEST(JsonReader, DecodedForm) {
    Value v = Decode(R"({"m":{"a":[1,"x",true,null,2.5]},"b":false,"s":"\u00e9"})");
    ASSERT_TRUE(v.isObject());
    const Object& o = *v.asObject();
    EXPECT_EQ(o.size(), 3u);
    const Array* a = o.find("m")->object()->find("a")->array();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->size(), 5u);
    EXPECT_EQ((*a)[0].asInt(), 1);
    EXPECT_EQ((*a)[1].asString(), "x");
    EXPECT_TRUE((*a)[2].asBool());
    EXPECT_TRUE((*a)[3].isNull());
    EXPECT_EQ((*a)[4].asFloat(), 2.5f);
    EXPECT_FALSE(o.find("b")->asBool());
    // The escape for U+00E9 is decoded to its two UTF-8 bytes.
    EXPECT_EQ(o.find("s")->asString(), "\xc3\xa9");
    // An absent key gives a null pointer, unlike a key whose value is JSON null.
    EXPECT_EQ(o.find("missing"), nullptr);
}

TEST(JsonReader, DuplicateKeysKeepTheLast) {
    Value v = Decode(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(v.asObject()->size(), 2u);
    EXPECT_EQ(v.asObject()->find("a")->asInt(), 3);
}

TEST(JsonReader, TextThatIsNotJsonIsNull) {
    // Among these are a trailing comma, text after the document, a byte that is not valid UTF-8
    // and a number with a leading zero.
    for (const char* t : {"", "{", "nul", "[1,]", "{\"a\":1} x", "'a'", "[1 2]", "\"\xff\"", "{\"a\":01}"}) {
        std::string err;
        EXPECT_TRUE(Decode(t, &err).isNull()) << t;
        EXPECT_FALSE(err.empty()) << t;
    }
    // A valid null decodes to the same kind as a failure, so isNull alone cannot tell the two
    // apart.
    EXPECT_TRUE(Decode("null").isNull());
}

TEST(JsonReader, NestingIsBounded) {
    // Deep enough to exhaust the stack of a reader that recursed without a limit.
    std::string deep(100000, '[');
    std::string err;
    EXPECT_TRUE(Decode(deep, &err).isNull());
    // Exactly kMaxDepth levels are still accepted, so the limit is inclusive.
    std::string ok = std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']');
    EXPECT_TRUE(Decode(ok).isArray());
}

}  // namespace

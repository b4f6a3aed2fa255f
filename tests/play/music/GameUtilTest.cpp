/*
 * Checks the small display helpers: stars for a score, colours for a chord name, and positions of
 * items laid out around a centre. Two colour schemes exist side by side. One looks at the first
 * letter in lower case, the other at the whole name with its exact case, and both fall back to the
 * same default colour.
 */
#include <gtest/gtest.h>

#include "play/music/GameUtil.h"

namespace zimbrel {
namespace {

void ExpectColor(Color c, float r, float g, float b, const std::string& what) {
    EXPECT_FLOAT_EQ(c.r, r) << what;
    EXPECT_FLOAT_EQ(c.g, g) << what;
    EXPECT_FLOAT_EQ(c.b, b) << what;
    EXPECT_EQ(c.a, 1.0f) << what;
}

// The pairs sit on both sides of each threshold: 11, 40, 60, 80 and 90 are the lowest scores for
// one to five stars. Negative scores give 0.
TEST(GameUtil, StarCount) {
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {10, 0}, {11, 1}, {39, 1}, {40, 2},
                                         {59, 2}, {60, 3}, {79, 3}, {80, 4}, {89, 4}, {90, 5}, {100, 5}};
    for (auto [score, stars] : cases) EXPECT_EQ(GameUtil::GetStarCnt(score), stars) << score;
}

// What follows the first letter is ignored, so "c#m" looks like "c". Callers must pass lower case,
// since "C" gets the default.
TEST(GameUtil, RootLetterColours) {
    struct Case {
        const char* chord;
        float c[3], t[3];
    };
    const Case cases[] = {
        {"c", {1.0f, 0.92941177f, 0.7137255f}, {1.0f, 0.9372549f, 0.8f}},
        {"d", {1.0f, 0.77254903f, 0.6313726f}, {0.9843137f, 0.7764706f, 0.65882355f}},
        {"e", {1.0f, 0.59607846f, 0.6431373f}, {1.0f, 0.7176471f, 0.7254902f}},
        {"f", {1.0f, 0.6901961f, 0.90588236f}, {1.0f, 0.74509805f, 0.9529412f}},
        {"g", {0.4627451f, 0.80784315f, 0.7137255f}, {0.63529414f, 0.9843137f, 0.8784314f}},
        {"am", {0.61960787f, 0.85882354f, 1.0f}, {0.6431373f, 0.84705883f, 1.0f}},
        {"b7", {0.8352941f, 0.6392157f, 1.0f}, {0.8627451f, 0.7529412f, 1.0f}},
        {"c#m", {1.0f, 0.92941177f, 0.7137255f}, {1.0f, 0.9372549f, 0.8f}},
        // Upper case, other letters and the empty text give the default colour.
        {"C", {1.0f, 0.8509804f, 0.5647059f}, {1.0f, 0.8509804f, 0.5647059f}},
        {"h", {1.0f, 0.8509804f, 0.5647059f}, {1.0f, 0.8509804f, 0.5647059f}},
        {"", {1.0f, 0.8509804f, 0.5647059f}, {1.0f, 0.8509804f, 0.5647059f}},
    };
    for (const auto& c : cases) {
        ExpectColor(GameUtil::GetChordColorUK(c.chord), c.c[0], c.c[1], c.c[2], c.chord);
        ExpectColor(GameUtil::GetChordTextColorUK(c.chord), c.t[0], c.t[1], c.t[2], c.chord);
    }
}

// There is no fallback to a shorter name: "Dm7" does not borrow the colour of "Dm". String names
// can share a chord's colour, as "2nd" does with "Dm". C's colour equals the default, so its row
// cannot tell a hit from a miss.
TEST(GameUtil, WholeNameColours) {
    struct Case {
        const char* chord;
        float c[3];
    };
    const Case cases[] = {
        {"C", {1.0f, 0.8509804f, 0.5647059f}},      {"Dm", {0.70980394f, 0.67058825f, 0.9254902f}},
        {"Em", {0.5058824f, 0.7411765f, 0.92156863f}}, {"F", {0.4745098f, 0.7607843f, 0.7764706f}},
        {"G", {0.9843137f, 0.7882353f, 0.6431373f}},  {"Am", {0.93333334f, 0.627451f, 0.6392157f}},
        {"B", {1.0f, 0.8509804f, 0.5647059f}},      {"2nd", {0.70980394f, 0.67058825f, 0.9254902f}},
        {"6th", {0.93333334f, 0.627451f, 0.6392157f}}, {"7th", {1.0f, 0.8509804f, 0.5647059f}},
        {"am", {1.0f, 0.8509804f, 0.5647059f}},     {"Dm7", {1.0f, 0.8509804f, 0.5647059f}},
    };
    for (const auto& c : cases) ExpectColor(GameUtil::GetChordColor(c.chord), c.c[0], c.c[1], c.c[2], c.chord);
    // Counted after the lookups of unknown names, so it also shows that a miss adds no entry.
    EXPECT_EQ(GameUtil::chord2Color().size(), 14u);
}

// An even count takes the lower middle, so 4 items centre on index 1. Item 0 then stands at 10 +
// (0 - 1) * 100 = -90. An empty row gives -1, which is no valid index.
TEST(GameUtil, CentreIndexAndPositions) {
    const std::pair<int, int> centre[] = {{0, -1}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}};
    for (auto [n, c] : centre) EXPECT_EQ(GameUtil::GetCenterIndex(n), c) << n;

    const Vec3 center{10, 5, 2};
    const float xs[] = {-100, 0, 100, 200};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(GameUtil::GetElementPosFromCenter(i, 100, 4, 3, center), (Vec3{10 + xs[i], 5, 2})) << i;
        // countPerWidth has no effect.
        EXPECT_EQ(GameUtil::GetElementPosFromCenter(i, 100, 4, 99, center),
                  GameUtil::GetElementPosFromCenter(i, 100, 4, 0, center));
    }
    EXPECT_EQ(GameUtil::GetElementPosFromCenter(2, 50, 5, 1, Vec3::zero()), Vec3::zero());
}

}  // namespace
}  // namespace zimbrel

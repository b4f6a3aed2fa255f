/*
 * Maps scores to stars and chord names to colours, and hands row layout to centerlayout. Each
 * colour table is a function-local static built on first use and returned by mutable reference, so
 * a change made through it is seen by every later lookup.
 */
#include "play/music/GameUtil.h"

#include "shell/ui/CenterLayout.h"

#include <cmath>

namespace zimbrel {

namespace {

// The cast comes before the division, so 217 becomes about 0.851 and not an integer 0.
Color Bytes(int r, int g, int b) { return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f}; }

// Uses find, since operator[] would add an entry for each unknown key.
Color Lookup(const std::map<std::string, Color>& table, const std::string& key) {
    auto it = table.find(key);
    return it == table.end() ? GameUtil::DefaultChordColor() : it->second;
}

}  // namespace

Color GameUtil::DefaultChordColor() { return Bytes(255, 217, 144); }

std::map<std::string, Color>& GameUtil::chord2Color() {
    static std::map<std::string, Color> t = [] {
        Color c = Bytes(255, 217, 144), dm = Bytes(181, 171, 236), em = Bytes(129, 189, 235),
              f = Bytes(121, 194, 198), g = Bytes(251, 201, 164), am = Bytes(238, 160, 163);
        return std::map<std::string, Color>{{"C", c},    {"Dm", dm},  {"Em", em},  {"F", f},    {"G", g},
                                            {"Am", am},  {"B", c},    {"1st", c},  {"2nd", dm}, {"3rd", em},
                                            {"4th", f},  {"5th", g},  {"6th", am}, {"7th", c}};
    }();
    return t;
}

std::map<std::string, Color>& GameUtil::chord2ColorUk() {
    static std::map<std::string, Color> t = {
        {"c", Bytes(255, 237, 182)}, {"d", Bytes(255, 197, 161)}, {"e", Bytes(255, 152, 164)},
        {"f", Bytes(255, 176, 231)}, {"g", Bytes(118, 206, 182)}, {"a", Bytes(158, 219, 255)},
        {"b", Bytes(213, 163, 255)},
    };
    return t;
}

std::map<std::string, Color>& GameUtil::chord2ColorTextUk() {
    static std::map<std::string, Color> t = {
        {"c", Bytes(255, 239, 204)}, {"d", Bytes(251, 198, 168)}, {"e", Bytes(255, 183, 185)},
        {"f", Bytes(255, 190, 243)}, {"g", Bytes(162, 251, 224)}, {"a", Bytes(164, 216, 255)},
        {"b", Bytes(220, 192, 255)},
    };
    return t;
}

// The tests run from the highest bound down, so the first hit decides: 85 fails 90 and gives 4,
// while 10 or a negative score falls through to 0.
int32_t GameUtil::GetStarCnt(int32_t score) {
    if (score >= 90) return 5;
    if (score >= 80) return 4;
    if (score >= 60) return 3;
    if (score >= 40) return 2;
    if (score >= 11) return 1;
    return 0;
}

Color GameUtil::GetChordColor(const std::string& chord) { return Lookup(chord2Color(), chord); }

// "am7" and "a" both look up "a" and share a colour. The keys are lower case, so "Am" gets the
// default.
Color GameUtil::GetChordColorUK(const std::string& chord) {
    if (chord.empty()) return DefaultChordColor();
    return Lookup(chord2ColorUk(), chord.substr(0, 1));
}

Color GameUtil::GetChordTextColorUK(const std::string& chord) {
    if (chord.empty()) return DefaultChordColor();
    return Lookup(chord2ColorTextUk(), chord.substr(0, 1));
}

int32_t GameUtil::GetCenterIndex(int32_t totalCount) { return centerlayout::GetCenterIndex(totalCount); }

// With an even count the row leans right: for 4 items the centre index is 1, so a padding of 100
// puts them at -100, 0, 100 and 200 from center.
Vec3 GameUtil::GetElementPosFromCenter(int32_t index, int32_t padding, int32_t totalCount, int32_t countPerWidth,
                                       Vec3 center) {
    return centerlayout::GetElementPosFromCenter(index, padding, totalCount, countPerWidth, center);
}

}  // namespace zimbrel

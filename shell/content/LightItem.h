#pragma once
// Light items: "string:fret" (1-based string number, a colon, the fret),
// joined by "@|@". Readers split on the characters '@' and '|' and drop
// empty pieces, so "1:2@|@3:4", "1:2@|@3:4@|@" and "@|@1:2@|@@|@3:4" are the
// same two items. The loop text of a chart is split the same way.
//
// These readers check only that each piece is two whole numbers: pieces that
// are not are logged and skipped. String and fret ranges depend on the
// instrument and are checked by each caller.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zimbrel {

struct LightItem {
    int32_t stringNum = 0;  // 1-based
    int32_t fret = 0;
    bool operator==(const LightItem&) const = default;
};

// The non-empty pieces of text split on '@' and '|'.
std::vector<std::string> SplitLightText(std::string_view text);
// The same pieces as views into text (valid while text is).
std::vector<std::string_view> SplitLightViews(std::string_view text);
// Calls f with each of those pieces in turn, without gathering them.
template <class F>
void ForEachLightView(std::string_view text, F&& f) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("@|", start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) f(text.substr(start, end - start));
        start = end + 1;
    }
}

// One piece "s:f" with two whole numbers (blanks around each allowed).
bool ParseLightItem(std::string_view piece, LightItem& out);

// Every well-formed item of the text, in order; bad pieces are logged
// ("[error] light item is not two whole numbers: <piece>") and skipped.
std::vector<LightItem> ParseLightItems(std::string_view text);

// Items written the way the system writes a strum line: "s:f@|@" after each.
std::string JoinLightItems(const std::vector<LightItem>& items);

// A chart's loop text as measure indexes; bad pieces logged and skipped.
std::vector<int32_t> ParseLoop(std::string_view text);

// A whole 32-bit number with optional sign and surrounding blanks.
bool ParseWholeNumber(std::string_view s, int32_t& out);

}  // namespace zimbrel

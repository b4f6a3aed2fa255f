/*
 * Splits "@|@"-joined text into pieces and reads them as string and fret pairs or as loop indexes,
 * and writes pairs back. Both list readers go through SplitLightText and ParseWholeNumber, so they
 * share the same rules for separators, blanks and signs.
 */
#include "shell/content/LightItem.h"

#include <charconv>

#include "platform/core/Log.h"

namespace zimbrel {

std::vector<std::string_view> SplitLightViews(std::string_view text) {
    std::vector<std::string_view> out;
    ForEachLightView(text, [&out](std::string_view piece) { out.push_back(piece); });
    return out;
}

std::vector<std::string> SplitLightText(std::string_view text) {
    std::vector<std::string> out;
    for (std::string_view piece : SplitLightViews(text)) out.emplace_back(piece);
    return out;
}

bool ParseWholeNumber(std::string_view s, int32_t& out) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // from_chars accepts a leading minus but not a plus, so the plus is removed here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    int32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The pointer check refuses trailing characters, as in "12a", where parsing stops at the "a";
    // the error code covers overflow such as 2147483648.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool ParseLightItem(std::string_view piece, LightItem& out) {
    size_t colon = piece.find(':');
    // Exactly one colon is required, so both "12" and "1:2:3" are refused.
    if (colon == std::string_view::npos || piece.find(':', colon + 1) != std::string_view::npos)
        return false;
    // Filled locally so that out stays unchanged when only the first number is good.
    LightItem item;
    if (!ParseWholeNumber(piece.substr(0, colon), item.stringNum)) return false;
    if (!ParseWholeNumber(piece.substr(colon + 1), item.fret)) return false;
    out = item;
    return true;
}

std::vector<LightItem> ParseLightItems(std::string_view text) {
    std::vector<LightItem> out;
    for (const auto& piece : SplitLightText(text)) {
        LightItem item;
        if (ParseLightItem(piece, item))
            out.push_back(item);
        else
            Log::Error("[error] light item is not two whole numbers: " + piece);
    }
    return out;
}

std::string JoinLightItems(const std::vector<LightItem>& items) {
    std::string out;
    // The items 1:2 and 3:4 become "1:2@|@3:4@|@"; the closing separator does no harm on reading,
    // as empty pieces are dropped.
    for (const auto& i : items) out += std::to_string(i.stringNum) + ":" + std::to_string(i.fret) + "@|@";
    return out;
}

std::vector<int32_t> ParseLoop(std::string_view text) {
    std::vector<int32_t> out;
    // Order and repeats are kept: "4@|@5@|@4" gives 4, 5, 4.
    for (const auto& piece : SplitLightText(text)) {
        int32_t v = 0;
        if (ParseWholeNumber(piece, v))
            out.push_back(v);
        else
            Log::Error("[error] loop entry is not a whole number: " + piece);
    }
    return out;
}

}  // namespace zimbrel

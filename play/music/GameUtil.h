#pragma once
// Star counts, chord colours and the positions of a row laid out around its
// centre item.
#include <cstdint>
#include <map>
#include <string>

#include "platform/scene/Math.h"

namespace zimbrel {

class GameUtil {
public:
    // Colour for a key the tables lack (255, 217, 144).
    static Color DefaultChordColor();

    // 5 from 90, 4 from 80, 3 from 60, 2 from 40, 1 from 11, else 0.
    static int32_t GetStarCnt(int32_t score);
    // By the whole chord name, exact and case-sensitive.
    static Color GetChordColor(const std::string& chord);
    // By the first character of the name (callers pass it in lower case).
    static Color GetChordColorUK(const std::string& chord);
    static Color GetChordTextColorUK(const std::string& chord);

    // ceil(totalCount / 2) - 1: the index of the centre item (-1 for none).
    static int32_t GetCenterIndex(int32_t totalCount);
    // center + (padding * (index - GetCenterIndex(totalCount)), 0, 0);
    // countPerWidth takes no part.
    static Vec3 GetElementPosFromCenter(int32_t index, int32_t padding, int32_t totalCount, int32_t countPerWidth,
                                        Vec3 center);

    // Filled by the first lookup of each, kept for the process.
    static std::map<std::string, Color>& chord2Color();
    static std::map<std::string, Color>& chord2ColorUk();
    static std::map<std::string, Color>& chord2ColorTextUk();
};

}  // namespace zimbrel

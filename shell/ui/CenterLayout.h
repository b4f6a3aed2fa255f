#pragma once
// A row of equally spaced items laid out around its centre item: the index
// of that item and the position of any other. Used by the carousel here and
// by the play screens' card rows.
#include <cmath>
#include <cstdint>

#include "platform/scene/Math.h"

namespace zimbrel::centerlayout {

// ceil(totalCount / 2) - 1: the index of the centre item (-1 for none).
inline int32_t GetCenterIndex(int32_t totalCount) { return int32_t(std::ceil(double(totalCount) * 0.5)) - 1; }

// center + (padding * (index - GetCenterIndex(totalCount)), 0, 0);
// countPerWidth takes no part.
inline Vec3 GetElementPosFromCenter(int32_t index, int32_t padding, int32_t totalCount, int32_t /*countPerWidth*/,
                                    Vec3 center) {
    float dx = float(int64_t(padding) * (int64_t(index) - GetCenterIndex(totalCount)));
    return center + Vec3{dx, 0, 0};
}

}  // namespace zimbrel::centerlayout

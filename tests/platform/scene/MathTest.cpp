/*
 * Compares Affine::TRS with a matrix multiplied together from single-axis rotations and a scale,
 * so the two reach the same entries by different routes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/Math.h"

namespace zimbrel {
namespace {

// Rotation about one axis by degrees, as a plain 3x3 block.
Affine Axis(int axis, float deg) {
    const float r = deg * 3.14159265358979323846f / 180.0f, c = std::cos(r), s = std::sin(r);
    Affine a;
    // Taking the next two axes in cyclic order keeps one rotation sense: axis 1 gives i = 2 and j
    // = 0, so -sin lands in m[2][0]. The entry m[axis][axis] is left as the default Affine has it.
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    a.m[i][i] = c;
    a.m[j][j] = c;
    a.m[i][j] = -s;
    a.m[j][i] = s;
    return a;
}

TEST(MathTest, TrsIsTranslationThenRotationZXYThenScale) {
    struct Case {
        Vec3 euler, scale;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}},   {{0, 0, 0}, {2, -3, 0.5f}}, {{0, 0, 90}, {1, 1, 1}},
        {{30, 0, 0}, {1, 2, 1}},  {{0, -45, 0}, {1, 1, 3}},   {{10, 20, 30}, {0.5f, 2, -1}},
        {{0, 0, 1e-3f}, {1, 1, 1}},
    };
    const Vec3 pos{4, -5, 6};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.euler.x << "," << k.euler.y << "," << k.euler.z);
        Affine scale;
        scale.m[0][0] = k.scale.x;
        scale.m[1][1] = k.scale.y;
        scale.m[2][2] = k.scale.z;
        Affine want = Axis(1, k.euler.y) * Axis(0, k.euler.x) * Axis(2, k.euler.z) * scale;
        Affine got = Affine::TRS(pos, k.euler, k.scale);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(got.m[i][j], want.m[i][j], 1e-5f) << i << "," << j;
        // The translation should pass through unchanged, so there is no tolerance.
        EXPECT_EQ(got.t, pos);
    }
}

}  // namespace
}  // namespace zimbrel

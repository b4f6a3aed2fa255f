/*
 * Builds, composes and inverts affine transforms. TRS makes one from position, angles and scale,
 * the product chains two, and Inverse leads back. They all rely on the convention of Apply: the
 * block multiplies first, the translation is added last.
 */
#include "platform/scene/Math.h"

namespace zimbrel {

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    // The right operand acts first: (A * B).Apply(p) equals A.Apply(B.Apply(p)), so o's
    // translation passes through this block too.
    r.t = Apply(o.t);
    return r;
}

Affine Affine::Inverse() const {
    const float (&a)[3][3] = m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    Affine r;
    if (std::fabs(det) < 1e-12f) return r;  // degenerate (zero scale): identity
    float inv = 1.0f / det;
    r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    // r.t is still zero here, so Apply uses the inverted block alone. With scale 2 and t.x = 4 the
    // block holds 0.5 and r.t.x becomes -2: x = 1 maps to 6, and back to 6 * 0.5 - 2 = 1.
    Vec3 nt = r.Apply(t);
    r.t = {-nt.x, -nt.y, -nt.z};
    return r;
}

Affine Affine::TRS(Vec3 pos, Vec3 e, Vec3 s) {
    Affine a;
    a.t = pos;
    // Most objects are not rotated: the block is the scale alone.
    if (e.x == 0 && e.y == 0 && e.z == 0) {
        a.m[0][0] = s.x;
        a.m[1][1] = s.y;
        a.m[2][2] = s.z;
        return a;
    }
    constexpr float k = 3.14159265358979323846f / 180.0f;
    const float cx = std::cos(e.x * k), sx = std::sin(e.x * k);
    const float cy = std::cos(e.y * k), sy = std::sin(e.y * k);
    const float cz = std::cos(e.z * k), sz = std::sin(e.z * k);
    // R = Ry * Rx * Rz, multiplied out; columns scaled.
    const float r[3][3] = {
        {cy * cz + sy * (sx * sz), cy * -sz + sy * (sx * cz), sy * cx},
        {cx * sz, cx * cz, -sx},
        {-sy * cz + cy * (sx * sz), -sy * -sz + cy * (sx * cz), cy * cx},
    };
    for (int i = 0; i < 3; ++i) {
        // Column j takes scale j, so scaling acts before rotation: e.z = 90 with s.x = 2 turns
        // column 0 into about (0, 2, 0).
        a.m[i][0] = r[i][0] * s.x;
        a.m[i][1] = r[i][1] * s.y;
        a.m[i][2] = r[i][2] * s.z;
    }
    return a;
}

}  // namespace zimbrel

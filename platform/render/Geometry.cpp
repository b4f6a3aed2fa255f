/*
 * Builds triangle meshes for simple, sliced, tiled and partly filled rectangles. Positions have y
 * pointing up while v points down, so each mapping swaps the vertical ends. Rectangular pieces go
 * through AddQuad; fills become a polygon first, then a fan whose texture coordinates come from
 * UvAt. Functions append to the mesh they are given and leave its earlier contents alone.
 */
#include "platform/render/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zimbrel {

namespace {
constexpr float kPi = 3.14159265358979f;

// Distance along d from c to the rectangle's boundary (c inside or on it).
float RayToBoundary(UIRect r, Vec2 c, Vec2 d) {
    // The nearest edge ahead of the ray wins. Distances near zero are ignored because the centre
    // may lie on an edge itself, as in the 90 and 180 degree fills. Tiny direction components are
    // ignored too: the cosine of 90 degrees is not exactly zero in floating point.
    float best = std::numeric_limits<float>::infinity();
    auto consider = [&](float s) {
        if (s > 1e-4f && s < best) best = s;
    };
    if (d.x > 1e-6f) consider((r.max.x - c.x) / d.x);
    if (d.x < -1e-6f) consider((r.min.x - c.x) / d.x);
    if (d.y > 1e-6f) consider((r.max.y - c.y) / d.y);
    if (d.y < -1e-6f) consider((r.min.y - c.y) / d.y);
    return std::isfinite(best) ? best : 0;
}
}  // namespace

void LocalMesh::AddQuad(UIRect rect, UIRect uv) {
    int base = int(vertices.size());
    vertices.push_back({{rect.min.x, rect.min.y}, {uv.min.x, uv.max.y}});
    vertices.push_back({{rect.max.x, rect.min.y}, {uv.max.x, uv.max.y}});
    vertices.push_back({{rect.max.x, rect.max.y}, {uv.max.x, uv.min.y}});
    vertices.push_back({{rect.min.x, rect.max.y}, {uv.min.x, uv.min.y}});
    // Two triangles share the diagonal from the bottom-left to the top-right corner.
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

void LocalMesh::AddFan(const std::vector<LocalVertex>& points) {
    // Fewer than three points enclose nothing. Otherwise n points give n - 2 triangles, all
    // starting at the first point, which must therefore see the whole outline.
    if (points.size() < 3) return;
    int base = int(vertices.size());
    vertices.insert(vertices.end(), points.begin(), points.end());
    for (int i = 1; i + 1 < int(points.size()); ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
}

Vec2 SpriteGeometry::UvAt(UIRect rect, UIRect uv, Vec2 p) {
    Vec2 s = rect.size();
    // A rectangle without width or height would divide by zero; the fraction 0 picks the left or
    // bottom edge of the frame.
    float fx = s.x > 0 ? (p.x - rect.min.x) / s.x : 0;
    float fy = s.y > 0 ? (p.y - rect.min.y) / s.y : 0;
    return {uv.min.x + fx * (uv.max.x - uv.min.x), uv.max.y - fy * (uv.max.y - uv.min.y)};
}

void SpriteGeometry::Simple(LocalMesh& m, UIRect rect, UIRect uv) { m.AddQuad(rect, uv); }

void SpriteGeometry::Sliced(LocalMesh& m, UIRect rect, UIRect uv, SliceBorders b, Vec2 texelToUv) {
    Vec2 size = rect.size();
    // Borders that do not fit shrink in proportion, as the frame would.
    float sx = b.left + b.right > size.x && b.left + b.right > 0 ? size.x / (b.left + b.right) : 1;
    // Only the drawn size shrinks; the texture cuts below keep the full borders, so the art is
    // squeezed, not cropped. Borders of 40 and 40 in a width of 40 are scaled by 0.5 to 20 each,
    // leaving no centre.
    float sy = b.bottom + b.top > size.y && b.bottom + b.top > 0 ? size.y / (b.bottom + b.top) : 1;
    float xs[4] = {rect.min.x, rect.min.x + b.left * sx, rect.max.x - b.right * sx, rect.max.x};
    float ys[4] = {rect.min.y, rect.min.y + b.bottom * sy, rect.max.y - b.top * sy, rect.max.y};
    float us[4] = {uv.min.x, uv.min.x + b.left * texelToUv.x, uv.max.x - b.right * texelToUv.x, uv.max.x};
    // v runs down: the bottom row of cells takes the bottom of the frame.
    float vs[4] = {uv.max.y, uv.max.y - b.bottom * texelToUv.y, uv.min.y + b.top * texelToUv.y, uv.min.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Zero borders and a centre squeezed to nothing produce no quad.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            m.AddQuad({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, {{us[i], vs[j + 1]}, {us[i + 1], vs[j]}});
        }
}

void SpriteGeometry::Tiled(LocalMesh& m, UIRect rect, UIRect uv, Vec2 tile) {
    // A step of zero or less would keep the loops from ever reaching the far edge.
    if (tile.x <= 0 || tile.y <= 0) return;
    Vec2 size = rect.size();
    int tiles = 0;
    // The small margin stops rounding in the repeated addition from adding a sliver of a tile at
    // the end. With tiles of 32 over a length of 80, the pieces are 32, 32 and 16, and the last
    // shows half the frame.
    for (float y = rect.min.y; y < rect.max.y - 1e-3f; y += tile.y) {
        float y1 = std::min(y + tile.y, rect.max.y);
        float fy = (y1 - y) / tile.y;
        for (float x = rect.min.x; x < rect.max.x - 1e-3f; x += tile.x) {
            // The limit counts tiles over all rows and ends the whole mesh, so whatever lies above
            // or to the right stays undrawn.
            if (++tiles > kMaxTiles) return;
            float x1 = std::min(x + tile.x, rect.max.x);
            float fx = (x1 - x) / tile.x;
            // A cut tile shows the bottom-left part of the frame.
            UIRect part{{uv.min.x, uv.max.y - fy * (uv.max.y - uv.min.y)},
                        {uv.min.x + fx * (uv.max.x - uv.min.x), uv.max.y}};
            m.AddQuad({{x, y}, {x1, y1}}, part);
        }
    }
    (void)size;
}

std::vector<Vec2> SpriteGeometry::FillPolygon(UIRect r, UIFillDirection dir, bool invert, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return {};
    Vec2 s = r.size();
    if (dir == UIFillDirection::Horizontal || dir == UIFillDirection::Vertical) {
        UIRect f = r;
        if (dir == UIFillDirection::Horizontal) {
            // Moving only one edge keeps the other fixed: a width of 100 at amount 0.3 keeps 0 to
            // 30, or 70 to 100 when inverted.
            if (invert) f.min.x = r.max.x - s.x * amount;
            else f.max.x = r.min.x + s.x * amount;
        } else {
            if (invert) f.min.y = r.max.y - s.y * amount;
            else f.max.y = r.min.y + s.y * amount;
        }
        return {{f.min.x, f.min.y}, {f.max.x, f.min.y}, {f.max.x, f.max.y}, {f.min.x, f.max.y}};
    }
    Vec2 c;
    float startDeg, range;
    if (dir == UIFillDirection::Radial90) {
        c = r.min, startDeg = 90, range = 90;
    } else if (dir == UIFillDirection::Radial180) {
        c = {(r.min.x + r.max.x) * 0.5f, r.min.y}, startDeg = 180, range = 180;
    } else {
        c = r.center(), startDeg = 90, range = 360;
    }
    float sweep = range * amount;
    // Clockwise means decreasing angles; inverted fills start at the other
    // end of the range and run the other way.
    float dirSign = -1;
    if (invert) {
        // Radial90 runs from 90 down to 0 degrees, so its inverted fill starts at 0 and climbs
        // towards 90.
        startDeg = startDeg - range;
        dirSign = 1;
    }
    // Finds where the ray at this angle leaves the rectangle, so the fill follows the rectangle's
    // outline and not a circle.
    auto pointAt = [&](float deg) {
        float a = deg * kPi / 180.0f;
        Vec2 d{std::cos(a), std::sin(a)};
        float t = RayToBoundary(r, c, d);
        return Vec2{c.x + d.x * t, c.y + d.y * t};
    };
    struct Corner {
        float t;
        Vec2 p;
    };
    std::vector<Corner> corners;
    // The outline bends at the corners, so each one inside the sweep must become a point;
    // otherwise the fan would cut straight across it.
    for (Vec2 p : {r.min, Vec2{r.max.x, r.min.y}, r.max, Vec2{r.min.x, r.max.y}}) {
        Vec2 d = p - c;
        // In the 90 degree fill the centre is itself a corner and has no angle.
        if (std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f) continue;
        float deg = std::atan2(d.y, d.x) * 180.0f / kPi;
        // Turns the corner's angle into degrees travelled from the start, in the fill direction.
        // Adding 720 keeps the fmod operand positive, so the result lies in 0 to 360. A
        // full-circle fill at amount 0.25 starts at 90 and sweeps 90; the top-right corner of a
        // square, at 45, gets t = 45 and is kept.
        float t = std::fmod((deg - startDeg) * dirSign + 720.0f, 360.0f);
        // Corners at either end are left out because pointAt already supplies those points.
        if (t > 1e-3f && t < sweep - 1e-3f) corners.push_back({t, p});
    }
    // The corners were visited in rectangle order, but the fan needs them in sweep order.
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.t < b.t; });
    std::vector<Vec2> pts{c, pointAt(startDeg)};
    for (auto& k : corners) pts.push_back(k.p);
    // After a full circle this meets the first boundary point again, which closes the fan.
    pts.push_back(pointAt(startDeg + dirSign * sweep));
    return pts;
}

void SpriteGeometry::Filled(LocalMesh& m, UIRect rect, UIRect uv, UIFillDirection dir, bool invert, float amount) {
    auto poly = FillPolygon(rect, dir, invert, amount);
    // FillPolygon returns no points for an amount of zero, so nothing is added.
    if (poly.size() < 3) return;
    std::vector<LocalVertex> pts;
    pts.reserve(poly.size());
    for (Vec2 p : poly) pts.push_back({p, UvAt(rect, uv, p)});
    m.AddFan(pts);
}

float SpriteGeometry::PolygonArea(const std::vector<Vec2>& pts) {
    float a = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2& p = pts[i];
        // The modulo joins the last point to the first. With y up, counter-clockwise outlines give
        // a positive sum: a unit square gives 2.
        const Vec2& q = pts[(i + 1) % pts.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

}  // namespace zimbrel

#pragma once
// Pure geometry of the widget kinds, in the widget's local space (reference
// units, y up): quads and fans with texture coordinates, before the world
// transform and the letterbox place them in the window.
#include <vector>

#include "platform/ui/Widgets.h"

namespace zimbrel {

// Texture coordinates of a sprite's frame: u to the right, v down, so the
// rectangle's top edge maps to `uv.min.y`.
struct LocalVertex {
    Vec2 pos;
    Vec2 uv;
};

struct LocalMesh {
    std::vector<LocalVertex> vertices;
    std::vector<int> indices;
    // A rectangle mapped onto the frame part uv (min = top-left, max = bottom-right).
    void AddQuad(UIRect rect, UIRect uv);
    // A fan around points[0] (the points in order round the centre).
    void AddFan(const std::vector<LocalVertex>& points);
};

// Border widths of a sliced frame, in texels (and in units when drawn).
struct SliceBorders {
    float left = 0, bottom = 0, right = 0, top = 0;
};

namespace SpriteGeometry {
// The texture coordinate at a point of the rectangle when the whole frame
// is stretched over it.
Vec2 UvAt(UIRect rect, UIRect uv, Vec2 p);
void Simple(LocalMesh& m, UIRect rect, UIRect uv);
// Nine cells: corners keep their size, edges stretch along one axis and
// the centre along both. Borders wider than the rectangle shrink in
// proportion.
void Sliced(LocalMesh& m, UIRect rect, UIRect uv, SliceBorders texels, Vec2 texelToUv);
// The frame repeated at its own size from the bottom-left corner; the last
// row and column are cut. At most kMaxTiles tiles.
inline constexpr int kMaxTiles = 4096;
void Tiled(LocalMesh& m, UIRect rect, UIRect uv, Vec2 tileSize);
// The filled part of the rectangle as a polygon (empty when nothing shows):
// Horizontal from the left (invert: the right), Vertical from the bottom
// (invert: the top); Radial90 round the bottom-left corner from the top edge,
// Radial180 round the bottom centre from the left, Radial360 round the centre
// from the top, all clockwise (invert: counter-clockwise from the other end).
// For the radial kinds points[0] is the centre and the rest go round it.
std::vector<Vec2> FillPolygon(UIRect rect, UIFillDirection dir, bool invert, float amount);
void Filled(LocalMesh& m, UIRect rect, UIRect uv, UIFillDirection dir, bool invert, float amount);
// Twice the signed area of a polygon (tests, and sanity of fans).
float PolygonArea(const std::vector<Vec2>& pts);
}  // namespace SpriteGeometry

}  // namespace zimbrel

#pragma once
// The UI's reference space (1920 x 1080 units, origin at the centre, y up)
// fitted into a window of any size with its aspect kept: the scaled area is
// centred and the rest of the window is left as bars.
#include "platform/scene/Math.h"

namespace zimbrel {

struct Letterbox {
    static constexpr float kRefWidth = 1920, kRefHeight = 1080;

    int windowWidth = 0, windowHeight = 0;
    float scale = 1;            // window pixels per reference unit
    float left = 0, top = 0;    // the scaled area's top-left corner in the window

    static Letterbox Fit(int windowWidth, int windowHeight);
    // Reference point -> window pixel position (y down).
    Vec2 ToWindow(Vec2 ref) const;
    // Window pixel position -> reference point.
    Vec2 ToReference(Vec2 window) const;
    // The scaled area in window pixels: x, y, w, h.
    float areaWidth() const { return kRefWidth * scale; }
    float areaHeight() const { return kRefHeight * scale; }
};

}  // namespace zimbrel

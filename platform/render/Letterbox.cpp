/*
 * Fit derives one scale and two offsets from a window size; ToWindow and ToReference apply them in
 * opposite directions.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>

namespace zimbrel {

Letterbox Letterbox::Fit(int windowWidth, int windowHeight) {
    Letterbox b;
    b.windowWidth = std::max(0, windowWidth);
    b.windowHeight = std::max(0, windowHeight);
    // The tighter axis decides: 1280 x 1024 gives min(0.667, 0.948), so the area is 1280 x 720 and
    // top is 152.
    b.scale = std::min(float(b.windowWidth) / kRefWidth, float(b.windowHeight) / kRefHeight);
    b.left = (float(b.windowWidth) - b.areaWidth()) * 0.5f;
    b.top = (float(b.windowHeight) - b.areaHeight()) * 0.5f;
    return b;
}

Vec2 Letterbox::ToWindow(Vec2 ref) const {
    return {left + (ref.x + kRefWidth * 0.5f) * scale, top + (kRefHeight * 0.5f - ref.y) * scale};
}

Vec2 Letterbox::ToReference(Vec2 window) const {
    // An empty window fits with scale 0, which cannot be divided by.
    if (scale <= 0) return {};
    return {(window.x - left) / scale - kRefWidth * 0.5f, kRefHeight * 0.5f - (window.y - top) / scale};
}

}  // namespace zimbrel

/*
 * Bounds-checked access to a pixel buffer of four bytes per pixel, row by row. Destroy empties the
 * buffer but leaves width and height, so the accessors test destroyed_ as well as the coordinates.
 */
#include "platform/ui/Texture2D.h"

#include <algorithm>
#include <cstring>

namespace zimbrel {

namespace {
// Clamps, then rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture2D::Texture2D(int width, int height)
    : width_(std::clamp(width, 0, kMaxSide)), height_(std::clamp(height, 0, kMaxSide)),
      pixels_(size_t(width_) * size_t(height_) * 4, 0) {}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || destroyed_) return Color::clear();
    // Byte offset of the pixel: in a texture 4 wide, (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || destroyed_) return;
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

bool Texture2D::LoadRawTextureData(const uint8_t* rgba, size_t bytes) {
    if (destroyed_ || bytes != pixels_.size()) return false;
    if (bytes) std::memcpy(pixels_.data(), rgba, bytes);
    return true;
}

void Texture2D::Destroy() {
    destroyed_ = true;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

}  // namespace zimbrel

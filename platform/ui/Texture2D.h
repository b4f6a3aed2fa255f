#pragma once
// A texture: RGBA8 pixels on the CPU side. The desktop renderer copies them
// to the window's texture when first drawn and again after each Apply().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Math.h"

namespace zimbrel {

class Texture2D {
public:
    // Largest side accepted from decoders and callers.
    static constexpr int kMaxSide = 8192;

    Texture2D(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    std::string name;

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Replaces all pixels (RGBA8, row-major, top row first); sizes must match.
    bool LoadRawTextureData(const uint8_t* rgba, size_t bytes);
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& mutablePixels() { return pixels_; }
    // Marks the pixels as final for drawing; the renderer uploads a texture
    // again only when this count has changed.
    void Apply() { ++applyCount_; }
    int applyCount() const { return applyCount_; }
    // Destroyed textures keep their object but drop their pixels.
    void Destroy();
    bool destroyed() const { return destroyed_; }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    int applyCount_ = 0;
    bool destroyed_ = false;
};

using TexturePtr = std::shared_ptr<Texture2D>;

}  // namespace zimbrel

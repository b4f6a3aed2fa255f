#pragma once
// Decodes PNG and JPEG bytes into an RGBA8 texture. Dimensions are checked
// before any pixel is decoded: each side at most Texture2D::kMaxSide (or the
// caller's smaller bound), and width x height at most the pixel budget.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/Texture2D.h"

namespace zimbrel {

struct ImageDecodeOptions {
    int maxSide = Texture2D::kMaxSide;
    // Pixel budget of one image; 0 takes the setting "image.max_pixels"
    // (default kDefaultMaxPixels: 4096 x 4096, 64 MB of RGBA).
    long long maxPixels = 0;
};

inline constexpr long long kDefaultMaxPixels = 4096ll * 4096ll;

// None on failure, with the reason in `error` when given. Never logs.
TexturePtr DecodeImage(const uint8_t* bytes, size_t size, std::string* error = nullptr,
                       ImageDecodeOptions options = {});

}  // namespace zimbrel

#pragma once
// Decodes PNG and JPEG bytes into an RGBA8 texture. Dimensions are checked
// before any pixel is decoded: each side at most Texture2D::kMaxSide (or the
// caller's smaller bound).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/Texture2D.h"

namespace zimbrel {

struct ImageDecodeOptions {
    int maxSide = Texture2D::kMaxSide;
};

// None on failure, with the reason in `error` when given. Never logs.
TexturePtr DecodeImage(const uint8_t* bytes, size_t size, std::string* error = nullptr,
                       ImageDecodeOptions options = {});

}  // namespace zimbrel

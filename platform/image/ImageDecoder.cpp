#include "platform/image/ImageDecoder.h"

#include <climits>
#include <cstring>
#include <stb/stb_image.h>

#include "platform/core/Settings.h"

namespace zimbrel {

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool IsPng(const uint8_t* bytes, size_t size) { return size >= 8 && std::memcmp(bytes, kPngSignature, 8) == 0; }
bool IsJpeg(const uint8_t* bytes, size_t size) {
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// A PNG whose chunk claims more bytes than the file holds is damaged; the
// decoder would first grow its buffer to the claimed size (up to gigabytes)
// and only then find the bytes missing, so such a file is refused here.
// Empty when every chunk up to IEND (or the end) fits.
std::string PngChunkOverrun(const uint8_t* bytes, size_t size) {
    for (size_t at = 8; at + 8 <= size;) {
        const uint64_t length = (uint64_t(bytes[at]) << 24) | (uint64_t(bytes[at + 1]) << 16) |
                                (uint64_t(bytes[at + 2]) << 8) | uint64_t(bytes[at + 3]);
        const std::string type(reinterpret_cast<const char*>(bytes + at + 4), 4);
        if (length > size - at - 8 || size - at - 8 - length < 4)
            return "damaged PNG: chunk \"" + type + "\" of " + std::to_string(length) +
                   " bytes runs past the end of the file";
        if (type == "IEND") break;
        at += 12 + size_t(length);
    }
    return {};
}

}  // namespace

TexturePtr DecodeImage(const uint8_t* bytes, size_t size, std::string* error, ImageDecodeOptions options) {
    auto fail = [&](std::string why) -> TexturePtr {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!bytes || size == 0) return fail("no image bytes");
    if (size > size_t(INT_MAX)) return fail("image too large");
    // Only the two formats the app ships and downloads reach the decoder,
    // which reads several more and is not hardened for them.
    const bool png = IsPng(bytes, size);
    if (!png && !IsJpeg(bytes, size)) return fail("not a PNG or JPEG image");
    if (std::string overrun = png ? PngChunkOverrun(bytes, size) : std::string(); !overrun.empty())
        return fail(std::move(overrun));
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &comp))
        return fail(std::string("not a PNG or JPEG image: ") + stbi_failure_reason());
    int maxSide = options.maxSide > 0 && options.maxSide < Texture2D::kMaxSide ? options.maxSide : Texture2D::kMaxSide;
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
        return fail("image size " + std::to_string(w) + "x" + std::to_string(h) + " beyond " +
                    std::to_string(maxSide));
    long long budget = options.maxPixels > 0 ? options.maxPixels : Settings::Int("image.max_pixels", kDefaultMaxPixels);
    if (budget <= 0) budget = kDefaultMaxPixels;
    if ((long long)w * (long long)h > budget)
        return fail("image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels beyond the budget of " +
                    std::to_string(budget));
    int rw = 0, rh = 0, rc = 0;
    stbi_uc* px = stbi_load_from_memory(bytes, int(size), &rw, &rh, &rc, 4);
    if (!px) return fail(std::string("image decode failed: ") + stbi_failure_reason());
    if (rw != w || rh != h) {
        stbi_image_free(px);
        return fail("image size changed while decoding");
    }
    auto tex = std::make_shared<Texture2D>(w, h);
    bool ok = tex->LoadRawTextureData(px, size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    if (!ok) return fail("texture refused the pixels");
    tex->Apply();
    if (error) error->clear();
    return tex;
}

}  // namespace zimbrel

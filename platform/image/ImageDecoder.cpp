#include "platform/image/ImageDecoder.h"

#include <climits>
#include <stb/stb_image.h>

#include "platform/core/Settings.h"

namespace zimbrel {

TexturePtr DecodeImage(const uint8_t* bytes, size_t size, std::string* error, ImageDecodeOptions options) {
    auto fail = [&](std::string why) -> TexturePtr {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!bytes || size == 0) return fail("no image bytes");
    if (size > size_t(INT_MAX)) return fail("image too large");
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

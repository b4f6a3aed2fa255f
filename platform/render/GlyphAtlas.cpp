/*
 * Caches glyph bitmaps in one square texture, filled left to right in rows. Get returns a known
 * slot or rasterises and copies a new one, and Commit later applies the changed pixels once. When
 * no row is left, everything is dropped and the generation goes up, which tells callers that slots
 * and coordinates they hold are out of date.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace zimbrel {

GlyphAtlas::GlyphAtlas(int side) : side_(side) {
    texture_ = std::make_shared<Texture2D>(side, side);
    texture_->name = "glyphs";
    Clear();
}

void GlyphAtlas::Clear() {
    auto& px = texture_->mutablePixels();
    // Texels are white even where transparent, so filtering at a glyph's edge blends in no dark
    // colour.
    for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255, px[i + 3] = 0;
    slots_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
    dirty_ = true;
}

const GlyphAtlas::Slot* GlyphAtlas::Get(FontMeasurer& font, char32_t cp, int pixelSize) {
    // The size fills the upper 32 bits and the code point the lower, so each size of a character
    // has its own slot.
    uint64_t key = (uint64_t(uint32_t(pixelSize)) << 32) | cp;
    if (auto it = slots_.find(key); it != slots_.end()) return it->second.w > 0 ? &it->second : nullptr;
    const GlyphBitmap* g = font.Glyph(cp, pixelSize);
    Slot s;
    if (!g || g->width <= 0 || g->height <= 0 || g->width + 2 > side_ || g->height + 2 > side_) {
        // The empty slot is stored too, so a glyph without a usable bitmap is not requested from
        // the font again until the atlas is cleared.
        slots_.emplace(key, s);
        return nullptr;
    }
    // One texel of space round each glyph keeps neighbours out of filtering.
    int w = g->width + 1, h = g->height + 1;
    // With side 1024 and shelfX_ at 1000, a glyph 30 wide needs 31 and opens a new row below the
    // tallest glyph of this one.
    if (shelfX_ + w > side_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h > side_) {
        Log::Warning("glyph atlas full: starting over");
        Clear();
        ++generation_;
    }
    s = {shelfX_, shelfY_, g->width, g->height, g->left, g->top};
    auto& px = texture_->mutablePixels();
    for (int y = 0; y < g->height; ++y)
        for (int x = 0; x < g->width; ++x)
            px[(size_t(s.y + y) * size_t(side_) + size_t(s.x + x)) * 4 + 3] = g->coverage[size_t(y * g->width + x)];
    shelfX_ += w;
    shelfH_ = std::max(shelfH_, h);
    dirty_ = true;
    // Growing an unordered_map leaves its elements in place, so the pointer holds until Clear
    // empties the map.
    return &slots_.emplace(key, s).first->second;
}

void GlyphAtlas::Commit() {
    if (!dirty_) return;
    dirty_ = false;
    texture_->Apply();
}

}  // namespace zimbrel

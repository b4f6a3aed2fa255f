#pragma once
// Rasterised glyphs packed into one texture (white, coverage in alpha), in
// shelves. When it is full it starts over; its generation counts the starts,
// so a frame that saw one rebuilds its text.
#include <cstdint>
#include <unordered_map>

#include "platform/ui/FontMetrics.h"
#include "platform/ui/Texture2D.h"

namespace zimbrel {

class GlyphAtlas {
public:
    explicit GlyphAtlas(int side = 1024);
    struct Slot {
        int x = 0, y = 0, w = 0, h = 0;
        int left = 0, top = 0;  // bitmap placement from the pen, in pixels
    };
    // The slot of a code point at a pixel size, rasterised through the
    // measurer on first use; null when the glyph has no bitmap.
    const Slot* Get(FontMeasurer& font, char32_t cp, int pixelSize);
    const TexturePtr& texture() const { return texture_; }
    int generation() const { return generation_; }
    // Marks new glyphs for upload (once per frame at most).
    void Commit();

private:
    void Clear();
    TexturePtr texture_;
    int side_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int generation_ = 0;
    bool dirty_ = false;
    std::unordered_map<uint64_t, Slot> slots_;
};

}  // namespace zimbrel

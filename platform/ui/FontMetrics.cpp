/*
 * Decodes UTF-8 into code points, then measures and rasterises them with FreeType, or with a fixed
 * advance when the package font does not open. One shared slot holds the current measurer, built
 * on first use. A line's width is the sum of Advance over its code points; Advance and Glyph share
 * one cache entry per code point and size, and the bitmap is added on the first Glyph call. Pixel
 * size is state on a FreeType face, so SetSize comes before a load or metric read.
 */
#include "platform/ui/FontMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace zimbrel {

std::u32string FontMetrics::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 110 means 2 bytes, 1110 means 3, 11110 means
        // 4. A stray continuation byte gets 0 and becomes U+FFFD, as does a sequence cut off by
        // the end of the text.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + size_t(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : char32_t(0xFFFD));
        // After a bad sequence only the lead byte is skipped, so E4 41 42 gives U+FFFD, A, B and
        // the letters survive.
        i += ok ? size_t(len) : 1;
    }
    return out;
}

float FontMeasurer::LineWidth(std::string_view utf8, int fontSize) {
    if (fontSize <= 0) return 0;
    float w = 0;
    for (char32_t cp : FontMetrics::DecodeUtf8(utf8)) w += Advance(cp, fontSize);
    return w;
}

struct FreeTypeMeasurer::Impl {
    struct Entry {
        float advance = 0;
        bool rendered = false;
        GlyphBitmap bitmap;
    };
    struct Face {
        FT_Face face = nullptr;
        int size = -1;
    };
    FT_Library lib = nullptr;
    std::vector<Face> faces;
    std::unordered_map<uint64_t, Entry> cache;
    ~Impl() {
        // Faces go before the library, because FT_Done_FreeType frees the faces still open and
        // would leave these handles dangling.
        for (auto& f : faces) FT_Done_Face(f.face);
        if (lib) FT_Done_FreeType(lib);
    }
    static bool SetSize(Face& f, int px) {
        if (px == f.size) return true;
        if (FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(px)) != 0) return false;
        f.size = px;
        return true;
    }
    // The face that has the code point (the first one when none has it).
    Face& FaceFor(char32_t cp) {
        for (auto& f : faces)
            if (FT_Get_Char_Index(f.face, cp) != 0) return f;
        return faces.front();
    }
    Entry& Lookup(char32_t cp, int px) {
        uint64_t key = (uint64_t(uint32_t(px)) << 32) | cp;
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
        Entry e;
        Face& f = FaceFor(cp);
        // FreeType advances count 1/64 pixel, so 640 means 10 pixels. A failed load is cached as
        // advance 0 and not retried until the cache is cleared.
        if (SetSize(f, px) && FT_Load_Char(f.face, cp, FT_LOAD_DEFAULT) == 0)
            e.advance = float(f.face->glyph->advance.x) / 64.0f;
        return cache.emplace(key, std::move(e)).first->second;
    }
};

std::unique_ptr<FreeTypeMeasurer> FreeTypeMeasurer::Open(const std::string& path) {
    std::unique_ptr<FreeTypeMeasurer> m(new FreeTypeMeasurer());
    m->impl_ = std::make_unique<Impl>();
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&m->impl_->lib) != 0 || FT_New_Face(m->impl_->lib, path.c_str(), 0, &face) != 0) {
        Log::Error("[error] font cannot be opened: " + path);
        return nullptr;
    }
    m->impl_->faces.push_back({face, -1});
    return m;
}

FreeTypeMeasurer::~FreeTypeMeasurer() = default;

bool FreeTypeMeasurer::AddFallback(const std::string& path) {
    FT_Face face = nullptr;
    if (FT_New_Face(impl_->lib, path.c_str(), 0, &face) != 0) {
        Log::Error("[error] font cannot be opened: " + path);
        return false;
    }
    impl_->faces.push_back({face, -1});
    // Code points the earlier faces lacked may be served now.
    impl_->cache.clear();
    return true;
}

float FreeTypeMeasurer::Advance(char32_t cp, int fontSize) {
    if (fontSize <= 0) return 0;
    return impl_->Lookup(cp, fontSize).advance;
}

const GlyphBitmap* FreeTypeMeasurer::Glyph(char32_t cp, int fontSize) {
    if (fontSize <= 0) return nullptr;
    Impl::Entry& e = impl_->Lookup(cp, fontSize);
    if (!e.rendered) {
        // Set before the load, so a glyph that fails keeps its empty bitmap and is not tried again
        // on every call.
        e.rendered = true;
        Impl::Face& f = impl_->FaceFor(cp);
        if (Impl::SetSize(f, fontSize) && FT_Load_Char(f.face, cp, FT_LOAD_RENDER) == 0) {
            const FT_Bitmap& b = f.face->glyph->bitmap;
            e.bitmap.width = int(b.width);
            e.bitmap.height = int(b.rows);
            e.bitmap.left = f.face->glyph->bitmap_left;
            e.bitmap.top = f.face->glyph->bitmap_top;
            e.bitmap.coverage.resize(size_t(b.width) * b.rows);
            // Rows are copied one by one because pitch, the byte step between rows, can differ
            // from the width. The next load reuses the glyph slot, so the pixels must be copied
            // out.
            for (unsigned y = 0; y < b.rows; ++y)
                for (unsigned x = 0; x < b.width; ++x)
                    e.bitmap.coverage[size_t(y) * b.width + x] = b.buffer[long(y) * b.pitch + long(x)];
        }
    }
    // The pointer survives cache growth, since unordered_map does not move its elements, but not
    // the clear in AddFallback.
    return &e.bitmap;
}

float FreeTypeMeasurer::LineHeight(int fontSize) {
    // Open adds the first face, so front() exists. Line metrics come from it alone, even when a
    // fallback serves the text.
    auto& f = impl_->faces.front();
    if (fontSize <= 0 || !Impl::SetSize(f, fontSize)) return float(fontSize);
    return float(f.face->size->metrics.height) / 64.0f;
}

float FreeTypeMeasurer::Ascender(int fontSize) {
    auto& f = impl_->faces.front();
    if (fontSize <= 0 || !Impl::SetSize(f, fontSize)) return float(fontSize) * 0.8f;
    return float(f.face->size->metrics.ascender) / 64.0f;
}

namespace {
std::shared_ptr<FontMeasurer>& Slot() {
    static std::shared_ptr<FontMeasurer> m;
    return m;
}
}  // namespace

FontMeasurer& FontMetrics::Current() {
    auto& m = Slot();
    // Checked on every call, so after SetCurrent(null) the next call builds the default again.
    if (!m) {
        auto ft = FreeTypeMeasurer::Open((Paths::Package() / "Fonts" / "DejaVuSans.ttf").string());
        if (ft) {
            std::error_code ec;
            if (std::filesystem::exists(FontMetrics::kCjkFallbackFont, ec)) ft->AddFallback(FontMetrics::kCjkFallbackFont);
            m = std::move(ft);
        }
        else m = std::make_shared<FixedAdvanceMeasurer>(0.5f);
    }
    return *m;
}

void FontMetrics::SetCurrent(std::shared_ptr<FontMeasurer> m) { Slot() = std::move(m); }

}  // namespace zimbrel

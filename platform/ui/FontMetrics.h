#pragma once
// Printed text width from font metrics. Labels measure through the current
// measurer: FreeType over the package font (with a CJK fallback face) by
// default, or a fixed-advance measurer that tests install for exact numbers.
// The renderer draws glyphs from the same measurer, so a drawn line is as
// wide as its measured width.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zimbrel {

// One rasterised glyph: coverage bytes, row-major, top row first; `left` and
// `top` place the bitmap from the pen position on the baseline (y up).
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<uint8_t> coverage;
};

class FontMeasurer {
public:
    virtual ~FontMeasurer() = default;
    // Pen advance in pixels of one code point at the size.
    virtual float Advance(char32_t cp, int fontSize) = 0;
    // Advance width of one line of plain text (UTF-8): the sum of advances.
    virtual float LineWidth(std::string_view utf8, int fontSize);
    // Height of one line at the size.
    virtual float LineHeight(int fontSize) { return float(fontSize); }
    // Distance from the top of a line to its baseline.
    virtual float Ascender(int fontSize) { return float(fontSize) * 0.8f; }
    // The glyph's bitmap, or null when the measurer has no outlines (drawn
    // as nothing; the advance still counts).
    virtual const GlyphBitmap* Glyph(char32_t cp, int fontSize) { return nullptr; }
};

// Every character advances by `advance` x the font size.
class FixedAdvanceMeasurer : public FontMeasurer {
public:
    explicit FixedAdvanceMeasurer(float advance = 0.5f) : advance_(advance) {}
    float Advance(char32_t cp, int fontSize) override { return advance_ * float(fontSize); }

private:
    float advance_;
};

// FreeType over a font file and optional fallback faces (the first face that
// has a code point serves it); advances and bitmaps share one cache per code
// point and size.
class FreeTypeMeasurer : public FontMeasurer {
public:
    // Null when the file cannot be opened as a font (logged).
    static std::unique_ptr<FreeTypeMeasurer> Open(const std::string& path);
    ~FreeTypeMeasurer() override;
    // Adds a face asked for code points the earlier faces lack; false (logged)
    // when it cannot be opened.
    bool AddFallback(const std::string& path);
    float Advance(char32_t cp, int fontSize) override;
    float LineHeight(int fontSize) override;
    float Ascender(int fontSize) override;
    const GlyphBitmap* Glyph(char32_t cp, int fontSize) override;

private:
    FreeTypeMeasurer() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

namespace FontMetrics {
// The measurer labels use. The first call opens "Fonts/DejaVuSans.ttf" in the
// package with the system's CJK face as fallback, falling back to a fixed
// advance of 0.5 when the package font is missing.
FontMeasurer& Current();
// Replaces the measurer (tests); null restores the default.
void SetCurrent(std::shared_ptr<FontMeasurer> m);
// Decodes UTF-8 into code points; bad bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);
// Where the CJK fallback face is looked for (fonts-wqy-microhei).
inline constexpr const char* kCjkFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}  // namespace FontMetrics

}  // namespace zimbrel

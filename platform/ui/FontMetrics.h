#pragma once
// Printed text width from font metrics. Labels measure through the current
// measurer: FreeType over the package font by default, or a fixed-advance
// measurer that tests install for exact numbers.
#include <memory>
#include <string>
#include <string_view>

namespace zimbrel {

class FontMeasurer {
public:
    virtual ~FontMeasurer() = default;
    // Advance width in pixels of one line of plain text (UTF-8) at the size.
    virtual float LineWidth(std::string_view utf8, int fontSize) = 0;
    // Height of one line at the size.
    virtual float LineHeight(int fontSize) { return float(fontSize); }
};

// Every character advances by `advance` x the font size.
class FixedAdvanceMeasurer : public FontMeasurer {
public:
    explicit FixedAdvanceMeasurer(float advance = 0.5f) : advance_(advance) {}
    float LineWidth(std::string_view utf8, int fontSize) override;

private:
    float advance_;
};

// FreeType over a font file; advances are cached per code point and size.
class FreeTypeMeasurer : public FontMeasurer {
public:
    // Null when the file cannot be opened as a font (logged).
    static std::unique_ptr<FreeTypeMeasurer> Open(const std::string& path);
    ~FreeTypeMeasurer() override;
    float LineWidth(std::string_view utf8, int fontSize) override;
    float LineHeight(int fontSize) override;

private:
    FreeTypeMeasurer() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

namespace FontMetrics {
// The measurer labels use. The first call opens "Fonts/DejaVuSans.ttf" in the
// package, falling back to a fixed advance of 0.5 when it is missing.
FontMeasurer& Current();
// Replaces the measurer (tests); null restores the default.
void SetCurrent(std::shared_ptr<FontMeasurer> m);
// Decodes UTF-8 into code points; bad bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);
}  // namespace FontMetrics

}  // namespace zimbrel

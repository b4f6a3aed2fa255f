#pragma once
// Where a label's glyphs go, from the same measurer that gives the label its
// printed size: pens advance by the measurer's advances, so a laid-out
// line is exactly as wide as LineWidth says. Positions are in the label's
// local space (reference units, y up).
#include <string>
#include <vector>

#include "platform/ui/FontMetrics.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

struct PlacedGlyph {
    char32_t cp = 0;
    float x = 0;         // pen position on the baseline
    float baseline = 0;
    Color color;         // before the label's alpha is applied
};

struct LabelLayout {
    int fontSize = 0;               // the size drawn (smaller when shrunk to fit)
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;  // advance width of each drawn line
    std::vector<float> lineLeft;    // where each drawn line starts
};

// A run of text in one colour.
struct ColorRun {
    std::string text;
    Color color;
};

namespace TextLayout {
// Splits "[RRGGBB]" and "[-]" codes into runs: a code sets the colour until
// the matching "[-]", codes nest. `base` is the colour outside any code.
std::vector<ColorRun> ParseEncoding(const std::string& text, Color base, bool supportEncoding);
LabelLayout Layout(const UILabel& label, FontMeasurer& font);
}  // namespace TextLayout

}  // namespace zimbrel

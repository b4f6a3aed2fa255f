#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zimbrel {

namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Lines of code points with their colours.
struct Line {
    std::u32string cps;
    std::vector<Color> colors;
};

std::vector<Line> SplitLines(const std::vector<ColorRun>& runs) {
    std::vector<Line> lines(1);
    for (const auto& r : runs)
        for (char32_t cp : FontMetrics::DecodeUtf8(r.text)) {
            if (cp == U'\n') {
                lines.emplace_back();
                continue;
            }
            lines.back().cps.push_back(cp);
            lines.back().colors.push_back(r.color);
        }
    return lines;
}

float Width(FontMeasurer& f, const Line& l, int size) {
    float w = 0;
    for (char32_t cp : l.cps) w += f.Advance(cp, size);
    return w;
}
}  // namespace

std::vector<ColorRun> TextLayout::ParseEncoding(const std::string& text, Color base, bool supportEncoding) {
    if (!supportEncoding) return {{text, base}};
    std::vector<ColorRun> runs;
    std::vector<Color> stack{base};
    std::string cur;
    auto flush = [&] {
        if (!cur.empty()) runs.push_back({cur, stack.back()});
        cur.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '[') {
            if (text.compare(i, 3, "[-]") == 0) {
                flush();
                if (stack.size() > 1) stack.pop_back();
                i += 3;
                continue;
            }
            if (text.size() - i >= 8 && text[i + 7] == ']') {
                int v[6];
                bool ok = true;
                for (int k = 0; k < 6; ++k) ok = ok && (v[k] = Hex(text[i + 1 + size_t(k)])) >= 0;
                if (ok) {
                    flush();
                    Color c = base;
                    c.r = float(v[0] * 16 + v[1]) / 255.0f;
                    c.g = float(v[2] * 16 + v[3]) / 255.0f;
                    c.b = float(v[4] * 16 + v[5]) / 255.0f;
                    stack.push_back(c);
                    i += 8;
                    continue;
                }
            }
        }
        cur.push_back(text[i++]);
    }
    flush();
    return runs;
}

LabelLayout TextLayout::Layout(const UILabel& label, FontMeasurer& font) {
    LabelLayout out;
    Color base = label.color;
    base.a = 1;
    auto lines = SplitLines(ParseEncoding(label.text(), base, label.supportEncoding));
    UIRect rect = label.localRect();
    Vec2 box = rect.size();
    int size = std::max(0, label.fontSize);
    auto blockHeight = [&](int s, size_t n) {
        return n == 0 ? 0.0f : float(n) * font.LineHeight(s) + float(n - 1) * label.spacingY;
    };
    if (label.overflowMethod == UILabelOverflow::ShrinkContent) {
        // The largest size at which the text fits the box.
        while (size > 1) {
            float w = 0;
            for (auto& l : lines) w = std::max(w, Width(font, l, size));
            if (w <= box.x + 0.01f && blockHeight(size, lines.size()) <= box.y + 0.01f) break;
            --size;
        }
    }
    out.fontSize = size;
    if (size <= 0) return out;
    float lineH = font.LineHeight(size);
    if (label.overflowMethod == UILabelOverflow::ClampContent) {
        // Only the lines that fit the box's height are drawn.
        size_t fit = 0;
        while (fit < lines.size() && blockHeight(size, fit + 1) <= box.y + 0.01f) ++fit;
        lines.resize(fit);
        // And of each line, the characters that fit its width.
        for (auto& l : lines) {
            float w = 0;
            size_t n = 0;
            while (n < l.cps.size() && w + font.Advance(l.cps[n], size) <= box.x + 0.01f) w += font.Advance(l.cps[n++], size);
            l.cps.resize(n);
            l.colors.resize(n);
        }
    }
    // Alignment follows the pivot: left, centre or right within the box, and
    // the block at the top, middle or bottom.
    Vec2 pv = UIWidget::PivotOffset(label.pivot);
    float block = blockHeight(size, lines.size());
    float top = rect.max.y - (box.y - block) * (1.0f - pv.y);
    float ascender = font.Ascender(size);
    for (size_t i = 0; i < lines.size(); ++i) {
        float w = Width(font, lines[i], size);
        float x = rect.min.x + (box.x - w) * pv.x;
        float baseline = top - ascender - float(i) * (lineH + label.spacingY);
        out.lineWidths.push_back(w);
        out.lineLeft.push_back(x);
        for (size_t k = 0; k < lines[i].cps.size(); ++k) {
            char32_t cp = lines[i].cps[k];
            out.glyphs.push_back({cp, x, baseline, lines[i].colors[k]});
            x += font.Advance(cp, size);
        }
    }
    return out;
}

}  // namespace zimbrel

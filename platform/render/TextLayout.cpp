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

Line Slice(const Line& l, size_t from, size_t to) {
    Line out;
    out.cps.assign(l.cps.begin() + long(from), l.cps.begin() + long(to));
    out.colors.assign(l.colors.begin() + long(from), l.colors.begin() + long(to));
    return out;
}

// Breaks lines wider than `width` so that there are at most `maxLines` in
// all: after the last space that still fits, or after the last character
// that fits when no space does. The spaces at a break are dropped; once the
// lines are used up, the rest stays on the last one.
std::vector<Line> Wrap(const std::vector<Line>& lines, FontMeasurer& f, int size, float width, size_t maxLines) {
    std::vector<Line> out;
    for (size_t li = 0; li < lines.size(); ++li) {
        Line rest = lines[li];
        // Lines still to come need a place of their own.
        while (out.size() + (lines.size() - li) < maxLines && Width(f, rest, size) > width + 0.01f) {
            float w = 0;
            size_t fit = 0;  // characters that fit
            while (fit < rest.cps.size() && w + f.Advance(rest.cps[fit], size) <= width + 0.01f)
                w += f.Advance(rest.cps[fit++], size);
            size_t cut = fit;
            // A break at a space within what fits (or just after it).
            for (size_t k = std::min(fit, rest.cps.size() - 1) + 1; k-- > 0;)
                if (rest.cps[k] == U' ') {
                    cut = k;
                    break;
                }
            if (cut == 0) cut = std::max<size_t>(fit, 1);
            size_t end = cut, next = cut;
            while (end > 0 && rest.cps[end - 1] == U' ') --end;
            while (next < rest.cps.size() && rest.cps[next] == U' ') ++next;
            if (end == 0 || next >= rest.cps.size()) break;
            out.push_back(Slice(rest, 0, end));
            rest = Slice(rest, next, rest.cps.size());
        }
        out.push_back(std::move(rest));
    }
    return out;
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
    const auto given = SplitLines(ParseEncoding(label.text(), base, label.supportEncoding));
    UIRect rect = label.localRect();
    Vec2 box = rect.size();
    int size = std::max(0, label.fontSize);
    auto blockHeight = [&](int s, size_t n) {
        return n == 0 ? 0.0f : float(n) * font.LineHeight(s) + float(n - 1) * label.spacingY;
    };
    const bool wraps = label.maxLineCount > 1 && (label.overflowMethod == UILabelOverflow::ShrinkContent ||
                                                  label.overflowMethod == UILabelOverflow::ClampContent);
    auto linesAt = [&](int s) {
        return wraps ? Wrap(given, font, s, box.x, size_t(label.maxLineCount)) : given;
    };
    auto lines = linesAt(size);
    if (label.overflowMethod == UILabelOverflow::ShrinkContent) {
        // The largest size at which the text fits the box.
        while (size > 1) {
            lines = linesAt(size);
            float w = 0;
            for (auto& l : lines) w = std::max(w, Width(font, l, size));
            if (w <= box.x + 0.01f && blockHeight(size, lines.size()) <= box.y + 0.01f) break;
            --size;
        }
        lines = linesAt(size);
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

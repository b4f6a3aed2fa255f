/*
 * Works out what the UI state implies: rectangles, inherited alpha, clipping tests, scroll limits
 * and label sizes. Widgets and panels find the panel above them by walking up the game object
 * parents on each call, so a reparented object needs no update. Rectangles start as the
 * pivot-placed box in local space and are carried through transforms corner by corner. A changed
 * label text is measured at once and may resize its widget.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ui/FontMetrics.h"

namespace zimbrel {

namespace {
// The search starts at `g` itself, so a widget finds a panel on its own object. A panel looking
// for its parent has to pass its object's parent instead, or it would find itself and finalAlpha()
// would recurse without end.
UIPanel* PanelFrom(const GameObject* g) {
    for (; g; g = g->parent())
        if (auto* p = g->GetComponent<UIPanel>()) return p;
    return nullptr;
}

UIRect Hull(const Vec3* pts, int n) {
    UIRect r{{pts[0].x, pts[0].y}, {pts[0].x, pts[0].y}};
    for (int i = 1; i < n; ++i) {
        r.min.x = std::min(r.min.x, pts[i].x);
        r.min.y = std::min(r.min.y, pts[i].y);
        r.max.x = std::max(r.max.x, pts[i].x);
        r.max.y = std::max(r.max.y, pts[i].y);
    }
    return r;
}
}  // namespace

// ---- UIWidget ----

Vec2 UIWidget::PivotOffset(UIPivot p) {
    // Relies on the enum's order, three pivots to a row from the top. Right is 5: 5 % 3 = 2 gives
    // x = 1, and 5 / 3 = 1 gives y = 0.5, the middle of the right edge.
    int i = int(p);
    float x = float(i % 3) * 0.5f;
    float y = 1.0f - float(i / 3) * 0.5f;
    return {x, y};
}

UIPanel* UIWidget::panel() const { return PanelFrom(gameObject()); }

float UIWidget::finalAlpha() const {
    UIPanel* p = panel();
    return color.a * (p ? p->finalAlpha() : 1.0f);
}

UIRect UIWidget::localRect() const {
    Vec2 po = PivotOffset(pivot);
    float x0 = -po.x * float(width), y0 = -po.y * float(height);
    return {{x0, y0}, {x0 + float(width), y0 + float(height)}};
}

UIRect UIWidget::worldRect() const {
    UIRect l = localRect();
    const Transform& t = gameObject()->transform();
    Vec3 pts[4] = {t.TransformPoint({l.min.x, l.min.y, 0}), t.TransformPoint({l.max.x, l.min.y, 0}),
                   t.TransformPoint({l.min.x, l.max.y, 0}), t.TransformPoint({l.max.x, l.max.y, 0})};
    return Hull(pts, 4);
}

UIRect UIWidget::RectRelativeTo(const Transform& space) const {
    UIRect l = localRect();
    if (&gameObject()->transform() == &space) return l;
    // Local matrices from this object up to (not including) `space`.
    Affine m = gameObject()->transform().LocalMatrix();
    for (const GameObject* g = gameObject()->parent(); g && &g->transform() != &space; g = g->parent())
        m = g->transform().LocalMatrix() * m;
    Vec3 pts[4] = {m.Apply({l.min.x, l.min.y, 0}), m.Apply({l.max.x, l.min.y, 0}), m.Apply({l.min.x, l.max.y, 0}),
                   m.Apply({l.max.x, l.max.y, 0})};
    return Hull(pts, 4);
}

void UIWidget::SetDimensions(int w, int h) {
    width = std::max(0, w);
    height = std::max(0, h);
}

// ---- UIPanel ----

void UIPanel::SetClipOffset(Vec2 o) {
    if (o == clipOffset_) return;
    clipOffset_ = o;
    // By index, each listener copied before it runs: a listener may add or
    // remove listeners.
    for (size_t i = 0; i < onClipMove.size(); ++i) {
        const ClipListener l = onClipMove[i];
        if (l.fn) l.fn(l.owner, *this);
    }
}

void UIPanel::RemoveClipListeners(const void* owner) {
    std::erase_if(onClipMove, [owner](const ClipListener& l) { return l.owner == owner; });
}

void UIPanel::SetClipRegion(float x, float y, float w, float h) {
    clipX = x;
    clipY = y;
    clipW = w;
    clipH = h;
}

UIPanel* UIPanel::parentPanel() const {
    return gameObject() ? PanelFrom(gameObject()->parent()) : nullptr;
}

float UIPanel::finalAlpha() const {
    UIPanel* p = parentPanel();
    return alpha * (p ? p->finalAlpha() : 1.0f);
}

bool UIPanel::IsVisible(Vec2 world) const {
    // Each soft-clipping panel up the chain tests the point in its own local space, so nested
    // panels intersect their regions. ConstrainButDontClip hides nothing here.
    for (const UIPanel* p = this; p; p = p->parentPanel()) {
        if (p->clipping != UIClipping::SoftClip) continue;
        Vec3 l = p->gameObject()->transform().InverseTransformPoint({world.x, world.y, 0});
        if (!p->ClipRect().Contains({l.x, l.y})) return false;
    }
    return true;
}

Vec2 UIPanel::CalculateConstrainOffset(Vec2 min, Vec2 max) const {
    UIRect area = ClipRect();
    Vec2 contentSize = max - min, areaSize = area.size();
    // With an area from 0 to 100 and content 150 wide, d is 50 and the limits become -50 to 150.
    // Content at 10 to 160 then gets the offset -10 and lands on 0 to 150, which still covers the
    // area.
    if (contentSize.x > areaSize.x) {
        float d = contentSize.x - areaSize.x;
        area.min.x -= d;
        area.max.x += d;
    }
    if (contentSize.y > areaSize.y) {
        float d = contentSize.y - areaSize.y;
        area.min.y -= d;
        area.max.y += d;
    }
    // Content larger than the area may move by the difference, so that it
    // keeps covering the area.
    Vec2 off;
    if (min.x < area.min.x) off.x += area.min.x - min.x;
    if (max.x > area.max.x) off.x -= max.x - area.max.x;
    if (min.y < area.min.y) off.y += area.min.y - min.y;
    if (max.y > area.max.y) off.y -= max.y - area.max.y;
    return off;
}

// ---- UILabel ----

std::string UILabel::StripSymbols(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '[') {
            if (text.substr(i, 3) == "[-]") {
                i += 3;
                continue;
            }
            // The length test comes first because it keeps text[i + 7] in range. A '[' that opens
            // neither form is copied as ordinary text, so "[FF0000]Hi[-] [x]" comes out as "Hi
            // [x]".
            if (text.size() - i >= 8 && text[i + 7] == ']' &&
                std::all_of(text.begin() + long(i) + 1, text.begin() + long(i) + 7, isHex)) {
                i += 8;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

void UILabel::SetText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    Fit();
}

Vec2 UILabel::printedSize() const {
    // Colour codes start with '['; a text without one is measured as it is.
    std::string stripped;
    std::string_view plain = text_;
    if (supportEncoding && text_.find('[') != std::string::npos) plain = stripped = StripSymbols(text_);
    FontMeasurer& m = FontMetrics::Current();
    float w = 0;
    int lines = 0;
    size_t start = 0;
    while (true) {
        size_t nl = plain.find('\n', start);
        std::string_view line(plain.data() + start, (nl == std::string::npos ? plain.size() : nl) - start);
        w = std::max(w, m.LineWidth(line, fontSize));
        ++lines;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // Spacing lies between lines only: three lines get two gaps. A trailing newline adds one more,
    // empty line, while an empty text has height 0 although the loop counted one line.
    float h = plain.empty() ? 0 : float(lines) * m.LineHeight(fontSize) + float(lines - 1) * spacingY;
    return {w, h};
}

// Rounds up because the box is in whole units: a printed width of 40.2 gives 41, where 40 would be
// too narrow. The other overflow modes leave the box as set.
void UILabel::Fit() {
    if (overflowMethod == UILabelOverflow::ResizeFreely) {
        Vec2 s = printedSize();
        SetDimensions(int(std::ceil(s.x)), int(std::ceil(s.y)));
    } else if (overflowMethod == UILabelOverflow::ResizeHeight) {
        SetDimensions(width, int(std::ceil(printedSize().y)));
    }
}

void UILabel::MakePixelPerfect() { Fit(); }

// ---- UIBasicSprite ----

void UIBasicSprite::SetFillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

}  // namespace zimbrel

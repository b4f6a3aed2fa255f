/*
 * Places grid children in cells and scrolls content behind a panel's clip window, with scroll bars
 * and a spring that brings content back inside. Nearly all scrolling ends in
 * UIScrollView::MoveRelative, which moves the object and shifts the clip offset the other way, so
 * the window stays put on screen. Press stops a running spring, Drag moves the content, and the
 * release starts a SpringPanel on the same object if content lies past an edge. The spring then
 * feeds its steps back through MoveRelative, so clip and bars follow it too.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"

namespace zimbrel {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

// ---- UIGrid ----

std::vector<GameObject*> UIGrid::GetChildList() const {
    std::vector<GameObject*> out;
    for (auto& c : gameObject()->children()) {
        if (c->destroyed()) continue;
        if (hideInactive && !c->activeSelf()) continue;
        out.push_back(c.get());
    }
    // The stable sort keeps children with equal names in hierarchy order, so they do not swap
    // places between calls.
    if (sorting == Sorting::Alphabetic)
        std::stable_sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) { return a->name < b->name; });
    return out;
}

void UIGrid::Reposition() {
    // Cleared first, so a request made by onReposition survives and is served by the next
    // LateUpdate.
    repositionNow = false;
    int x = 0, y = 0;
    for (GameObject* c : GetChildList()) {
        Vec3& p = c->transform().localPosition;
        // x counts cells within a line and y counts lines; rows grow downwards, hence the minus.
        // With cells of 100 by 50 and maxPerLine 3, the sixth child has x 2, y 1: (200, -50) when
        // horizontal, (100, -100) otherwise. Depth is kept.
        if (arrangement == Arrangement::Horizontal) p = {cellWidth * float(x), -cellHeight * float(y), p.z};
        else p = {cellWidth * float(y), -cellHeight * float(x), p.z};
        if (maxPerLine > 0 && ++x >= maxPerLine) {
            x = 0;
            ++y;
        } else if (maxPerLine <= 0) {
            ++x;
        }
    }
    if (auto* sv = gameObject()->GetComponentInParent<UIScrollView>()) sv->InvalidateBounds();
    if (onReposition) onReposition();
}

void UIGrid::Start() { Reposition(); }

void UIGrid::LateUpdate() {
    if (repositionNow) Reposition();
}

// ---- UIScrollBar ----

void UIScrollBar::Set(float v, float size) {
    v = Clamp01(v);
    size = Clamp01(size);
    // Compared after clamping, so setting 1.2 on a bar already at 1 notifies nobody.
    bool changed = v != value || size != barSize;
    value = v;
    barSize = size;
    if (changed && onChange) onChange();
}

// ---- UIScrollView ----

UIPanel* UIScrollView::panel() const { return gameObject()->GetComponent<UIPanel>(); }

bool UIScrollView::canMoveHorizontally() const {
    return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customMovement.x != 0);
}

bool UIScrollView::canMoveVertically() const {
    return movement == Movement::Vertical || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customMovement.y != 0);
}

// Custom movement scales each axis by its factor instead of just switching it on or off. Depth is
// dropped in every mode.
Vec3 UIScrollView::AxisFilter(Vec3 v) const {
    switch (movement) {
        case Movement::Horizontal: return {v.x, 0, 0};
        case Movement::Vertical: return {0, v.y, 0};
        case Movement::Unrestricted: return {v.x, v.y, 0};
        case Movement::Custom: return {v.x * customMovement.x, v.y * customMovement.y, 0};
    }
    return {};
}

// Unites the rectangles of enabled widgets below this object, in its own space, so scrolling the
// view does not change them. An inactive child hides its whole subtree, while a disabled widget is
// skipped but its children still count. The result is a zero rectangle when nothing is found.
UIRect UIScrollView::bounds() {
    // Recomputed on each read: content moves with templates and code alike.
    const Transform& space = gameObject()->transform();
    bool any = false;
    UIRect r{};
    std::function<void(const GameObject&)> walk = [&](const GameObject& g) {
        for (auto& ch : g.children()) {
            if (ch->destroyed() || !ch->activeSelf()) continue;
            for (auto* w : ch->GetComponents<UIWidget>()) {
                if (!w->enabled()) continue;
                UIRect wr = w->RectRelativeTo(space);
                // The first widget replaces the zero rectangle; uniting with it would pull the
                // origin into the bounds.
                if (!any) r = wr;
                else {
                    r.min.x = std::min(r.min.x, wr.min.x);
                    r.min.y = std::min(r.min.y, wr.min.y);
                    r.max.x = std::max(r.max.x, wr.max.x);
                    r.max.y = std::max(r.max.y, wr.max.y);
                }
                any = true;
            }
            walk(*ch);
        }
    };
    walk(*gameObject());
    bounds_ = r;
    boundsValid_ = true;
    return bounds_;
}

void UIScrollView::OnCloned(const GameObject& src, GameObject& dst) {
    remap::Handle(horizontalScrollBar, src, dst);
    remap::Handle(verticalScrollBar, src, dst);
    dragging_ = false;
    boundsValid_ = false;
}

void UIScrollView::MoveRelative(Vec3 relative) {
    transform().localPosition = transform().localPosition + relative;
    if (UIPanel* p = panel()) {
        Vec2 co = p->clipOffset();
        p->SetClipOffset({co.x - relative.x, co.y - relative.y});
    }
    // The cached bounds will do here, since they are relative to the object that just moved.
    UpdateScrollbars(false);
}

void UIScrollView::MoveAbsolute(Vec3 absolute) {
    const Transform* parent = transform().parent();
    Vec3 a = parent ? parent->InverseTransformPoint(absolute) : absolute;
    // Subtracting the converted origin cancels the parent's position and leaves its rotation and
    // scale. Under a parent at x 100 with scale 0.5, a move of 10 becomes -180 - (-200) = 20.
    Vec3 b = parent ? parent->InverseTransformPoint({0, 0, 0}) : Vec3{};
    MoveRelative(a - b);
}

// Amounts run from 0 at the left and top to 1 at the right and bottom. For content from 0 to 1000
// and a clip width of 200, the clip centre may range from 100 to 900, so x = 0.25 aims at 300;
// from a centre of 100 the content moves by -200. Empty bounds on either axis leave the position
// alone.
void UIScrollView::SetDragAmount(float x, float y) {
    UIPanel* p = panel();
    if (!p) return;
    UIRect b = bounds();
    if (b.min.x == b.max.x || b.min.y == b.max.y) return;
    UIRect clip = p->ClipRect();
    Vec2 cc = clip.center();
    float hx = p->clipW * 0.5f, hy = p->clipH * 0.5f;
    float left = b.min.x + hx, right = b.max.x - hx;
    float bottom = b.min.y + hy, top = b.max.y - hy;
    float ox = Lerp(left, right, x), oy = Lerp(top, bottom, y);
    Vec3 rel{canMoveHorizontally() ? cc.x - ox : 0, canMoveVertically() ? cc.y - oy : 0, 0};
    MoveRelative(rel);
}

void UIScrollView::ResetPosition() {
    // The pivot's y grows upwards and the drag amount downwards, so a pivot y of 1 shows the top.
    SetDragAmount(contentPivot.x, 1.0f - contentPivot.y);
    UpdateScrollbars(true);
}

bool UIScrollView::RestrictWithinBounds(bool instant) {
    return RestrictWithinBounds(instant, canMoveHorizontally(), canMoveVertically());
}

bool UIScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical) {
    UIPanel* p = panel();
    if (!p) return false;
    UIRect b = bounds();
    Vec2 c = p->CalculateConstrainOffset(b.min, b.max);
    if (!horizontal) c.x = 0;
    if (!vertical) c.y = 0;
    // This is a squared length, so corrections up to about 0.32 units count as being inside. True
    // means a correction was needed, even if the spring has only just started.
    if (c.x * c.x + c.y * c.y <= 0.1f) return false;
    if (!instant) {
        Vec3 pos = transform().localPosition + Vec3{c.x, c.y, 0};
        pos.x = std::round(pos.x);
        pos.y = std::round(pos.y);
        SpringPanel::Begin(gameObject(), pos, 8);
    } else {
        MoveRelative({c.x, c.y, 0});
    }
    return true;
}

void UIScrollView::UpdateScrollbars(bool recalculateBounds) {
    UIPanel* p = panel();
    if (!p) return;
    if (!horizontalScrollBar && !verticalScrollBar) return;
    if (recalculateBounds || !boundsValid_) bounds();
    UIRect b = bounds_;
    UIRect clip = p->ClipRect();
    // contentMin and contentMax are the content lengths hidden before and after the view. With
    // content 1000, view 200 and 200 and 600 hidden, the shares are 0.2 and 0.6, the value 0.2 /
    // 0.8 = 0.25 and the bar size 0.2. The vertical bar is inverted so that 0 is the top.
    auto update = [](UIScrollBar* bar, float contentMin, float contentMax, float contentSize, float viewSize,
                     bool inverted) {
        if (!bar || contentSize <= 0) return;
        if (viewSize < contentSize) {
            contentMin = Clamp01(contentMin / contentSize);
            contentMax = Clamp01(contentMax / contentSize);
        } else {
            // Content smaller than the view has gaps instead of hidden parts, which come in
            // negative and are negated.
            contentMin = Clamp01(-contentMin / contentSize);
            contentMax = Clamp01(-contentMax / contentSize);
        }
        float pad = contentMin + contentMax;
        float v = inverted ? (pad > 0.001f ? 1.0f - contentMin / pad : 0.0f) : (pad > 0.001f ? contentMin / pad : 1.0f);
        bar->Set(v, 1.0f - pad);
    };
    update(horizontalScrollBar.get(), clip.min.x - b.min.x, b.max.x - clip.max.x, b.size().x, clip.size().x, false);
    update(verticalScrollBar.get(), clip.min.y - b.min.y, b.max.y - clip.max.y, b.size().y, clip.size().y, true);
}

void UIScrollView::Press(bool down) {
    if (down) {
        SpringPanel::Stop(gameObject());
        dragging_ = false;
        return;
    }
    // Only Drag sets dragging_, so a tap without movement does not run onDragFinished. The handler
    // runs before current is cleared and can still read it.
    bool was = dragging_;
    dragging_ = false;
    if (restrictWithinPanel && panel() && panel()->clipping != UIClipping::None) RestrictWithinBounds(false);
    if (was && onDragFinished) onDragFinished();
    if (current == this) current = nullptr;
}

void UIScrollView::Drag(Vec2 delta) {
    if (!isActiveAndEnabled()) return;
    if (!dragging_) {
        dragging_ = true;
        current = this;
        if (onDragStarted) onDragStarted();
    }
    Vec3 off = AxisFilter({delta.x, delta.y, 0});
    if (restrictWithinPanel && panel()) {
        UIRect b = bounds();
        Vec2 c = panel()->CalculateConstrainOffset(b.min, b.max);
        // Past an edge the content follows the finger at half speed.
        if (c.x != 0) off.x *= 0.5f;
        if (c.y != 0) off.y *= 0.5f;
    }
    MoveRelative(off);
}

// ---- UIDragScrollView ----

UIScrollView* UIDragScrollView::Find() {
    if (auto* s = scrollView.get()) return s;
    auto* s = gameObject()->GetComponentInParent<UIScrollView>();
    scrollView.Reset(s);
    return s;
}

// ---- SpringPanel ----

float SpringPanel::SpringLerp(float strength, float dt) {
    if (dt > 1) dt = 1;
    if (dt <= 0) return 0;
    // Each millisecond closes the same share of the remaining distance, so frame length hardly
    // affects the path. Strength 8 over 16 ms gives 1 - 0.992^16, about 0.12.
    int ms = int(std::lround(dt * 1000.0f));
    float step = std::clamp(0.001f * strength, 0.0f, 1.0f);
    return 1.0f - std::pow(1.0f - step, float(ms));
}

SpringPanel* SpringPanel::Begin(GameObject* go, Vec3 pos, float strength) {
    if (!go) return nullptr;
    auto* sp = go->GetComponent<SpringPanel>();
    if (!sp) sp = go->AddComponent<SpringPanel>();
    sp->target = pos;
    sp->strength = strength;
    // A reused spring must not run the callback of its previous target; callers set theirs after
    // Begin returns.
    sp->onFinished = nullptr;
    sp->SetEnabled(true);
    current.Reset(sp);
    return sp;
}

void SpringPanel::Stop(GameObject* go) {
    if (!go) return;
    if (auto* sp = go->GetComponent<SpringPanel>()) sp->SetEnabled(false);
}

void SpringPanel::Update() { Advance(Engine::Get().unscaledDeltaTime()); }

void SpringPanel::Advance(float dt) {
    if (!enabled()) return;
    Vec3 before = transform().localPosition;
    float t = SpringLerp(strength, dt);
    Vec3 after = before + (target - before) * t;
    bool done = false;
    // The last step snaps onto the target, as the lerp alone would only approach it. The spring is
    // disabled before onFinished runs, so that handler can start it again.
    if ((after - target).magnitude() < 0.1f) {
        after = target;
        SetEnabled(false);
        done = true;
    }
    Vec3 off = after - before;
    if (auto* sv = gameObject()->GetComponent<UIScrollView>()) {
        sv->MoveRelative(off);
    } else {
        transform().localPosition = after;
        if (auto* p = gameObject()->GetComponent<UIPanel>()) {
            Vec2 co = p->clipOffset();
            p->SetClipOffset({co.x - off.x, co.y - off.y});
        }
    }
    if (done && onFinished) {
        // Runs a copy, because a handler that calls Begin on this object clears onFinished while
        // it is executing.
        auto f = onFinished;
        f();
    }
}

}  // namespace zimbrel

/*
 * Turns presses, moves and releases into events on one target object. Press picks the target by
 * hit test and records it in a single shared state; Move measures against that state to tell a
 * drag from a click; Release takes the state out and ends the press. Move and Release do nothing
 * unless a Press came first. Handlers may destroy the target, so it is held weakly and checked
 * again between calls.
 */
#include "platform/ui/UIPointer.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UIDrawOrder.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

namespace {
struct PointerState {
    Weak<GameObject> target;
    Vec2 start, last;
    bool dragging = false;
    bool down = false;
};
PointerState& S() {
    static PointerState s;
    return s;
}

// Scrolling starts only from objects that carry a UIDragScrollView; for others this is null and
// the press leaves scroll views alone.
UIScrollView* DragScroll(GameObject* g) {
    auto* d = g ? g->GetComponent<UIDragScrollView>() : nullptr;
    return d ? d->Find() : nullptr;
}
}  // namespace

UIWidget* UIPointer::HitTest(Vec2 world) {
    // The drawing order's walk and ranking: the topmost widget under the
    // point is the one drawn over all the others there.
    UIStackEntry best;
    UIDrawOrder::VisitScene([&](const UIStackEntry& e) {
        UIWidget* w = e.widget;
        // Ranking comes before the geometry, so a widget below the current best costs no matrix
        // work. A running best also avoids sorting the whole scene for one point.
        if (!w->collider || (best.widget && !UIDrawOrder::Below(best, e))) return;
        UIRect l = w->localRect();
        const Affine& m = e.world;
        Vec3 q[4] = {m.Apply({l.min.x, l.min.y, 0}), m.Apply({l.max.x, l.min.y, 0}), m.Apply({l.min.x, l.max.y, 0}),
                     m.Apply({l.max.x, l.max.y, 0})};
        // Bounds of all four corners, since rotation or negative scale can make any of them the
        // extreme. For a rotated widget this box exceeds the drawn shape: a square of side 100
        // turned 45 degrees tests as about 141 by 141.
        float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
        for (auto& v : q) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        if (world.x < x0 || world.x > x1 || world.y < y0 || world.y > y1) return;
        if (e.panel && !e.panel->IsVisible(world)) return;
        best = e;
    });
    return best.widget;
}

GameObject* UIPointer::pressed() { return S().target.get(); }

void UIPointer::Reset() { S() = PointerState{}; }

void UIPointer::Press(Vec2 world) {
    auto& s = S();
    UIWidget* hit = HitTest(world);
    s = PointerState{};
    s.down = true;
    s.start = s.last = world;
    // A press anywhere but on a text field ends typing into the selected one.
    if (!hit || !hit->gameObject()->GetComponent<UIInput>()) UIInput::Select(nullptr);
    if (!hit) return;
    GameObject* g = hit->gameObject();
    s.target.Reset(g);
    if (auto* l = g->GetComponent<UIEventListener>(); l && l->onPress) l->onPress(g, true);
    if (auto* b = g->GetComponent<UIButton>()) b->OnPress(true);
    if (auto* sl = g->GetComponent<UISlider>()) sl->OnPress(true, world);
    if (auto* sv = DragScroll(g)) sv->Press(true);
}

void UIPointer::Move(Vec2 world) {
    auto& s = S();
    if (!s.down) return;
    Vec2 delta = world - s.last;
    s.last = world;
    GameObject* g = s.target.get();
    if (!g) return;
    Vec2 total = world - s.start;
    // Measured from the press point, with squares to avoid a root: at the default threshold 10, an
    // offset of (6, 8) gives 36 + 64 = 100 and starts a drag. Once set, dragging stays set even if
    // the pointer comes back.
    if (!s.dragging && total.x * total.x + total.y * total.y >= dragThreshold * dragThreshold) {
        s.dragging = true;
        if (auto* l = g->GetComponent<UIEventListener>(); l && l->onDragStart) l->onDragStart(g);
    }
    // Sliders follow every move, including those too short to count as a drag.
    if (auto* sl = g->GetComponent<UISlider>()) sl->OnDrag(world);
    if (!s.dragging) return;
    if (auto* l = g->GetComponent<UIEventListener>(); l && l->onDrag) l->onDrag(g, delta);
    if (!s.target) return;
    if (auto* sv = DragScroll(g)) sv->Drag(delta);
}

void UIPointer::Release(Vec2 world) {
    auto& s = S();
    if (!s.down) return;
    // Applies the final position first, so a release that jumps past the threshold ends as a drag,
    // not a click.
    Move(world);
    PointerState st = s;
    // Cleared before any handler runs, so pressed() is already null inside them and a handler may
    // start a new press without it being wiped afterwards.
    s = PointerState{};
    GameObject* g = st.target.get();
    if (!g) return;
    Weak<GameObject> keep(g);
    if (auto* sl = g->GetComponent<UISlider>()) sl->OnPress(false, world);
    if (!keep) return;
    if (auto* b = g->GetComponent<UIButton>()) b->OnPress(false);
    if (auto* sv = DragScroll(g)) sv->Press(false);
    if (auto* l = g->GetComponent<UIEventListener>()) {
        if (l->onPress) l->onPress(g, false);
        if (keep && l->onRelease) l->onRelease(g);
        if (keep && st.dragging && l->onDragEnd) l->onDragEnd(g);
    }
    if (!keep || st.dragging) return;
    // A click: released over the pressed object without dragging.
    UIWidget* hit = HitTest(world);
    // Tested again because the handlers above may have moved or covered the target. Objects are
    // compared, not widgets, so another widget on the same object still counts.
    if (!hit || hit->gameObject() != g) return;
    if (auto* l = g->GetComponent<UIEventListener>(); l && l->onClick) l->onClick(g);
    if (!keep) return;
    if (auto* b = g->GetComponent<UIButton>()) b->OnClick();
    if (!keep) return;
    if (auto* t = g->GetComponent<UIToggle>()) t->OnClick();
    if (!keep) return;
    if (auto* in = g->GetComponent<UIInput>()) in->OnClick();
}

void UIPointer::Tap(Vec2 world) {
    Press(world);
    Release(world);
}

}  // namespace zimbrel

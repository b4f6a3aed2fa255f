#include "platform/ui/UIPointer.h"

#include <algorithm>
#include <tuple>

#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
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

struct Best {
    UIWidget* widget = nullptr;
    std::tuple<int, int, long> key{};
    long order = 0;
};

// Walks the tree carrying the world matrix down, so each widget's rectangle
// costs one matrix product.
void Collect(GameObject& g, const Affine& parentWorld, Vec2 p, Best& best) {
    if (g.destroyed() || !g.activeSelf()) return;
    const Transform& t = g.transform();
    Affine local;
    if (t.localEulerAngles == Vec3{}) {
        // Most UI nodes are not rotated: skip the trigonometry.
        local.m[0][0] = t.localScale.x;
        local.m[1][1] = t.localScale.y;
        local.m[2][2] = t.localScale.z;
        local.t = t.localPosition;
    } else {
        local = t.LocalMatrix();
    }
    Affine world = parentWorld * local;
    for (auto& c : g.components()) {
        if (c->destroyed()) continue;
        auto* w = dynamic_cast<UIWidget*>(c.get());
        if (!w) continue;
        ++best.order;
        if (!w->collider || !w->enabled()) continue;
        UIRect l = w->localRect();
        Vec3 q[4] = {world.Apply({l.min.x, l.min.y, 0}), world.Apply({l.max.x, l.min.y, 0}),
                     world.Apply({l.min.x, l.max.y, 0}), world.Apply({l.max.x, l.max.y, 0})};
        float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
        for (auto& v : q) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) continue;
        UIPanel* panel = w->panel();
        if (panel && !panel->IsVisible(p)) continue;
        std::tuple<int, int, long> key{panel ? panel->depth : 0, w->depth, best.order};
        if (!best.widget || key > best.key) {
            best.widget = w;
            best.key = key;
        }
    }
    for (auto& ch : g.children()) Collect(*ch, world, p, best);
}

UIScrollView* DragScroll(GameObject* g) {
    auto* d = g ? g->GetComponent<UIDragScrollView>() : nullptr;
    return d ? d->Find() : nullptr;
}
}  // namespace

UIWidget* UIPointer::HitTest(Vec2 world) {
    Best best;
    auto roots = Engine::Get().roots();
    for (auto& r : roots) Collect(*r, Affine{}, world, best);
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
    if (!s.dragging && total.x * total.x + total.y * total.y >= dragThreshold * dragThreshold) {
        s.dragging = true;
        if (auto* l = g->GetComponent<UIEventListener>(); l && l->onDragStart) l->onDragStart(g);
    }
    if (auto* sl = g->GetComponent<UISlider>()) sl->OnDrag(world);
    if (!s.dragging) return;
    if (auto* l = g->GetComponent<UIEventListener>(); l && l->onDrag) l->onDrag(g, delta);
    if (!s.target) return;
    if (auto* sv = DragScroll(g)) sv->Drag(delta);
}

void UIPointer::Release(Vec2 world) {
    auto& s = S();
    if (!s.down) return;
    Move(world);
    PointerState st = s;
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
    if (!hit || hit->gameObject() != g) return;
    if (auto* l = g->GetComponent<UIEventListener>(); l && l->onClick) l->onClick(g);
    if (!keep) return;
    if (auto* b = g->GetComponent<UIButton>()) b->OnClick();
    if (!keep) return;
    if (auto* t = g->GetComponent<UIToggle>()) t->OnClick();
}

void UIPointer::Tap(Vec2 world) {
    Press(world);
    Release(world);
}

}  // namespace zimbrel

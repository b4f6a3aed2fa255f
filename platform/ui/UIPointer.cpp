#include "platform/ui/UIPointer.h"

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

void Collect(GameObject& g, Vec2 p, UIWidget*& best, std::tuple<int, int, long>& bestKey, long& order) {
    if (g.destroyed() || !g.activeSelf()) return;
    for (auto* w : g.GetComponents<UIWidget>()) {
        ++order;
        if (!w->collider || !w->enabled()) continue;
        if (!w->worldRect().Contains(p)) continue;
        UIPanel* panel = w->panel();
        if (panel && !panel->IsVisible(p)) continue;
        std::tuple<int, int, long> key{panel ? panel->depth : 0, w->depth, order};
        if (!best || key > bestKey) {
            best = w;
            bestKey = key;
        }
    }
    for (auto& ch : g.children()) Collect(*ch, p, best, bestKey, order);
}

UIScrollView* DragScroll(GameObject* g) {
    auto* d = g ? g->GetComponent<UIDragScrollView>() : nullptr;
    return d ? d->Find() : nullptr;
}
}  // namespace

UIWidget* UIPointer::HitTest(Vec2 world) {
    UIWidget* best = nullptr;
    std::tuple<int, int, long> key{};
    long order = 0;
    auto roots = Engine::Get().roots();
    for (auto& r : roots) Collect(*r, world, best, key, order);
    return best;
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

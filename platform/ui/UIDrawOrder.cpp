#include "platform/ui/UIDrawOrder.h"

#include <algorithm>
#include <typeinfo>

#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

namespace {
// Walks the tree carrying the world matrix down, so each widget costs one
// matrix product.
// The nearest panel is carried down too (the one on this object, else the
// parent's), as UIWidget::panel() would find it.
void Walk(GameObject& g, const Affine& parentWorld, UIPanel* parentPanel, long& order,
          const std::function<void(const UIStackEntry&)>& visit) {
    if (g.destroyed() || !g.activeSelf()) return;
    Affine world = parentWorld * UIDrawOrder::LocalMatrixFast(g.transform());
    // UIPanel is final, so its exact type tells it apart cheaply.
    UIPanel* panel = parentPanel;
    for (auto& c : g.components())
        if (!c->destroyed() && typeid(*c) == typeid(UIPanel)) {
            panel = static_cast<UIPanel*>(c.get());
            break;
        }
    for (auto& c : g.components()) {
        if (c->destroyed()) continue;
        auto* w = dynamic_cast<UIWidget*>(c.get());
        if (!w) continue;
        ++order;
        if (!w->enabled()) continue;
        UIStackEntry e;
        e.widget = w;
        e.panel = panel;
        e.world = world;
        e.panelDepth = e.panel ? e.panel->depth : 0;
        e.depth = w->depth;
        e.order = order;
        visit(e);
    }
    for (auto& ch : g.children()) Walk(*ch, world, panel, order, visit);
}
}  // namespace

Affine UIDrawOrder::LocalMatrixFast(const Transform& t) {
    if (!(t.localEulerAngles == Vec3{})) return t.LocalMatrix();
    Affine local;
    local.m[0][0] = t.localScale.x;
    local.m[1][1] = t.localScale.y;
    local.m[2][2] = t.localScale.z;
    local.t = t.localPosition;
    return local;
}

void UIDrawOrder::Visit(const std::vector<std::shared_ptr<GameObject>>& roots,
                        const std::function<void(const UIStackEntry&)>& visit) {
    long order = 0;
    for (auto& r : roots)
        if (r) Walk(*r, Affine{}, nullptr, order, visit);
}

std::vector<UIStackEntry> UIDrawOrder::Collect(const std::vector<std::shared_ptr<GameObject>>& roots) {
    std::vector<UIStackEntry> out;
    Visit(roots, [&out](const UIStackEntry& e) { out.push_back(e); });
    std::sort(out.begin(), out.end(), Below);
    return out;
}

std::vector<UIStackEntry> UIDrawOrder::CollectScene() {
    auto roots = Engine::Get().roots();
    return Collect(roots);
}

void UIDrawOrder::VisitScene(const std::function<void(const UIStackEntry&)>& visit) {
    auto roots = Engine::Get().roots();
    Visit(roots, visit);
}

}  // namespace zimbrel

#include "platform/ui/UIDrawOrder.h"

#include <algorithm>
#include <tuple>

#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

namespace {
// Walks the tree carrying the world matrix down, so each widget costs one
// matrix product.
void Walk(GameObject& g, const Affine& parentWorld, long& order, std::vector<UIStackEntry>& out) {
    if (g.destroyed() || !g.activeSelf()) return;
    Affine world = parentWorld * UIDrawOrder::LocalMatrixFast(g.transform());
    for (auto& c : g.components()) {
        if (c->destroyed()) continue;
        auto* w = dynamic_cast<UIWidget*>(c.get());
        if (!w) continue;
        ++order;
        if (!w->enabled()) continue;
        UIStackEntry e;
        e.widget = w;
        e.panel = w->panel();
        e.world = world;
        e.panelDepth = e.panel ? e.panel->depth : 0;
        e.depth = w->depth;
        e.order = order;
        out.push_back(e);
    }
    for (auto& ch : g.children()) Walk(*ch, world, order, out);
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

std::vector<UIStackEntry> UIDrawOrder::Collect(const std::vector<std::shared_ptr<GameObject>>& roots) {
    std::vector<UIStackEntry> out;
    long order = 0;
    for (auto& r : roots)
        if (r) Walk(*r, Affine{}, order, out);
    std::sort(out.begin(), out.end(), [](const UIStackEntry& a, const UIStackEntry& b) {
        return std::tie(a.panelDepth, a.depth, a.order) < std::tie(b.panelDepth, b.depth, b.order);
    });
    return out;
}

std::vector<UIStackEntry> UIDrawOrder::CollectScene() {
    auto roots = Engine::Get().roots();
    return Collect(roots);
}

}  // namespace zimbrel

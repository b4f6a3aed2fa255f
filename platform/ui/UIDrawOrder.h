#pragma once
// The order in which widgets stack: by panel depth, then widget depth, then
// later in the tree on top. The renderer draws in this order and pointer hit
// tests search it from the top, so what shows on top is what a press reaches.
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"

namespace zimbrel {

class UIWidget;
class UIPanel;

struct UIStackEntry {
    UIWidget* widget = nullptr;
    UIPanel* panel = nullptr;  // nearest panel on the widget's object or above
    Affine world;              // the widget's object's world matrix
    int panelDepth = 0;
    int depth = 0;
    long order = 0;            // position in the depth-first walk of the tree
};

namespace UIDrawOrder {
// Calls visit for every enabled widget on an active object below the roots,
// in tree order (the entry lives only during the call).
void Visit(const std::vector<std::shared_ptr<GameObject>>& roots, const std::function<void(const UIStackEntry&)>& visit);
// Whether a is drawn below b.
inline bool Below(const UIStackEntry& a, const UIStackEntry& b) {
    if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.order < b.order;
}
// The same, bottom first.
std::vector<UIStackEntry> Collect(const std::vector<std::shared_ptr<GameObject>>& roots);
// Over the engine's scene roots.
std::vector<UIStackEntry> CollectScene();
void VisitScene(const std::function<void(const UIStackEntry&)>& visit);
// The local matrix of a transform; skips the trigonometry when unrotated.
Affine LocalMatrixFast(const Transform& t);
}  // namespace UIDrawOrder

}  // namespace zimbrel

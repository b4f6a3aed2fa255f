#include "app/TapDriver.h"

#include "platform/core/Narration.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UIPointer.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {
namespace {

GameObject* FindShown(GameObject& g, const std::string& name) {
    if (g.destroyed() || !g.activeSelf()) return nullptr;
    if (g.name == name) return &g;
    for (const auto& c : g.children())
        if (GameObject* found = FindShown(*c, name)) return found;
    return nullptr;
}

}  // namespace

GameObject* FindShown(const std::string& name) {
    for (const auto& r : Engine::Get().roots())
        if (GameObject* go = FindShown(*r, name)) return go;
    return nullptr;
}

void TapDriver::Step() {
    if (done()) return;
    GameObject* go = FindShown(names_[next_]);
    if (!go || !go->activeInHierarchy()) return;
    auto* button = go->GetComponent<UIButton>();
    auto* widget = go->GetComponent<UIWidget>();
    const bool tappable = button ? button->isEnabled() : go->GetComponent<UIToggle>() != nullptr;
    if (!widget || !tappable) return;
    const Vec3 at = go->transform().position();
    UIWidget* top = UIPointer::HitTest({at.x, at.y});
    if (!top || top->gameObject() != go) return;
    Narration::Say("tap " + names_[next_]);
    ++next_;
    UIPointer::Tap({at.x, at.y});
}

}  // namespace zimbrel

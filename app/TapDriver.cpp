/*
 * Plays a list of scripted taps against the live UI, at most one per call of Step. Each call looks
 * its target up afresh from the scene roots and leaves the step for a later frame if the target
 * cannot be tapped yet, so one that never becomes tappable holds up those behind it.
 */
#include "app/TapDriver.h"

#include "platform/core/Narration.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UIPointer.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {
namespace {

GameObject* FindShown(GameObject& g, const std::string& name) {
    // An inactive object hides its whole subtree from the search.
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
    // "name=text": tap the text field, then type the text into it.
    const std::string& step = names_[next_];
    // The first equals sign splits the step, so "a=b=c" types "b=c" into a.
    const size_t eq = step.find('=');
    const std::string name = eq == std::string::npos ? step : step.substr(0, eq);
    GameObject* go = FindShown(name);
    if (!go || !go->activeInHierarchy()) return;
    auto* button = go->GetComponent<UIButton>();
    auto* widget = go->GetComponent<UIWidget>();
    auto* input = go->GetComponent<UIInput>();
    const bool tappable = eq != std::string::npos ? input != nullptr
                          : button                ? button->isEnabled()
                                                  : go->GetComponent<UIToggle>() || input;
    if (!widget || !tappable) return;
    const Vec3 at = go->transform().position();
    UIWidget* top = UIPointer::HitTest({at.x, at.y});
    if (!top || top->gameObject() != go) return;
    // The typed text is not narrated: it may be a password.
    Narration::Say(eq == std::string::npos ? "tap " + name : "type into " + name);
    // Moves on before the tap is sent; step still refers to its element in names_, so the text
    // after the equals sign can be read below.
    ++next_;
    UIPointer::Tap({at.x, at.y});
    if (eq != std::string::npos && UIInput::Selected() == input) {
        input->SetValue("");
        UIInput::Type(step.substr(eq + 1));
    }
}

}  // namespace zimbrel

#pragma once
// Marker nodes of UI templates: nodes that are only shown, hidden or moved,
// and nodes that carry a localisation key with their label.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

class UINode : public Cloneable<UINode> {};

// A label shown in the interface language: while enabled, its label shows
// the localised text of nodeID and follows every change of the language.
class UILanguageNode : public Cloneable<UILanguageNode> {
public:
    UILanguageNode() = default;
    UILanguageNode(const UILanguageNode& o) : Cloneable(o), nodeID(o.nodeID), mLabel(o.mLabel) {}
    std::string nodeID;
    Weak<UILabel> mLabel;
    void OnCloned(const GameObject& src, GameObject& dst) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
    // Shows the text of nodeID now.
    void Refresh();

private:
    int listener_ = 0;
};

}  // namespace zimbrel

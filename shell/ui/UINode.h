#pragma once
// Marker nodes of UI templates: nodes that are only shown, hidden or moved,
// and nodes that carry a localisation key with their label.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

class UINode : public Cloneable<UINode> {};

class UILanguageNode : public Cloneable<UILanguageNode> {
public:
    std::string nodeID;
    Weak<UILabel> mLabel;
    void OnCloned(const GameObject& src, GameObject& dst) override;
};

}  // namespace zimbrel

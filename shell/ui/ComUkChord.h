#pragma once
// A chord diagram: the chord's name and one finger dot per pressed string,
// one fret row (50 units) per fret below the nut.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"
#include "shell/content/ChartData.h"

namespace zimbrel {

class ComUkChord : public Cloneable<ComUkChord> {
public:
    static constexpr float chordPinOffect = 50.0f;
    static constexpr int kMaxStrings = 6;
    // Marks whose x gives each string's column, string 1 first.
    std::vector<Weak<GameObject>> stringPos;
    Weak<GameObject> bg;
    // Template of a finger dot.
    Weak<GameObject> indic;
    Weak<UILabel> text;
    std::vector<Weak<GameObject>> pointNodes;

    void Set(const chorddata& chord);
    void OnCloned(const GameObject& src, GameObject& dst) override;

private:
    void CreateNodes();
};

}  // namespace zimbrel

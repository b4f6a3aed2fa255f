#pragma once
// The chord library (module 19): one card per chord of the simple-chord
// list, with its name and a point on each fretted string at its fret.
// Tapping a card selects it and lights that fingering on the instrument;
// leaving puts the fretboard's idle markers back.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "shell/content/ChartData.h"
#include "shell/modules/UIBase.h"

namespace zimbrel {

class ModuleChordLibraryUk : public Cloneable<ModuleChordLibraryUk, UIBaseModule> {
public:
    static constexpr int kFretStep = 35;

    Weak<UIButton> backBtn;
    Weak<RefDicObj> chordExample;
    Weak<UIGrid> chordGrid;
    std::vector<Ref<chorddata>> allChord;
    std::vector<Weak<RefDicObj>> allChordRef;

    void LoadModule(UIDataPtr data) override;
    bool UnloadModule(bool destroy) override;
    int32_t moduleID() const override { return 19; }

    void Init();
    void InitSimpleChord();
    void OnClickGoBack();

    static void RegisterTemplate();

private:
    void OnClickCard(const Weak<RefDicObj>& card, const std::vector<std::string>& lights);
    int32_t layoutTimer_ = 0;
};

}  // namespace zimbrel

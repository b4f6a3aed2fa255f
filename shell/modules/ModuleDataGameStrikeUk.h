#pragma once
// Input record of the strum trainer screen (module 31, a full screen). The
// scripts fill its fields from the chosen strum lesson; `beats` turns the
// lesson's strum pattern into the trainer's beats.
//
// Pattern text: comma-separated integers, one per slot of one 4/4 measure
// split into as many equal slots as there are entries. A non-zero entry
// starts a stroke in its direction (-1 down, 1 up); 0 lengthens the stroke
// before it by one slot. Empty entries are skipped and are no slot; blanks
// around an entry are allowed.
#include <cstdint>
#include <vector>

#include "shell/content/ChartData.h"
#include "shell/content/CourseData.h"
#include "shell/modules/UIData.h"

namespace zimbrel {

class ModuleDataGameStrikeUk : public UIData {
public:
    static constexpr int32_t kModuleId = int32_t(EModuleLayerUk::gameStrike);

    int32_t moduleID() const override { return kModuleId; }
    EModuleType moduleType() const override { return EModuleType::module; }
    UIBase* CreateInstance() override { return CreateModule(GetModuleName(), ScreenParent(), true); }

    bool isRestart = false;
    bool fromChord = false;
    Text keyChord;
    int32_t keyChordPercent = 0;
    int32_t reqPassPercent = 0;
    Ref<courcedata> ukStrikeData;
    Ref<videoData> videoPath;
    bool shouldPlay = false;

    // The trainer's beats: the kept list when it holds beats, else built
    // from ukStrikeData's pattern on the chord "C" of the simple chord list,
    // kept and returned. Every read returns the same list object; a caller
    // may empty it, and the next read builds it anew. A pattern that cannot
    // be built (an entry that is not an integer, a leading 0, no "C" chord,
    // no lesson or no pattern) is logged, leaves the list empty and sets
    // beatsError; an empty pattern gives an empty list without error.
    std::vector<Ref<beat>>& beats();
    // The reason the last build failed; none after a good build.
    const Text& beatsError() const { return beatsError_; }

    // The light items of a chord's fingering: "n:fret@|@" for every string
    // n = 1, 2, ... of defaultStrings, unpressed strings included.
    static std::string ChordLightText(const chorddata& chord);

private:
    bool Build();
    std::vector<Ref<beat>> kept_;
    Text beatsError_;
};

}  // namespace zimbrel

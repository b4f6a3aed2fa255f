#pragma once
// The validation data of one beat for the audio analyser, the single-chord
// check, and empty lists for the script layer to fill.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/content/ChartData.h"

namespace zimbrel {

class GameUtilManager {
public:
    // Appends (never clears) the beat's string frequencies (truncated toward
    // zero to whole hertz), its chord's root, third and fifth, and its light
    // items; returns how many chord tones the strings give. A beat without
    // a chord record gives no data and 0.
    static int32_t GetBeatValidateData(const Ref<beat>& beatInfo, std::vector<float>& validFreqArray,
                                       std::vector<float>& validChordFreqs, std::vector<std::string>& noteInfos,
                                       int32_t capo, bool isUk);
    static int32_t GetBeatValidateData(const beat& beatInfo, std::vector<float>& validFreqArray,
                                       std::vector<float>& validChordFreqs, std::vector<std::string>& noteInfos,
                                       int32_t capo, bool isUk);

    // Arms the analyser for one chord (a window of 2 seconds) and lights it.
    static void SetChordCheck(const Ref<beat>& beatinfo, int32_t beatindex);

    static std::vector<float> GetListFloat() { return {}; }
    static std::vector<std::string> GetListString() { return {}; }
    static std::vector<int32_t> GetListInt() { return {}; }

    // True for the names of single-note beats, "1st" to "6th".
    static bool IsSingleNoteName(const std::string& chordType);
};

}  // namespace zimbrel

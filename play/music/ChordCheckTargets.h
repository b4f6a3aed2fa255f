#pragma once
// What the chord check needs of the analyser facade and the fretboard link.
// The root binds the plug-in holder's facades here; tests bind recording fakes.
#include <cstdint>
#include <string>
#include <vector>

namespace zimbrel {

class IValidateAnalyser {
public:
    virtual ~IValidateAnalyser() = default;
    virtual void PSetInValidating(bool validateFlag, float timeOffset, float timeLength, int32_t processorTag) = 0;
    virtual void PSetFreqValidInfo(int32_t index, const std::vector<float>& freqs, int32_t size,
                                   const std::vector<float>& cfreqs, int32_t csize, int32_t vaildCount,
                                   int32_t processorTag) = 0;
};

class ILightFretboard {
public:
    virtual ~ILightFretboard() = default;
    virtual bool SendLeftData(const std::vector<std::string>& wire_frets, bool uk) = 0;
};

}  // namespace zimbrel

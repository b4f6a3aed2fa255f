#pragma once
// One verdict of the analyser as the app's receivers get it: the library's
// record with its own copy of the wrong frequencies.
#include <cstdint>
#include <string>
#include <vector>

struct ResultInfo;

namespace zimbrel {

class ResultInfo {
public:
    ResultInfo() = default;
    // Copies the library's record and the errFreqSize floats behind errFreq
    // (none when the size is 0 or less, or the pointer is null).
    explicit ResultInfo(const ::ResultInfo& native);

    float freqInfo = 0;
    bool validFlag = false;
    int32_t error = 0;
    int32_t index = 0;
    int32_t score = 0;
    int32_t sndTime = 0;
    float maxVal = 0;
    int32_t errFreqSize = 0;
    std::vector<float> errFreq;

    // index:True|False:error:freqInfo (up to 7 significant digits).
    std::string ToString() const;
};

}  // namespace zimbrel

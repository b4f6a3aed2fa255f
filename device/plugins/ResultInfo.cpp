/*
 * Turns the library's record into an object that no longer depends on the library's memory, and
 * formats it as one line of text.
 */
#include "device/plugins/ResultInfo.h"

#include <algorithm>
#include <cstdio>

#include "validmanager/validmanager.h"

namespace zimbrel {

ResultInfo::ResultInfo(const ::ResultInfo& n)
    : freqInfo(n.freqInfo),
      validFlag(n.validFlag != 0),
      error(n.error),
      index(n.index),
      score(n.score),
      sndTime(n.sndTime),
      maxVal(n.maxVal),
      errFreqSize(0) {
    if (n.errFreqSize > 0 && n.errFreq) {
        // Bounded: a record never carries more than a few wrong tones.
        const int32_t count = std::min<int32_t>(n.errFreqSize, 4096);
        errFreq.assign(n.errFreq, n.errFreq + count);
        // Set from the capped count, so it equals errFreq.size(): 5000 gives 4096, and a null
        // errFreq leaves 0.
        errFreqSize = count;
    }
}

std::string ResultInfo::ToString() const {
    char freq[32];
    std::snprintf(freq, sizeof freq, "%.7g", static_cast<double>(freqInfo));
    return std::to_string(index) + ":" + (validFlag ? "True" : "False") + ":" + std::to_string(error) + ":" + freq;
}

}  // namespace zimbrel

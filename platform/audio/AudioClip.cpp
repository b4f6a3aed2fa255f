/*
 * Copies interleaved samples into a caller's buffer, whose size sets how much is read.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace zimbrel {

bool AudioClip::GetData(std::vector<float>& out, int64_t offsetFrames) const {
    if (offsetFrames < 0 || offsetFrames > samples()) return false;
    size_t start = size_t(offsetFrames) * size_t(channels_);
    size_t n = std::min(out.size(), data_.size() - start);
    std::copy_n(data_.begin() + long(start), n, out.begin());
    // Past the clip's end the buffer is silence; offsetFrames equal to samples() gives only
    // silence.
    std::fill(out.begin() + long(n), out.end(), 0.0f);
    return true;
}

}  // namespace zimbrel

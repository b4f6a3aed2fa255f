/*
 * Mixes a take with its backing source into clamped stereo, working out each frame on demand. The
 * buffers are only pointed to, so they must outlive the mix. Render accepts any start and writes
 * silence where neither buffer has a frame; All renders the whole length given by Frames.
 */
#include "core/media/TakeMix.h"

#include <algorithm>

namespace vm::media {

int64_t MsToFrames(int64_t ms, int rate) { return ms * rate / 1000; }

int64_t TakeMix::Frames() const {
    int64_t src = source ? source->Frames() : 0;
    // A 1000-frame take ends at frame 900 with offset 100, and at 1100 with offset -100.
    int64_t tk = take ? take->Frames() - offset : 0;
    return std::max<int64_t>({src, tk, 0});
}

void TakeMix::Render(int64_t start, float* out, size_t count) const {
    int64_t srcFrames = source ? source->Frames() : 0;
    int srcCh = source ? source->channels : 1;
    int64_t takeFrames = take ? take->Frames() : 0;
    int takeCh = take ? take->channels : 1;
    for (size_t i = 0; i < count; ++i) {
        int64_t t = start + int64_t(i);
        float l = 0, r = 0;
        if (t >= 0 && t < srcFrames) {
            const float* s = &source->samples[size_t(t) * size_t(srcCh)];
            l = s[0] * srcVol;
            r = (srcCh > 1 ? s[1] : s[0]) * srcVol;
        }
        int64_t k = t + offset;
        if (k >= 0 && k < takeFrames) {
            // Only the take's first channel is read, and it goes equally to both sides.
            float v = take->samples[size_t(k) * size_t(takeCh)] * dstVol;
            l += v;
            r += v;
        }
        out[2 * i] = std::clamp(l, -1.0f, 1.0f);
        out[2 * i + 1] = std::clamp(r, -1.0f, 1.0f);
    }
}

PcmBuffer TakeMix::All(int rate) const {
    PcmBuffer out;
    // Only labels the result; nothing is resampled here.
    out.rate = rate;
    out.channels = 2;
    int64_t n = Frames();
    out.samples.resize(size_t(n) * 2);
    Render(0, out.samples.data(), size_t(n));
    return out;
}

}  // namespace vm::media

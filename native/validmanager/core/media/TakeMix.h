#pragma once
// Mixing a recorded take (mono) with its backing source (any channels) into
// stereo, for the preview and for the MP3 mix.
//
// Alignment: output frame t takes source frame t and take frame t + offset,
// so a positive offset (in frames) moves the take earlier, making up for the
// capture latency; a negative one delays it. The mix lasts as long as the
// longer of the two after alignment. Sums are clamped to [-1, 1].
#include <cstdint>

#include "core/media/Pcm.h"

namespace vm::media {

struct TakeMix {
    const PcmBuffer* take = nullptr;    // mono at the mix rate
    const PcmBuffer* source = nullptr;  // at the mix rate; may be null or empty
    float srcVol = 1.0f;
    float dstVol = 1.0f;
    int64_t offset = 0;

    int64_t Frames() const;
    // Writes frames [start, start + count) of the stereo mix into out.
    void Render(int64_t start, float* out, size_t count) const;
    PcmBuffer All(int rate) const;
};

// Milliseconds to frames at rate (truncated toward zero).
int64_t MsToFrames(int64_t ms, int rate);

}  // namespace vm::media

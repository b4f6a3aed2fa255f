#pragma once
// Tempo and pitch change through SoundTouch. speed is the tempo change in
// percent (0 unchanged, -50 half speed, 100 double), capo the pitch shift in
// semitones. With both at 0 samples pass through untouched (bit-exact).
#include <memory>

#include "core/media/Pcm.h"

namespace soundtouch {
class SoundTouch;
}

namespace vm::media {

class TempoStream {
public:
    TempoStream(int rate, int channels);
    ~TempoStream();
    void Set(float speed, float capo);
    bool Bypass() const { return bypass_; }
    // Feeds frames; out receives what is ready (interleaved).
    void Put(const float* frames, size_t count);
    // Takes up to maxFrames ready frames into out; returns frames taken.
    size_t Take(float* out, size_t maxFrames);
    size_t Ready() const;
    // Pushes out what is still held inside (end of input).
    void Flush();
    void Clear();

private:
    int channels_;
    bool bypass_ = true;
    std::unique_ptr<soundtouch::SoundTouch> st_;
    std::vector<float> pass_;  // bypass queue
    size_t passHead_ = 0;
};

// Whole-buffer conversion.
PcmBuffer ChangeTempo(const PcmBuffer& in, float speed, float capo);

}  // namespace vm::media

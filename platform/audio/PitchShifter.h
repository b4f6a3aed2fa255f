#pragma once
// Tempo-keeping pitch shift of an interleaved stereo stream, block by block:
// every Process call returns exactly as many frames as it was given. The
// shifter delays its output by a fixed priming amount so that the bursts of
// the time-stretcher never leave a gap.
#include <cstddef>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace zimbrel {

class PitchShifter {
public:
    PitchShifter(int sampleRate, int channels);
    ~PitchShifter();
    PitchShifter(const PitchShifter&) = delete;
    PitchShifter& operator=(const PitchShifter&) = delete;

    // Shifts buffer (frames x channels, interleaved) in place by the factor
    // pitch (0.5..2). A factor of 1 passes the audio through and drops the
    // shifter's state.
    void Process(float* buffer, size_t frames, float pitch);
    // True while shifted audio is buffered (input stopped, tail pending).
    bool busy() const { return active_; }
    void Clear();

private:
    std::unique_ptr<soundtouch::SoundTouch> st_;
    int sampleRate_, channels_;
    bool active_ = false;
    bool primed_ = false;
    float pitch_ = 1.0f;
    size_t primeFrames_;
    std::vector<float> fifo_;  // shifted frames waiting to be output
    size_t fifoHead_ = 0;      // in floats
    std::vector<float> recv_;
};

}  // namespace zimbrel

#pragma once
// The last few thousand frames of a stereo stream, kept so that the newest
// samples of one channel can be read back (the output-data readings of the
// audio system and of a source).
#include <algorithm>
#include <cstddef>
#include <vector>

namespace zimbrel {

class OutputTap {
public:
    static constexpr size_t kFrames = 4096;

    // True until the first write.
    bool empty() const { return ring_.empty(); }

    // Appends interleaved stereo frames, the oldest falling out.
    void Write(const float* stereo, int frames) {
        if (ring_.empty()) {
            ring_.assign(kFrames * 2, 0.0f);
            pos_ = 0;
        }
        for (int i = 0; i < frames; ++i) {
            ring_[pos_ * 2] = stereo[i * 2];
            ring_[pos_ * 2 + 1] = stereo[i * 2 + 1];
            pos_ = (pos_ + 1) % kFrames;
        }
    }

    // Fills `out` with the newest samples of `channel` (0 left, 1 right),
    // the newest last; zeros where nothing was written or the channel is
    // not 0 or 1.
    void Read(std::vector<float>& out, int channel) const {
        std::fill(out.begin(), out.end(), 0.0f);
        if (channel < 0 || channel > 1 || ring_.empty()) return;
        size_t n = out.size();
        size_t have = std::min(n, kFrames);
        for (size_t k = 0; k < have; ++k) {
            size_t idx = (pos_ + kFrames - have + k) % kFrames;
            out[n - have + k] = ring_[idx * 2 + size_t(channel)];
        }
    }

private:
    std::vector<float> ring_;  // interleaved stereo frames
    size_t pos_ = 0;
};

}  // namespace zimbrel

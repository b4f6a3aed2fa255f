#pragma once
// Decoded sound: interleaved float PCM in [-1, 1].
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zimbrel {

class AudioClip {
public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved)
        : name_(std::move(name)), channels_(channels < 1 ? 1 : channels),
          frequency_(frequency < 1 ? 1 : frequency), data_(std::move(interleaved)) {}

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one value per channel each).
    int64_t samples() const { return int64_t(data_.size()) / channels_; }
    float length() const { return float(double(samples()) / frequency_); }
    const std::vector<float>& data() const { return data_; }
    // Samples rewritten in place (main thread; the size stays), for clips
    // that are fed while they play, like a video's sound ring.
    float* mutableSamples() { return data_.data(); }
    // Copies frames from offsetFrames into out (interleaved); false when out of range.
    bool GetData(std::vector<float>& out, int64_t offsetFrames) const;

private:
    std::string name_;
    int channels_;
    int frequency_;
    std::vector<float> data_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace zimbrel

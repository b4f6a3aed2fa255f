#pragma once
// One track of the WAV track mixer: a 16-bit stereo stream (owned by the
// caller), its share of the mix, its pan and the bytes skipped before mixing.
#include <algorithm>
#include <cstdint>
#include <istream>

namespace zimbrel {

class TrickInfo {
public:
    // volume and pan are clamped to 0..1 here; the setters store any value.
    TrickInfo(std::istream* trick, float volume, float pan, int32_t offset)
        : trick_(trick), volume_(Clamp01(volume)), pan_(Clamp01(pan)), offset_(offset) {}

    std::istream* trick() const { return trick_; }
    void set_trick(std::istream* s) { trick_ = s; }
    float volume() const { return volume_; }
    void set_volume(float v) { volume_ = v; }
    float pan() const { return pan_; }
    void set_pan(float p) { pan_ = p; }
    int32_t offset() const { return offset_; }
    void set_offset(int32_t o) { offset_ = o; }

private:
    static float Clamp01(float v) { return v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
    std::istream* trick_;
    float volume_;
    float pan_;
    int32_t offset_;
};

}  // namespace zimbrel

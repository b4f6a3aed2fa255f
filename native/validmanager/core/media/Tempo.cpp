/*
 * Changes speed and pitch through SoundTouch, or passes frames straight through when both settings
 * are zero. Put fills either pass_ or the SoundTouch object, and Ready and Take read from the same
 * side. ChangeTempo drives a whole buffer through such a stream block by block, then flushes to
 * collect the tail.
 */
#include "core/media/Tempo.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vm::media {

TempoStream::TempoStream(int rate, int channels)
    : channels_(channels < 1 ? 1 : channels), st_(std::make_unique<soundtouch::SoundTouch>()) {
    st_->setSampleRate(uint(rate < 1 ? 44100 : rate));
    st_->setChannels(uint(channels_));
}

TempoStream::~TempoStream() = default;

void TempoStream::Set(float speed, float capo) {
    if (!std::isfinite(speed)) speed = 0;
    if (!std::isfinite(capo)) capo = 0;
    // Speed is a change in percent: 100 doubles the tempo, -50 halves it, and the floor of -95
    // keeps it above zero.
    speed = std::clamp(speed, -95.0f, 500.0f);
    capo = std::clamp(capo, -24.0f, 24.0f);
    bool bypass = speed == 0.0f && capo == 0.0f;
    // Frames queued on the side being left would be stranded and resurface at a later switch, so
    // both are dropped. New values within the same mode keep the queue.
    if (bypass != bypass_) Clear();
    bypass_ = bypass;
    if (!bypass_) {
        st_->setTempoChange(double(speed));
        st_->setPitchSemiTones(double(capo));
    }
}

void TempoStream::Put(const float* frames, size_t count) {
    if (bypass_) {
        pass_.insert(pass_.end(), frames, frames + count * size_t(channels_));
        return;
    }
    st_->putSamples(frames, uint(count));
}

size_t TempoStream::Ready() const {
    if (bypass_) return (pass_.size() - passHead_) / size_t(channels_);
    return st_->numSamples();
}

size_t TempoStream::Take(float* out, size_t maxFrames) {
    if (bypass_) {
        size_t n = std::min(maxFrames, Ready());
        if (n == 0) return 0;
        std::memcpy(out, pass_.data() + passHead_, n * size_t(channels_) * sizeof(float));
        // Moving the head avoids shifting the vector on each call; the consumed part is dropped
        // only once everything has been taken.
        passHead_ += n * size_t(channels_);
        if (passHead_ == pass_.size()) {
            pass_.clear();
            passHead_ = 0;
        }
        return n;
    }
    return st_->receiveSamples(out, uint(maxFrames));
}

void TempoStream::Flush() {
    if (!bypass_) st_->flush();
}

void TempoStream::Clear() {
    st_->clear();
    pass_.clear();
    passHead_ = 0;
}

PcmBuffer ChangeTempo(const PcmBuffer& in, float speed, float capo) {
    TempoStream ts(in.rate, in.channels);
    ts.Set(speed, capo);
    if (ts.Bypass()) return in;
    PcmBuffer out;
    out.rate = in.rate;
    out.channels = in.channels;
    const size_t block = 4096;
    std::vector<float> buf(block * size_t(in.channels));
    int64_t frames = in.Frames();
    auto drain = [&] {
        size_t n;
        // Zero means SoundTouch needs more input, not that the stream has ended.
        while ((n = ts.Take(buf.data(), block)) > 0)
            out.samples.insert(out.samples.end(), buf.begin(), buf.begin() + long(n * size_t(in.channels)));
    };
    for (int64_t pos = 0; pos < frames; pos += int64_t(block)) {
        size_t n = size_t(std::min<int64_t>(int64_t(block), frames - pos));
        ts.Put(&in.samples[size_t(pos) * size_t(in.channels)], n);
        drain();
    }
    // Pushes out the frames SoundTouch still holds for processing; without it the end of the audio
    // would be missing.
    ts.Flush();
    drain();
    return out;
}

}  // namespace vm::media

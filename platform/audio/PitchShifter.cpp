/*
 * Feeds each block to SoundTouch, gathers whatever comes out in a fifo, and fills the caller's
 * buffer from there. SoundTouch delivers in uneven bursts, so output starts only after a reserve
 * has built up; until then the block is silent.
 */
#include "platform/audio/PitchShifter.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zimbrel {

PitchShifter::PitchShifter(int sampleRate, int channels)
    : st_(std::make_unique<soundtouch::SoundTouch>()), sampleRate_(sampleRate), channels_(channels) {
    st_->setSampleRate(unsigned(sampleRate_));
    st_->setChannels(unsigned(channels_));
    st_->setTempo(1.0);
    st_->setRate(1.0);
    st_->setSetting(SETTING_USE_QUICKSEEK, 1);
    st_->setSetting(SETTING_USE_AA_FILTER, 1);
    // About 93 ms at 44.1 kHz: longer than one stretch sequence, so the
    // output never runs dry between bursts.
    primeFrames_ = size_t(sampleRate_) * 93 / 1000;
}

PitchShifter::~PitchShifter() = default;

void PitchShifter::Clear() {
    st_->clear();
    fifo_.clear();
    fifoHead_ = 0;
    active_ = false;
    primed_ = false;
}

void PitchShifter::Process(float* buffer, size_t frames, float pitch) {
    // Written as a negation so that NaN is caught along with zero and negatives; these count as 1.
    // Other values are clamped, so 3 becomes 2.
    if (!(pitch > 0)) pitch = 1.0f;
    pitch = std::clamp(pitch, 0.5f, 2.0f);
    if (std::fabs(pitch - 1.0f) < 1e-6f) {
        if (active_) Clear();
        return;
    }
    if (!active_ || pitch != pitch_) {
        st_->setPitch(double(pitch));
        pitch_ = pitch;
    }
    active_ = true;
    const size_t ch = size_t(channels_);
    st_->putSamples(buffer, unsigned(frames));
    // Drain what the stretcher has ready into the fifo.
    if (fifoHead_ > 0 && fifoHead_ * 2 > fifo_.size()) {
        // Consumed samples are erased only once they exceed half the fifo, which saves moving the
        // rest on every block.
        fifo_.erase(fifo_.begin(), fifo_.begin() + long(fifoHead_));
        fifoHead_ = 0;
    }
    recv_.resize(std::max<size_t>(frames, 1024) * ch);
    for (;;) {
        unsigned got = st_->receiveSamples(recv_.data(), unsigned(recv_.size() / ch));
        if (got == 0) break;
        fifo_.insert(fifo_.end(), recv_.begin(), recv_.begin() + long(got * ch));
    }
    size_t avail = (fifo_.size() - fifoHead_) / ch;
    // At 44100 Hz primeFrames_ is 4101, so blocks of 1024 stay silent until 5125 frames are
    // waiting. The flag then holds until Clear.
    if (!primed_ && avail >= primeFrames_ + frames) primed_ = true;
    if (!primed_) {
        std::memset(buffer, 0, frames * ch * sizeof(float));
        return;
    }
    size_t take = std::min(avail, frames);
    std::memcpy(buffer, fifo_.data() + fifoHead_, take * ch * sizeof(float));
    // If the fifo runs short, the rest of the block is silence, so the caller still gets its full
    // frame count.
    if (take < frames) std::memset(buffer + take * ch, 0, (frames - take) * ch * sizeof(float));
    fifoHead_ += take * ch;
}

}  // namespace zimbrel

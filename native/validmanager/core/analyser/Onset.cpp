/*
 * Finds the starts of sounds in a sample stream by comparing the energy of short blocks with that
 * of blocks a little earlier. Push runs each sample through two filter chains, one for detection
 * and one for the band level, and at the end of a block stores both mean energies in rings that
 * share one block index; only then is an onset decided. BandEnergy and Energy read the rings later
 * through Mean, so the positions given to them must count from the first pushed sample.
 */
#include "core/analyser/Onset.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vm::analyser {
namespace {

// Second-order section with Butterworth damping, divided through by a0 so that Push needs no
// division per sample.
void Biquad(bool high, double fc, double fs, float& b0, float& b1, float& b2, float& a1, float& a2) {
    const double w = 2 * std::numbers::pi * fc / fs, c = std::cos(w), s = std::sin(w), q = 0.7071;
    const double alpha = s / (2 * q), a0 = 1 + alpha;
    double bb0 = high ? (1 + c) / 2 : (1 - c) / 2, bb1 = high ? -(1 + c) : (1 - c);
    b0 = static_cast<float>(bb0 / a0);
    b1 = static_cast<float>(bb1 / a0);
    b2 = static_cast<float>(bb0 / a0);
    a1 = static_cast<float>(-2 * c / a0);
    a2 = static_cast<float>((1 - alpha) / a0);
}

}  // namespace

OnsetDetector::OnsetDetector(int sampleRate, double ratio, double minLevelDb, double spreadRatio)
    : block_(std::max(8, sampleRate / 500)), ratio_(ratio), spreadRatio_(spreadRatio > 0 ? spreadRatio : ratio) {
    // Energy of the differenced signal for a sine of the given level near 400 Hz.
    const double amp = std::pow(10.0, minLevelDb / 20.0);
    const double d = 2 * std::sin(std::numbers::pi * 400.0 / sampleRate);
    minEnergy_ = 0.5 * amp * amp * d * d;
    hpA_ = static_cast<float>(1.0 / (1.0 + 2 * std::numbers::pi * 150.0 / sampleRate));
    const double fs = sampleRate;
    Biquad(true, 200.0, fs, b0h_, b1h_, b2h_, a1h_, a2h_);
    // The cutoff has to stay below half the sample rate: at 2000 Hz, 900 is used in place of 1200.
    Biquad(false, std::min(1200.0, fs * 0.45), fs, b0l_, b1l_, b2l_, a1l_, a2l_);
    // A power of two lets the block index wrap with a mask. At 48 kHz a block has 96 samples, 2000
    // blocks are asked for and the ring gets 2048.
    size_t n = 1;
    while (n < static_cast<size_t>(4 * sampleRate / block_)) n <<= 1;
    e_.assign(n, 0.0);
    band_.assign(n, 0.0);
    mask_ = n - 1;
}

namespace {
constexpr int kFarFrom = 20, kFarTo = 35;  // blocks back: 40..70 ms
constexpr double kSpreadNear = 1.5;
}  // namespace

bool OnsetDetector::Push(float x, int64_t position) {
    hpY_ = hpA_ * (hpY_ + x - hpPrevX_);
    hpPrevX_ = x;
    float d = hpY_ - diffPrev_;
    diffPrev_ = hpY_;
    accE_ += static_cast<double>(d) * d;
    float h = b0h_ * x + zh1_;
    zh1_ = b1h_ * x - a1h_ * h + zh2_;
    zh2_ = b2h_ * x - a2h_ * h;
    float l = b0l_ * h + zl1_;
    zl1_ = b1l_ * h - a1l_ * l + zl2_;
    zl2_ = b2l_ * h - a2l_ * l;
    accB_ += static_cast<double>(l) * l;
    if (++fill_ < block_) return false;
    const int64_t b = blockIndex_++;
    e_[b & mask_] = accE_ / block_;
    band_[b & mask_] = accB_ / block_;
    accE_ = accB_ = 0;
    fill_ = 0;
    const int refFrom = 4, refTo = 15;  // blocks back: 8..30 ms at 2 ms blocks
    if (b < refTo) return false;
    double ref = 0;
    for (int k = refFrom; k <= refTo; ++k) ref += e_[(b - k) & mask_];
    ref /= (refTo - refFrom + 1);
    // Blocks 2 and 3 back belong to neither mean, so a rise just under way does not lift its own
    // reference.
    double now = 0.5 * (e_[b & mask_] + e_[(b - 1) & mask_]);
    const int refractory = 35;  // blocks (70 ms)
    // A strum spread over its strings under a chord still ringing rises
    // string by string: against the blocks 40 to 70 ms before, it has risen
    // by the spread ratio while it still rises against the near ones.
    double far = 0;
    if (b >= kFarTo) {
        for (int k = kFarFrom; k <= kFarTo; ++k) far += e_[(b - k) & mask_];
        far /= (kFarTo - kFarFrom + 1);
    }
    // Stands in for the reference after silence: with ref 0 and a ratio of 5, now must pass 1.25
    // times minEnergy_ rather than zero.
    const double floorE = minEnergy_ * 0.25;
    const bool sharp = now > ratio_ * std::max(ref, floorE);
    const bool spread = b >= kFarTo && now > spreadRatio_ * std::max(far, floorE) && now > kSpreadNear * std::max(ref, floorE);
    if (now > minEnergy_ && (sharp || spread) && b - lastOnsetBlock_ > refractory) {
        // The onset block: the earlier of the two when it already rose.
        int64_t ob = e_[(b - 1) & mask_] > ratio_ * std::max(ref, minEnergy_ * 0.25) ? b - 1 : b;
        lastOnsetBlock_ = b;
        // position + 1 is the end of block b. With 96-sample blocks and position 9599 the onset is
        // 9504 for ob = b and 9408 for b - 1.
        onset_ = position + 1 - static_cast<int64_t>(block_) * (b - ob + 1);
        recent_.push_back(onset_);
        if (recent_.size() > 16) recent_.erase(recent_.begin());
        return true;
    }
    return false;
}

double OnsetDetector::BandEnergy(int64_t from, int64_t to) const { return Mean(band_, from, to); }
double OnsetDetector::Energy(int64_t from, int64_t to) const { return Mean(e_, from, to); }

// Both ends round down to whole blocks: with 96-sample blocks, [100, 300) averages blocks 1 and 2.
// The range is cut to what the ring still holds, and an empty one gives 0.
double OnsetDetector::Mean(const std::vector<double>& ring, int64_t from, int64_t to) const {
    int64_t b0 = std::max<int64_t>(0, from / block_), b1 = to / block_;
    int64_t newest = blockIndex_ - 1;
    b1 = std::min(b1, newest + 1);
    b0 = std::max(b0, newest - static_cast<int64_t>(mask_) + 1);
    if (b1 <= b0) return 0;
    double s = 0;
    for (int64_t b = b0; b < b1; ++b) s += ring[b & mask_];
    return s / static_cast<double>(b1 - b0);
}

}  // namespace vm::analyser

#pragma once
// Onsets of plucked or strummed sound: the energy of a high-passed, first-
// differenced signal in 2 ms blocks against the blocks 8 to 30 ms before,
// gated by an absolute level; plus the energy of the strings' band (200 to
// 1200 Hz), from which the rise of a sound over what came before is read.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vm::analyser {

class OnsetDetector {
public:
    // spreadRatio: the rise over the blocks 40 to 70 ms before that makes a
    // strum spread over its strings an onset (0: the ratio).
    OnsetDetector(int sampleRate, double ratio, double minLevelDb, double spreadRatio = 0);

    // One sample in. Returns true when an onset starts at this sample's block
    // (reported once, at the block's end); Onset() gives its position.
    bool Push(float x, int64_t position);
    int64_t Onset() const { return onset_; }
    // Onsets found so far, the latest last (bounded history).
    const std::vector<int64_t>& Recent() const { return recent_; }
    // Mean band energy over [from, to) (positions within the last ~4 s).
    double BandEnergy(int64_t from, int64_t to) const;
    // Mean onset energy (the high-passed, differenced signal) over [from, to).
    double Energy(int64_t from, int64_t to) const;
    int Block() const { return block_; }

private:
    double Mean(const std::vector<double>& ring, int64_t from, int64_t to) const;
    int block_;
    double ratio_;
    double spreadRatio_;
    double minEnergy_;
    // one-pole high-pass and difference
    float hpA_, hpPrevX_ = 0, hpY_ = 0, diffPrev_ = 0;
    // band-pass biquads (high-pass then low-pass)
    float b0h_, b1h_, b2h_, a1h_, a2h_, b0l_, b1l_, b2l_, a1l_, a2l_;
    float zh1_ = 0, zh2_ = 0, zl1_ = 0, zl2_ = 0;
    double accE_ = 0, accB_ = 0;
    int fill_ = 0;
    int64_t blockIndex_ = 0;
    std::vector<double> e_, band_;  // ring of block energies
    size_t mask_;
    int64_t onset_ = -1;
    int64_t lastOnsetBlock_ = -1000000;
    std::vector<int64_t> recent_;
};

}  // namespace vm::analyser

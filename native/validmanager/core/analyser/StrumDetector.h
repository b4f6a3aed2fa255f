#pragma once
// Strums with their direction. After each onset the detector waits until
// the strum has rung for a while, finds the lowest and the highest string
// note in it (in first position the C string gives the lowest note and the
// A string the highest) and compares when each of the two started: the C
// string sounds second in a down strum (G, C, E, A) and third in an up strum
// (A, E, C, G), the A string last and first.
#include <cstdint>
#include <vector>

#include "core/analyser/Onset.h"
#include "core/analyser/Spectrum.h"

namespace vm::analyser {

struct Strum {
    int direction = 0;    // 1 down, -1 up, 0 unknown
    int64_t onset = 0;    // samples
    float level = 0;      // peak level
    float spreadMs = 0;   // start of the highest minus the lowest note (signed by direction)
};

class StrumDetector {
public:
    StrumDetector(int sampleRate, double onsetRatio = 3.0, double minLevelDb = -50.0);
    void Process(const float* x, size_t n, std::vector<Strum>& out);
    int64_t Position() const { return pos_; }

private:
    void Analyse(int64_t onset, std::vector<Strum>& out);
    double StartOf(int64_t from, int64_t to, float freq) const;

    int rate_;
    OnsetDetector onset_;
    Spectrum spec_;
    std::vector<float> hist_;
    size_t mask_;
    std::vector<float> scratch_;
    int64_t pos_ = 0;
    std::vector<int64_t> waiting_;
    int64_t lookAhead_;
};

}  // namespace vm::analyser

#pragma once
// Magnitude spectra of sample segments through FFTW (single precision):
// a segment of any length up to the maximum is Hann-windowed over its own
// length and zero-padded to twice the next power of two, so short segments
// right after an onset keep fine bin spacing. Peaks are interpolated on the
// log magnitude.
#include <cstddef>
#include <memory>
#include <vector>

namespace vm::analyser {

struct Peak {
    float freq = 0;  // Hz
    float mag = 0;   // linear amplitude of a sine at this frequency
};

class Spectrum {
public:
    Spectrum(int sampleRate, int maxLength);
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    // Analyses x[0..len); len is clamped to the maximum length.
    void Analyse(const float* x, int len);

    int SampleRate() const { return rate_; }
    int Size() const { return nfft_; }
    float BinHz() const { return static_cast<float>(rate_) / static_cast<float>(nfft_); }
    const std::vector<float>& Magnitudes() const { return mag_; }

    // Local maxima in [fmin, fmax] at least floorDb (negative) below the
    // strongest one there, strongest first, at most maxPeaks.
    std::vector<Peak> Peaks(float fmin, float fmax, float floorDb, size_t maxPeaks) const;

    // The largest bin magnitude within `cents` of freq.
    float MagAt(float freq, double cents) const;

private:
    struct Plan;
    int rate_;
    int maxLen_;
    int nfft_;
    std::unique_ptr<Plan> plan_;
    std::vector<float> mag_;
    std::vector<float> window_;
    double windowSum_ = 0;
};

}  // namespace vm::analyser

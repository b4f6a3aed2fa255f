/*
 * Turns a segment of samples into amplitudes per frequency bin and reads peaks or single levels
 * from them. The constructor fixes the transform size and makes the FFTW plan once; each Analyse
 * call refills the plan's input buffer and overwrites mag_, which Peaks and MagAt then read. An
 * object therefore holds one result at a time, and it must not be read while another thread
 * analyses with it.
 */
#include "core/analyser/Spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace vm::analyser {
namespace {
// The FFTW planner is not thread-safe; executing a plan is.
std::mutex& PlannerMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

// Owns the FFTW buffers and the plan bound to them. Destroying a plan also touches planner state,
// hence the lock here as well as in the constructor.
struct Spectrum::Plan {
    float* in = nullptr;
    fftwf_complex* out = nullptr;
    fftwf_plan plan = nullptr;
    ~Plan() {
        std::lock_guard l(PlannerMutex());
        if (plan) fftwf_destroy_plan(plan);
        if (in) fftwf_free(in);
        if (out) fftwf_free(out);
    }
};

Spectrum::Spectrum(int sampleRate, int maxLength)
    : rate_(std::max(1000, sampleRate)), maxLen_(std::clamp(maxLength, 16, 1 << 16)), plan_(std::make_unique<Plan>()) {
    int n = 16;
    while (n < maxLen_) n <<= 1;
    // A maxLength of 6000 rounds up to 8192 and gives 16384 points, about 2.9 Hz a bin at 48 kHz.
    nfft_ = std::min(n * 2, 1 << 17);
    std::lock_guard l(PlannerMutex());
    plan_->in = fftwf_alloc_real(static_cast<size_t>(nfft_));
    plan_->out = fftwf_alloc_complex(static_cast<size_t>(nfft_ / 2 + 1));
    plan_->plan = fftwf_plan_dft_r2c_1d(nfft_, plan_->in, plan_->out, FFTW_ESTIMATE);
    mag_.assign(static_cast<size_t>(nfft_ / 2 + 1), 0.0f);
}

// Defined here because the unique_ptr needs the complete Plan type to delete it.
Spectrum::~Spectrum() = default;

void Spectrum::Analyse(const float* x, int len) {
    len = std::clamp(len, 0, maxLen_);
    float* in = plan_->in;
    double wsum = 0;
    if (len > 1) {
        if (static_cast<int>(window_.size()) != len) {
            // The window of the last length used (mostly the full frame).
            window_.resize(static_cast<size_t>(len));
            windowSum_ = 0;
            const double step = 2.0 * std::numbers::pi / static_cast<double>(len - 1);
            for (int i = 0; i < len; ++i) {
                window_[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(step * i));
                windowSum_ += window_[static_cast<size_t>(i)];
            }
        }
        wsum = windowSum_;
        for (int i = 0; i < len; ++i) in[i] = x[i] * window_[static_cast<size_t>(i)];
    }
    // Clears what a longer segment may have left behind. With len 0 or 1 the whole input is zero
    // and so are all magnitudes.
    std::fill(in + std::max(len, 0), in + nfft_, 0.0f);
    fftwf_execute(plan_->plan);
    // A windowed sine of amplitude A peaks at A times half the window sum, so this factor makes
    // its bin read A.
    const float norm = wsum > 0 ? static_cast<float>(2.0 / wsum) : 0.0f;
    for (size_t k = 0; k < mag_.size(); ++k) {
        float re = plan_->out[k][0], im = plan_->out[k][1];
        mag_[k] = std::sqrt(re * re + im * im) * norm;
    }
}

float Spectrum::MagAt(float freq, double cents) const {
    if (!(freq > 0)) return 0;
    const double r = std::pow(2.0, cents / 1200.0);
    const float bin = BinHz();
    // Rounding outwards takes in the bins on both sides: at 2.93 Hz a bin, 440 Hz within 20 cents
    // covers bins 148 to 152.
    int k0 = std::max(1, static_cast<int>(std::floor(freq / r / bin)));
    int k1 = std::min(static_cast<int>(mag_.size()) - 1, static_cast<int>(std::ceil(freq * r / bin)));
    float m = 0;
    for (int k = k0; k <= k1; ++k) m = std::max(m, mag_[k]);
    return m;
}

std::vector<Peak> Spectrum::Peaks(float fmin, float fmax, float floorDb, size_t maxPeaks) const {
    std::vector<Peak> peaks;
    const float bin = BinHz();
    int k0 = std::max(2, static_cast<int>(fmin / bin));
    int k1 = std::min(static_cast<int>(mag_.size()) - 3, static_cast<int>(fmax / bin) + 1);
    if (k1 <= k0) return peaks;
    float top = 0;
    for (int k = k0; k <= k1; ++k) top = std::max(top, mag_[k]);
    if (top <= 1e-9f) return peaks;
    const float floor = top * std::pow(10.0f, floorDb / 20.0f);
    for (int k = k0; k <= k1; ++k) {
        float b = mag_[k];
        // The uneven comparisons make two equal neighbouring bins one peak, at the lower bin.
        if (b < floor || b <= mag_[k - 1] || b < mag_[k + 1]) continue;
        float a = 20.0f * std::log10(std::max(mag_[k - 1], 1e-12f));
        float c = 20.0f * std::log10(std::max(mag_[k + 1], 1e-12f));
        float bd = 20.0f * std::log10(b);
        float den = a - 2 * bd + c;
        // Vertex of the parabola through three dB values: a = -6, bd = 0, c = -3 give p = 0.17
        // bins and a height of 0.125 dB.
        float p = den < 0 ? 0.5f * (a - c) / den : 0.0f;
        p = std::clamp(p, -0.5f, 0.5f);
        float db = bd - 0.25f * (a - c) * p;
        Peak pk;
        pk.freq = (static_cast<float>(k) + p) * bin;
        pk.mag = std::pow(10.0f, db / 20.0f);
        // Interpolation can move a peak over the edge of the range, so the limits are tested
        // again.
        if (pk.freq >= fmin && pk.freq <= fmax) peaks.push_back(pk);
    }
    std::sort(peaks.begin(), peaks.end(), [](const Peak& l, const Peak& r) { return l.mag > r.mag; });
    if (peaks.size() > maxPeaks) peaks.resize(maxPeaks);
    return peaks;
}

}  // namespace vm::analyser

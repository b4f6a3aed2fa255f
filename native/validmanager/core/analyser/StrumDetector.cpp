#include "core/analyser/StrumDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vm::analyser {

StrumDetector::StrumDetector(int sampleRate, double onsetRatio, double minLevelDb)
    : rate_(std::clamp(sampleRate, 4000, 192000)),
      onset_(rate_, onsetRatio, minLevelDb),
      spec_(rate_, rate_ / 8),
      lookAhead_(rate_ * 15 / 100) {
    size_t n = 1;
    while (n < static_cast<size_t>(rate_)) n <<= 1;
    hist_.assign(n, 0.0f);
    mask_ = n - 1;
    scratch_.resize(static_cast<size_t>(rate_ / 8));
}

void StrumDetector::Process(const float* x, size_t n, std::vector<Strum>& out) {
    for (size_t i = 0; i < n; ++i) {
        float s = std::isfinite(x[i]) ? x[i] : 0.0f;
        hist_[static_cast<size_t>(pos_) & mask_] = s;
        if (onset_.Push(s, pos_)) waiting_.push_back(onset_.Onset());
        ++pos_;
        while (!waiting_.empty() && pos_ >= waiting_.front() + lookAhead_) {
            int64_t o = waiting_.front();
            waiting_.erase(waiting_.begin());
            Analyse(o, out);
        }
    }
}

double StrumDetector::StartOf(int64_t from, int64_t to, float freq) const {
    // Envelope of the partial by demodulation and a 25 ms moving average;
    // its start is where it first reaches half its maximum.
    const int avg = rate_ / 40;
    const double w = 2 * std::numbers::pi * freq / rate_;
    std::vector<double> re, im, env;
    double sr = 0, si = 0;
    std::vector<double> br(static_cast<size_t>(avg), 0.0), bi(static_cast<size_t>(avg), 0.0);
    double peak = 0;
    for (int64_t t = from; t < to; ++t) {
        double v = hist_[static_cast<size_t>(t) & mask_];
        double cr = v * std::cos(w * static_cast<double>(t)), ci = -v * std::sin(w * static_cast<double>(t));
        size_t k = static_cast<size_t>(t - from) % static_cast<size_t>(avg);
        sr += cr - br[k];
        si += ci - bi[k];
        br[k] = cr;
        bi[k] = ci;
        double e = std::sqrt(sr * sr + si * si);
        env.push_back(e);
        peak = std::max(peak, e);
    }
    if (peak <= 0) return 0;
    for (size_t i = 0; i < env.size(); ++i)
        if (env[i] >= 0.5 * peak) return static_cast<double>(i);
    return 0;
}

void StrumDetector::Analyse(int64_t onset, std::vector<Strum>& out) {
    Strum s;
    s.onset = onset;
    const int64_t from = std::max<int64_t>(0, onset - rate_ / 100), to = onset + lookAhead_;
    for (int64_t t = from; t < to; ++t) s.level = std::max(s.level, std::fabs(hist_[static_cast<size_t>(t) & mask_]));
    // The notes of the strum, from its later part.
    const int64_t a = onset + rate_ * 4 / 100;
    const int64_t len = std::min<int64_t>(to - a, static_cast<int64_t>(scratch_.size()));
    for (int64_t i = 0; i < len; ++i) scratch_[static_cast<size_t>(i)] = hist_[static_cast<size_t>(a + i) & mask_];
    spec_.Analyse(scratch_.data(), static_cast<int>(len));
    auto peaks = spec_.Peaks(240.0f, 560.0f, -14.0f, 12);
    if (peaks.size() >= 2) {
        float lo = peaks.front().freq, hi = lo;
        for (const auto& p : peaks) lo = std::min(lo, p.freq), hi = std::max(hi, p.freq);
        if (1200.0 * std::log2(hi / lo) > 150.0) {
            double tl = StartOf(from, to, lo), th = StartOf(from, to, hi);
            double d = (th - tl) * 1000.0 / rate_;
            s.spreadMs = static_cast<float>(d);
            s.direction = d > 1.0 ? 1 : d < -1.0 ? -1 : 0;
        }
    }
    out.push_back(s);
}

}  // namespace vm::analyser

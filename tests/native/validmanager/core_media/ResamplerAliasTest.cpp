// The resamplers against a logarithmic sine sweep from 100 Hz to 8 kHz: in
// every analysis frame of the output, nothing outside the sweep's own band
// rises above -60 dB of the sweep (a linear interpolator's images reach
// about -40 dB). Streaming (the capture hub's way, in small blocks) and
// whole-buffer resampling, at the rate pairs the app meets.
#include <gtest/gtest.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/media/Pcm.h"

using namespace vm::media;

namespace {

constexpr double kF0 = 100, kF1 = 8000, kSeconds = 3;

std::vector<float> Sweep(int rate) {
    std::vector<float> s(size_t(kSeconds * rate));
    const double k = std::log(kF1 / kF0) / kSeconds;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / rate;
        s[i] = 0.5f * float(std::sin(2 * M_PI * kF0 * (std::exp(k * t) - 1) / k));
    }
    return s;
}

double SweepHz(double t) { return kF0 * std::exp(std::log(kF1 / kF0) / kSeconds * t); }

// The worst level, in dB below the frame's sweep peak, of any bin outside
// the sweep's band, over frames of 4096 with a Blackman-Harris window.
double WorstAliasDb(const std::vector<float>& out, int rate) {
    const int n = 4096;
    std::vector<float> in(n);
    std::vector<fftwf_complex> bins(n / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in.data(), bins.data(), FFTW_ESTIMATE);
    std::vector<double> w(n);
    for (int i = 0; i < n; ++i) {
        double x = 2 * M_PI * i / (n - 1);
        w[size_t(i)] = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    }
    double worst = -200;
    const double binHz = double(rate) / n;
    for (size_t start = size_t(0.1 * rate); start + n < out.size() - size_t(0.1 * rate); start += n / 2) {
        for (int i = 0; i < n; ++i) in[size_t(i)] = float(out[start + size_t(i)] * w[size_t(i)]);
        fftwf_execute(plan);
        // The sweep moves about 7 % across a frame; the window's main lobe is
        // four bins each side.
        const double f = SweepHz((double(start) + n / 2.0) / rate);
        const double lo = f * 0.9 - 5 * binHz, hi = f * 1.1 + 5 * binHz;
        double peak = 0, stray = 0;
        for (int b = 1; b <= n / 2; ++b) {
            double p = double(bins[size_t(b)][0]) * bins[size_t(b)][0] + double(bins[size_t(b)][1]) * bins[size_t(b)][1];
            double hz = b * binHz;
            if (hz >= lo && hz <= hi) peak = std::max(peak, p);
            else if (hz > 20) stray = std::max(stray, p);
        }
        if (peak > 0) worst = std::max(worst, 10 * std::log10(std::max(stray, 1e-30) / peak));
    }
    fftwf_destroy_plan(plan);
    return worst;
}

struct Pair {
    int in, out;
};
const Pair kPairs[] = {{48000, 44100}, {44100, 48000}, {32000, 44100}, {96000, 44100}, {22050, 44100}};

TEST(ResamplerAlias, StreamingInSmallBlocksStaysBelowMinus60Db) {
    for (const Pair& p : kPairs) {
        const std::vector<float> src = Sweep(p.in);
        StreamResampler r(p.in, p.out);
        std::vector<float> out;
        for (size_t pos = 0; pos < src.size(); pos += 441)
            r.Process(src.data() + pos, std::min<size_t>(441, src.size() - pos), out);
        EXPECT_NEAR(double(out.size()), kSeconds * p.out, 0.02 * p.out) << p.in << "->" << p.out;
        const double db = WorstAliasDb(out, p.out);
        RecordProperty(std::to_string(p.in) + "->" + std::to_string(p.out), std::to_string(db));
        EXPECT_LT(db, -60) << p.in << "->" << p.out;
    }
}

// The measurement's own control: plain linear interpolation, which images
// the sweep back into the band, is caught.
TEST(ResamplerAlias, TheMeasurementCatchesALinearInterpolatorsImages) {
    const std::vector<float> src = Sweep(44100);
    std::vector<float> out(size_t(kSeconds * 48000) - 1);
    for (size_t i = 0; i < out.size(); ++i) {
        double p = double(i) * 44100 / 48000;
        size_t k = size_t(p);
        float t = float(p - double(k));
        out[i] = src[k] + (src[std::min(k + 1, src.size() - 1)] - src[k]) * t;
    }
    EXPECT_GT(WorstAliasDb(out, 48000), -45);
    // And a sweep made at the rate itself is clean.
    EXPECT_LT(WorstAliasDb(Sweep(48000), 48000), -80);
}

TEST(ResamplerAlias, WholeBuffersStayBelowMinus60DbAndKeepTheirLength) {
    for (const Pair& p : kPairs) {
        PcmBuffer b;
        b.rate = p.in;
        b.channels = 1;
        b.samples = Sweep(p.in);
        PcmBuffer out = Resample(b, p.out);
        EXPECT_EQ(out.rate, p.out);
        EXPECT_NEAR(double(out.Frames()), double(b.Frames()) * p.out / p.in, 1.0) << p.in << "->" << p.out;
        const double db = WorstAliasDb(out.samples, p.out);
        EXPECT_LT(db, -60) << p.in << "->" << p.out;
    }
}

}  // namespace

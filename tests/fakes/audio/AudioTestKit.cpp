/*
 * Makes clips with known content and measures what comes out of the code under test. SineClip
 * pairs with DominantFrequency and Rms, which recover its pitch and level, while RampClip lets a
 * test read positions from sample values. The measuring functions expect mono, so stereo output
 * goes through Channel first.
 */
#include "tests/fakes/audio/AudioTestKit.h"

#include <cmath>

namespace zimbrel::test {

AudioClipPtr SineClip(const std::string& name, float hz, float seconds, int rate, int channels, float amp) {
    // The fraction is cut off: 0.05 s at 44100 Hz gives 2205 frames, each repeated for every
    // channel.
    size_t frames = size_t(double(seconds) * rate);
    std::vector<float> d(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        float v = amp * float(std::sin(2.0 * M_PI * hz * double(i) / rate));
        for (int c = 0; c < channels; ++c) d[i * size_t(channels) + size_t(c)] = v;
    }
    return std::make_shared<AudioClip>(name, channels, rate, std::move(d));
}

AudioClipPtr RampClip(const std::string& name, int frames, int rate) {
    std::vector<float> d(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) d[size_t(i)] = float(i) / 1e6f;
    return std::make_shared<AudioClip>(name, 1, rate, std::move(d));
}

std::vector<float> Channel(const std::vector<float>& stereo, int channel) {
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[i * 2 + size_t(channel)];
    return out;
}

namespace {
// The result is not normalised by length, so it only serves to compare frequencies over the same
// signal.
double Power(const std::vector<float>& x, int rate, double hz) {
    // Goertzel on an already windowed signal.
    double w = 2.0 * M_PI * hz / rate, c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        double s = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}
}  // namespace

double DominantFrequency(const std::vector<float>& mono, int rate, double lo, double hi) {
    if (mono.size() < 16) return 0;
    std::vector<float> x(mono);
    // The Hann window fades both ends to zero, so the cut edges do not smear energy across the
    // other frequencies.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] *= float(0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(x.size() - 1)));
    // Starting below zero lets the first probe win even on silence, which therefore returns lo.
    double best = lo, bestP = -1;
    for (double f = lo; f <= hi; f += 4) {
        double p = Power(x, rate, f);
        if (p > bestP) bestP = p, best = f;
    }
    // The bounds are fixed before best moves again. For a 441.5 Hz tone the 4 Hz pass from 100
    // stops at 440, and this pass covers 436 to 444 in half steps. It may reach 4 Hz beyond lo or
    // hi.
    double from = best - 4, to = best + 4;
    for (double f = from; f <= to; f += 0.5) {
        double p = Power(x, rate, f);
        if (p > bestP) bestP = p, best = f;
    }
    return best;
}

float Rms(const std::vector<float>& mono) {
    double s = 0;
    for (float v : mono) s += double(v) * v;
    return mono.empty() ? 0.0f : float(std::sqrt(s / double(mono.size())));
}

}  // namespace zimbrel::test

/*
 * Reports one Strum for each onset, with its direction where the start times of its notes show
 * one. Process stores samples in a ring, passes them to the onset detector and holds each onset
 * until enough sound has followed it. Analyse then picks out the notes from the spectrum, times
 * each with StartOf and searches the possible string assignments for the one that agrees best with
 * a down or an up order. Everything runs on one sample counter, pos_, which also indexes the ring.
 */
#include "core/analyser/StrumDetector.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace vm::analyser {

// rate_ is declared first and so is set before the members built from it. The ring holds at least
// one second, well over the 30 ms before and 150 ms after an onset that Analyse reads.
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
        // A single NaN would stay in the recursive filters of the onset detector for good, so
        // non-finite samples become silence.
        float s = std::isfinite(x[i]) ? x[i] : 0.0f;
        hist_[static_cast<size_t>(pos_) & mask_] = s;
        if (onset_.Push(s, pos_)) waiting_.push_back(onset_.Onset());
        ++pos_;
        // Onsets can follow each other faster than the 150 ms look-ahead, so several may wait.
        // They leave in order, once the samples up to onset + lookAhead_ are in the ring, however
        // the caller splits its buffers.
        while (!waiting_.empty() && pos_ >= waiting_.front() + lookAhead_) {
            int64_t o = waiting_.front();
            waiting_.erase(waiting_.begin());
            Analyse(o, out);
        }
    }
}

// Returns an offset in samples from `from`, 0 for silence. The moving average delays every partial
// alike, so only differences between two results are meaningful as times.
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
        // Running sums over the last avg products: the new one enters and the one avg samples old
        // leaves. They are not divided by avg because only the ratio to the peak is used.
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

namespace {

// Strings that can sound f in first position (frets 0..4): 1 A, 2 E, 3 C, 4 G.
unsigned Candidates(float f) {
    // Index 0 is a filler so that s is the string number. 440 Hz lies 0 semitones above string 1
    // and 2 above string 4, which sets bits 1 and 4.
    static const double open[5] = {0, 440.0, 329.63, 261.63, 392.0};
    unsigned m = 0;
    for (int s = 1; s <= 4; ++s) {
        double semis = 12.0 * std::log2(f / open[s]);
        if (semis > -0.35 && semis < 4.35) m |= 1u << s;
    }
    return m;
}

}  // namespace

void StrumDetector::Analyse(int64_t onset, std::vector<Strum>& out) {
    Strum s;
    s.onset = onset;
    // The timing window opens 30 ms early so that the first string's rise lies inside it.
    const int64_t from = std::max<int64_t>(0, onset - rate_ * 3 / 100), to = onset + lookAhead_;
    for (int64_t t = onset; t < to; ++t) s.level = std::max(s.level, std::fabs(hist_[static_cast<size_t>(t) & mask_]));
    // The notes of the strum, from its later part.
    const int64_t a = onset + rate_ * 4 / 100;
    const int64_t len = std::min<int64_t>(to - a, static_cast<int64_t>(scratch_.size()));
    for (int64_t i = 0; i < len; ++i) scratch_[static_cast<size_t>(i)] = hist_[static_cast<size_t>(a + i) & mask_];
    spec_.Analyse(scratch_.data(), static_cast<int>(len));
    auto peaks = spec_.Peaks(240.0f, 580.0f, -15.0f, 8);
    // Drop the octaves and twelfths of lower notes: they start with them.
    std::vector<Peak> notes;
    // Lower notes must come first, since each peak is tested only against notes already kept.
    std::sort(peaks.begin(), peaks.end(), [](const Peak& l, const Peak& r) { return l.freq < r.freq; });
    for (const auto& p : peaks) {
        bool harmonic = false;
        for (const auto& q : notes)
            for (int h = 2; h <= 3; ++h)
                harmonic = harmonic || std::fabs(1200.0 * std::log2(p.freq / (q.freq * h))) < 40.0;
        if (!harmonic && Candidates(p.freq)) notes.push_back(p);
    }
    if (notes.size() >= 2) {
        std::vector<double> start;
        for (const auto& n : notes) start.push_back(StartOf(from, to, n.freq));
        // Try each way of giving the notes distinct strings; the strings'
        // order in a down strum is G(4), C(3), E(2), A(1). Concordance of
        // start time with that order: positive down, negative up.
        const size_t k = notes.size();
        int best = 0;
        double bestSpread = 0;
        bool found = false;
        std::vector<int> pick(k, 0);
        std::function<void(size_t, unsigned)> search = [&](size_t i, unsigned used) {
            // Each pair of notes votes +1 for down or -1 for up. String 3 starting at sample 1500
            // and string 1 at 1900 give dt = 400 and dr = 2, a vote for down.
            if (i == k) {
                int c = 0;
                double lo = 1e9, hi = -1e9;
                for (size_t x = 0; x < k; ++x)
                    for (size_t y = x + 1; y < k; ++y) {
                        double dt = start[y] - start[x];
                        int dr = pick[x] - pick[y];  // higher string number first when down
                        // Starts less than 2 ms apart do not tell an order and cast no vote.
                        if (std::fabs(dt) < rate_ * 0.002) continue;
                        c += (dt > 0) == (dr > 0) ? 1 : -1;
                    }
                for (size_t x = 0; x < k; ++x) lo = std::min(lo, start[x]), hi = std::max(hi, start[x]);
                // On equal strength the assignment found first stays, and lower string numbers are
                // tried first.
                if (!found || std::abs(c) > std::abs(best)) best = c, bestSpread = hi - lo, found = true;
                return;
            }
            unsigned cand = Candidates(notes[i].freq) & ~used;
            for (int st = 1; st <= 4; ++st)
                if (cand & (1u << st)) {
                    pick[i] = st;
                    search(i + 1, used | (1u << st));
                }
        };
        search(0, 0);
        // More than four notes, or notes competing for one string, leave found false; votes that
        // cancel leave best at 0. Both keep direction 0.
        if (found && best != 0) {
            s.direction = best > 0 ? 1 : -1;
            s.spreadMs = static_cast<float>(bestSpread * 1000.0 / rate_);
        }
    }
    out.push_back(s);
}

}  // namespace vm::analyser

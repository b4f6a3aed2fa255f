#include "core/analyser/Judge.h"

#include <algorithm>
#include <cmath>

namespace vm::analyser {
namespace {

constexpr float kPeakTop = 2400.0f;   // partials looked at (Hz)
constexpr float kFundTop = 1250.0f;   // wrong tones reported up to here
constexpr double kSteady = 1.122;     // 1 dB
constexpr double kMaxAhead = 3.0;     // decay extrapolated at most three steps
constexpr float kRinging = 1.122f;    // 1 dB of decay over the 200 ms before: a ringing string
constexpr double kOlderSteps = 5.0;   // `older` lies five 40 ms steps before `before`

float DbToLin(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

std::vector<float> Distinct(const std::vector<float>& v, double cents) {
    std::vector<float> out;
    for (float f : v) {
        if (!(f > 0) || !std::isfinite(f)) continue;
        bool dup = false;
        for (float g : out) dup = dup || Near(f, g, cents);
        if (!dup) out.push_back(f);
    }
    return out;
}

// The loudest peak near f (0 when none).
float PeakNear(const std::vector<Peak>& peaks, float f, double cents) {
    float best = 0;
    for (const auto& p : peaks)
        if (Near(p.freq, f, cents)) best = std::max(best, p.mag);
    return best;
}

}  // namespace

bool Near(float a, float b, double cents) {
    if (!(a > 0) || !(b > 0)) return false;
    // Cached ratio for the last tolerance asked (one or two are in use).
    thread_local double lastCents = -1, ratio = 1;
    if (cents != lastCents) lastCents = cents, ratio = std::exp2(cents / 1200.0);
    return a <= b * ratio && b <= a * ratio;
}

double DecayedLevel(double earlier, double before, double ahead) {
    if (!(before > 0)) return 0;
    // A level that held within 1 dB is steady (a pad, a drone): it is not
    // extrapolated, or every small wobble would read as a rise.
    if (!(earlier > before * kSteady) || !(ahead > 0)) return std::min(earlier >= 0 ? earlier : before, before);
    return before * std::max(std::pow(before / earlier, std::min(ahead, kMaxAhead)), 0.25);
}

Judgement Judge(const Spectrum& spectrum, const Targets& t, const Config& cfg, const Spectrum* before,
                const Spectrum* earlier, double ahead, const Spectrum* own, float ownGain, const Spectrum* older) {
    Judgement j;
    const double tol = cfg.Tolerance();
    auto peaks = spectrum.Peaks(static_cast<float>(cfg.judgeMinFreq), kPeakTop, static_cast<float>(cfg.peakFloorDb), 40);
    // What the onset brought: partials that rose over the sound before it.
    // A wrong tone must be clearly new (a backing track or a chord still
    // ringing is not the learner's mistake); a heard note only has to have
    // risen a little (a string struck again rises less than a new one).
    std::vector<Peak> all = peaks;
    const std::vector<Peak> raw = peaks;
    if (before) {
        const float rise = DbToLin(cfg.newDb), coverRise = DbToLin(cfg.coverNewDb),
                    ringRise = DbToLin(cfg.ringingNewDb);
        // A partial's level had the strum not been, and whether it was a
        // string still ringing: one that decayed over the 200 ms before
        // (`older`) goes on decaying at that rate; one that held steady (a
        // backing's pad or drone) or rose keeps the lower of its levels.
        auto level = [&](float f, bool* ringing) -> float {
            float b = before->MagAt(f, tol);
            float e = earlier ? earlier->MagAt(f, tol) : b;
            float o = older ? older->MagAt(f, tol) : 0.0f;
            const bool decaying = o > b * kRinging && e >= b && b > 0;
            if (ringing) *ringing = decaying;
            if (!decaying) return std::min(e, b);
            const double step = std::pow(static_cast<double>(b) / o, 1.0 / kOlderSteps);
            const double predicted = b * std::max(std::pow(step, std::clamp(ahead, 0.0, kMaxAhead)), 0.25);
            return static_cast<float>(std::min<double>(predicted, std::min(e, b)));
        };
        auto was = [&](float f) { return level(f, nullptr); };
        // A heard note's rise: over a string still ringing, struck again, a
        // little is enough; over a steady partial it must be clearly new.
        auto heard = [&](const Peak& p) {
            bool ringing = false;
            float l = level(p.freq, &ringing);
            if (p.mag >= (ringing ? std::min(ringRise, coverRise) : coverRise) * l) return true;
            // Under the player's own attack a string struck again may sound
            // no louder than it rang before (a softer strum): it is heard
            // when it holds within held_db of its level before. Without the
            // app's output to tell a backing's pad from a string, only a
            // partial that was dying away as a string does counts so.
            return cfg.heldDb >= 0 && (own || ringing) && p.mag >= DbToLin(-cfg.heldDb) * before->MagAt(p.freq, tol);
        };
        std::erase_if(peaks, [&](const Peak& p) { return p.mag < rise * was(p.freq); });
        std::erase_if(all, [&](const Peak& p) { return !heard(p); });
    }
    if (own && ownGain > 0) {
        auto app = [&](const Peak& p) { return p.mag < ownGain * own->MagAt(p.freq, tol); };
        std::erase_if(peaks, app);
        std::erase_if(all, app);
    }
    if (all.empty()) return j;
    if (peaks.empty()) peaks.push_back(all.front());
    const float top = all.front().mag;
    const float foreignMin = top * DbToLin(cfg.foreignDb);
    const float coverMin = top * DbToLin(cfg.coverDb);

    auto notes = Distinct(t.notes, tol);
    auto tones = Distinct(t.chordTones, tol);
    bool noteBeat = !notes.empty() && notes.size() == tones.size() &&
                    std::all_of(notes.begin(), notes.end(), [&](float f) {
                        return std::any_of(tones.begin(), tones.end(), [&](float g) { return Near(f, g, tol); });
                    });

    // Which frequencies the expected sound may produce.
    std::vector<float> explain;
    for (float f : notes)
        for (int h = 1; h <= 6; ++h) explain.push_back(f * static_cast<float>(h));
    for (float c : tones)
        for (float m : {1.0f, 2.0f, 4.0f}) explain.push_back(c * m);
    if (notes.empty())
        for (float c : tones)
            for (float m : {3.0f, 6.0f, 8.0f}) explain.push_back(c * m);

    // Fundamentals heard: peaks in the fundamental range that are not a
    // harmonic of a louder, lower peak.
    std::vector<Peak> funds;
    for (const auto& p : peaks) {
        if (p.freq > kFundTop || p.mag < foreignMin) continue;
        bool harmonic = false;
        for (const auto& q : funds)
            for (int h = 2; h <= 4 && !harmonic; ++h)
                harmonic = q.freq < p.freq && Near(p.freq, q.freq * static_cast<float>(h), tol);
        if (!harmonic) funds.push_back(p);
    }
    double explained = 0, total = 0;
    float bestExpected = 0, bestExpectedMag = 0;
    for (const auto& p : peaks) {
        bool ok = std::any_of(explain.begin(), explain.end(), [&](float e) { return Near(p.freq, e, tol); });
        total += p.mag * p.mag;
        if (ok) {
            explained += p.mag * p.mag;
            if (p.mag > bestExpectedMag && p.freq <= kFundTop) bestExpectedMag = p.mag, bestExpected = p.freq;
        }
    }
    for (const auto& p : funds) {
        j.heard.push_back(p.freq);
        bool ok = std::any_of(explain.begin(), explain.end(), [&](float e) { return Near(p.freq, e, tol); });
        // Below the instrument's lowest string a partial is the body's thump
        // or the backing's bass, never a wrong string.
        if (!ok && p.freq >= cfg.wrongMinFreq) j.wrong.push_back(p.freq);
    }
    if (j.heard.size() > 8) j.heard.resize(8);
    if (j.wrong.size() > 8) j.wrong.resize(8);

    // A string the app's output plays at the same pitch, about as loud as
    // the microphone hears it, is hidden by it: in a chord of three notes
    // (own_excused) such a one counts as heard, the other two must be. Not
    // in a single note, and not in a chord of four distinct notes: there
    // one note is all that tells it from its triad (G7 from G), and the
    // backing plays it.
    auto hidden = [&](float f) {
        if (!own || !(ownGain > 0) || notes.size() != 3) return false;
        const float m = PeakNear(raw, f, tol);
        if (!(m >= coverMin && m < ownGain * own->MagAt(f, tol))) return false;
        // Not where the player's strum sounds the semitone beside it (A for
        // Am: its C beside the C# the backing plays).
        for (const auto& p : raw)
            if (p.mag >= coverMin && !Near(p.freq, f, tol) && Near(p.freq, f, 150)) return false;
        return true;
    };
    int notesExcused = 0, tonesExcused = 0;
    for (float f : notes) {
        if (std::max(PeakNear(all, f, tol), PeakNear(all, 2 * f, tol)) >= coverMin) ++j.notesHeard;
        else if (notesExcused < cfg.ownExcused && hidden(f)) ++notesExcused, ++j.notesHeard;
    }
    for (float c : tones) {
        float m = 0;
        for (float k : {0.5f, 1.0f, 2.0f, 4.0f}) m = std::max(m, PeakNear(all, c * k, tol));
        if (m >= coverMin) ++j.tonesHeard;
        else if (tonesExcused < cfg.ownExcused && hidden(c)) ++tonesExcused, ++j.tonesHeard;
    }

    const int nNotes = static_cast<int>(notes.size()), nTones = static_cast<int>(tones.size());
    if (noteBeat) {
        j.notesNeeded = std::clamp(t.count > 0 ? t.count : nNotes, 1, nNotes);
        j.tonesNeeded = 0;
    } else {
        j.notesNeeded = nNotes == 0 ? 0 : std::max(1, static_cast<int>(std::ceil(cfg.noteShare * nNotes - 1e-9)));
        j.tonesNeeded = std::clamp(t.count > 0 ? t.count : (nNotes == 0 ? nTones : 0), 0, nTones);
    }
    const bool anything = nNotes + nTones > 0;
    j.pass = anything && j.wrong.empty() && j.notesHeard >= j.notesNeeded && j.tonesHeard >= j.tonesNeeded;
    j.freq = j.pass ? bestExpected : (funds.empty() ? peaks.front().freq : funds.front().freq);
    if (j.pass) j.score = std::clamp(static_cast<int>(std::lround(100.0 * explained / std::max(total, 1e-12))), 1, 100);
    return j;
}

float EstimatePitch(const Spectrum& spectrum, const Config& cfg) {
    const float fmin = static_cast<float>(cfg.minFreq), fmax = static_cast<float>(cfg.maxFreq);
    const float nyq = 0.45f * static_cast<float>(spectrum.SampleRate());
    auto peaks = spectrum.Peaks(fmin, std::min(nyq, fmax * 8), -45.0f, 24);
    if (peaks.empty()) return 0;
    const double kRatio = std::exp2(35.0 / 1200.0);  // harmonic matching, 35 cents
    // By frequency, for a binary search per harmonic.
    std::vector<Peak> byFreq(peaks);
    std::sort(byFreq.begin(), byFreq.end(), [](const Peak& l, const Peak& r) { return l.freq < r.freq; });
    auto near = [&](float f) -> const Peak* {
        auto it = std::lower_bound(byFreq.begin(), byFreq.end(), static_cast<float>(f / kRatio),
                                   [](const Peak& p, float v) { return p.freq < v; });
        const Peak* best = nullptr;
        for (; it != byFreq.end() && it->freq <= f * kRatio; ++it)
            if (!best || it->mag > best->mag) best = &*it;
        return best;
    };
    static const double kWeight[9] = {0, 1.0, 0.7071, 0.5774, 0.5, 0.4472, 0.4082, 0.3780, 0.3536};
    float bestF = 0;
    double bestScore = 0;
    const size_t seeds = std::min<size_t>(peaks.size(), 8);
    for (size_t i = 0; i < seeds; ++i) {
        for (int h = 1; h <= 4; ++h) {
            float f0 = peaks[i].freq / static_cast<float>(h);
            if (f0 < fmin || f0 > fmax) continue;
            double sc = 0;
            for (int k = 1; k <= 8; ++k) {
                float fk = f0 * static_cast<float>(k);
                if (fk > nyq) break;
                if (const Peak* p = near(fk)) sc += p->mag * kWeight[k];
            }
            if (sc > bestScore * 1.0001) bestScore = sc, bestF = f0;
        }
    }
    if (bestF <= 0) return 0;
    // Refine from the harmonics: each gives f_h / h, weighted by (h * level)^2.
    double num = 0, den = 0;
    for (int h = 1; h <= 4; ++h) {
        float target = bestF * static_cast<float>(h);
        if (target > nyq) break;
        const Peak* best = near(target);
        if (!best) continue;
        double w = static_cast<double>(h) * best->mag;
        w *= w;
        num += w * best->freq / h;
        den += w;
    }
    return den > 0 ? static_cast<float>(num / den) : bestF;
}

}  // namespace vm::analyser

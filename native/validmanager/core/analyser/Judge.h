#pragma once
// Judging one analysed segment against a window's targets, and the
// single-pitch estimate used by the tuner and the progress reports.
#include <cstdint>
#include <vector>

#include "core/analyser/Config.h"
#include "core/analyser/Spectrum.h"

namespace vm::analyser {

// What a window listens for: the strings' note frequencies, the chord tones
// and how many chord tones must be heard.
struct Targets {
    int32_t index = -1;
    std::vector<float> notes;
    std::vector<float> chordTones;
    int32_t count = 0;
};

struct Judgement {
    bool pass = false;
    float freq = 0;              // strongest expected partial heard (pass) or strongest partial
    int32_t score = 0;           // 1..100 on a pass
    int notesHeard = 0, notesNeeded = 0;
    int tonesHeard = 0, tonesNeeded = 0;
    std::vector<float> wrong;    // wrong fundamentals heard, strongest first
    std::vector<float> heard;    // every fundamental heard, strongest first
};

// True when a and b lie within `cents` of each other.
bool Near(float a, float b, double cents);

// Judges the spectrum of a segment. The app sends note beats (and the
// course's open strings) with the chord tones equal to the notes: then at
// least `count` of them must be heard. A chord beat needs `count` chord tones
// (octave-aware) and the share cfg.noteShare of its distinct string notes.
// Either way no loud partial may be left that the expected notes do not
// explain (a wrong tone).
// `before`, `earlier` and `older` (optional) are spectra of the sound
// before the onset: just before it, 40 ms earlier and 200 ms earlier. A
// partial counts by its rise over the level it would have had by now had
// the strum not been: one that decayed from `older` to `before` (a string
// still ringing) goes on decaying at that rate for `ahead` more 40 ms steps
// (to the middle of the judged segment) and needs only ringing_new_db over
// that; one that held steady (a pad, a drone) or was rising (a string of
// this strum already in `before`) counts against the lower of `before` and
// `earlier` and needs cover_new_db.
// `own` (optional) is the spectrum of the app's own output over the same
// time; partials not ownGain times louder than it are the app's sound and
// count neither as heard nor as wrong.
Judgement Judge(const Spectrum& spectrum, const Targets& t, const Config& cfg, const Spectrum* before = nullptr,
                const Spectrum* earlier = nullptr, double ahead = 0, const Spectrum* own = nullptr,
                float ownGain = 0, const Spectrum* older = nullptr);

// The level a decaying sound is expected to have `ahead` steps after
// `before`, given the level one step earlier: never above the lower of the
// two, at most three steps on and 12 dB below `before`; a level that held
// within 1 dB is taken as steady.
double DecayedLevel(double earlier, double before, double ahead);

// The fundamental of a single note in the spectrum (0 when none stands out).
float EstimatePitch(const Spectrum& spectrum, const Config& cfg);

}  // namespace vm::analyser

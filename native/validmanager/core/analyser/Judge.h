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
// `before` and `earlier` (optional) are spectra of the sound before the
// onset; a partial's level before it is the lower of the two.
Judgement Judge(const Spectrum& spec, const Targets& t, const Config& cfg, const Spectrum* before = nullptr,
                const Spectrum* earlier = nullptr);

// The fundamental of a single note in the spectrum (0 when none stands out).
float EstimatePitch(const Spectrum& spec, const Config& cfg);

}  // namespace vm::analyser

#pragma once
// The project's synthetic ukulele: plucked strings (additive partials with a
// pluck-position comb, per-partial decay, slight inharmonicity and a pluck
// click) in the standard tuning G4 C4 E4 A4, strummed chords down or up with
// per-string detune, a backing track (bass, pad, drums) and noise. Used by
// the analyser's tests and benchmarks and to render demo songs.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zimbrel::chordsynth {

// A chord shape: frets of the strings G, C, E, A (strings 4, 3, 2, 1); -1 mutes one.
struct Chord {
    std::string name;
    int frets[4];
};

// The package's chord library: C, G, Am, F, D, Em, G7, A7, Dm, E7, A, C7, Bb, E.
const std::vector<Chord>& Chords();
const Chord* FindChord(std::string_view name);
// Open-string frequency of string 1..4 (A4, E4, C4, G4), equal temperament.
double OpenFreq(int string);
// The frequency of a string at a fret.
double FretFreq(int string, int fret);

struct StrumOptions {
    bool down = true;
    double spreadMs = 30;      // first to last string
    double detuneCents = 0;    // each string detuned uniformly within +-this
    double level = 0.15;       // peak amplitude of one string
    double decaySec = 1.2;     // amplitude time constant of the fundamental
    double releaseAtSec = -1;  // damp the strings this long after the strum (-1: ring)
};

class Renderer {
public:
    explicit Renderer(int sampleRate, uint32_t seed = 1);
    int Rate() const { return rate_; }
    std::mt19937& Rng() { return rng_; }

    // One plucked note added at sample `at`.
    void Pluck(std::vector<float>& buf, int64_t at, double freq, double amp, double decaySec,
               double releaseAtSec = -1);
    // A strum; returns the sample at which its first string starts.
    int64_t Strum(std::vector<float>& buf, int64_t at, const Chord& chord, const StrumOptions& o);
    // Backing for [from, to): bass and pad of the chord, kick and snare at bpm.
    void Backing(std::vector<float>& buf, int64_t from, int64_t to, const Chord& chord, double level, double bpm);
    // White noise of the given RMS over the whole buffer.
    void Noise(std::vector<float>& buf, double rms);

private:
    int rate_;
    std::mt19937 rng_;
};

double Rms(const std::vector<float>& buf, int64_t from = 0, int64_t to = -1);

// 16-bit mono PCM WAV (samples clamped to [-1, 1]). False on a write error.
bool WriteWav(const std::string& path, const std::vector<float>& pcm, int rate);

// The targets the app sends for a chord beat (its string frequencies cut to
// whole hertz, the root, third and fifth above 261.6 Hz, the matched count),
// computed with the app's own tables, for tests and benchmarks.
struct AppTargets {
    std::vector<float> notes, tones;
    int count = 0;
};
AppTargets TargetsFor(const Chord& chord);
// The targets of one single note (string 1..4 at a fret), as for a note beat.
AppTargets NoteTargets(int string, int fret);

// One test clip: pre-roll with backing (and optionally an earlier chord that
// is damped before the strum), a strum of `played` while the backing plays
// `expected`, noise; the app's window opens at windowOpen for windowSec.
struct ClipSpec {
    std::string expected, played;
    bool down = true;
    double detuneCents = 15;
    double noiseDb = -45;     // noise RMS relative to full scale
    double backingDb = -12;   // backing RMS relative to the strum's RMS
    bool previousChord = false;
    bool previousRings = false;  // the earlier chord rings until the strum restarts the strings
    double windowSec = 0.5;
    uint32_t seed = 1;
};
struct Clip {
    std::vector<float> pcm;
    int rate = 8000;
    int64_t strumOnset = 0;
    int64_t windowOpen = 0;
    double windowSec = 0.5;
};
Clip RenderClip(int rate, const ClipSpec& request);

}  // namespace zimbrel::chordsynth

#pragma once
// The analyser's measured set: takes of whole bars as players play them
// (strings left ringing, the same chord strummed again, chord changes, human
// timing, strums early and late in the window, noise, the chart's backing
// track audible in the room, a silent player with the backing), in two
// timbres: the project's plucked-string model and sampled instruments
// rendered with FluidSynth from a General MIDI soundfont (nylon and steel
// guitar in ukulele voicing). Each take carries the windows the play modes
// open, and the backing as the app played it (the reference a caller may
// hand to the analyser).
//
// The set has two parts from different seeds: the tuning part, which
// thresholds may be tuned on, and the held-out part, which no threshold is
// tuned on (the CI accuracy test and the benchmark's headline figures).
#include <cstdint>
#include <string>
#include <vector>

namespace zimbrel::playedset {

enum class Timbre { Model, Nylon, Steel };
const char* TimbreName(Timbre t);

// True when a General MIDI soundfont is installed (sampled timbres render
// only then; the caller says what was left out).
bool SampledTimbresAvailable();

struct Beat {
    int64_t open = 0;        // sample at which the app opens the window
    double windowSec = 0.36;  // its length (the play modes' window at 100 bpm)
    std::string expected;    // the chart's chord
    std::string played;      // what the player strummed ("" silent)
    int64_t onset = -1;      // first string of the strum (-1 none)
};

struct Take {
    std::vector<float> pcm;      // what the microphone hears
    std::vector<float> backing;  // what the app played (empty: no backing)
    std::vector<Beat> beats;
};

struct TakeRecipe {
    Timbre timbre = Timbre::Model;
    int beats = 16;
    double bpm = 100;
    int holdBeats = 1;          // beats each chord of the chart holds (1: a change every beat)
    bool damp = false;          // strings damped 100 ms before the next strum (else they ring)
    double wrongShare = 0.25;   // share of beats strummed with another chord than the chart's
    bool silent = false;        // nobody plays
    double skipShare = 0;       // share of beats the player leaves out (the chord before rings on)
    double backingDb = -200;    // backing RMS against the playing's RMS (-200: none)
    double noiseDb = -55;       // noise RMS against the playing's RMS
    double jitterMs = 30;       // human timing, uniform +-
    double offsetMinMs = 0, offsetMaxMs = 0;  // extra offset of each strum from its beat
    uint32_t seed = 1;
};

Take RenderTake(int rate, const TakeRecipe& desc);

struct Group {
    std::string name;  // e.g. "ringing repeat / nylon"
    std::vector<Take> takes;
};

// Every group of the set at the sample rate; heldOut picks the part.
// takesPerGroup scales its size (each take is 16 beats, about 10 s).
std::vector<Group> MeasuredSet(int rate, bool heldOut, int takesPerGroup = 2);

}  // namespace zimbrel::playedset

// chordsynth: renders strummed ukulele chords to a mono 16-bit WAV.
//   chordsynth OUT.wav [--rate 44100] [--bpm 100] [--seq "C:4 G:4 Am:2 F:2"]
//              [--up] [--detune CENTS] [--noise-db DB] [--backing-db DB] [--seed N]
// Each sequence item is a chord name and its length in beats; one strum per beat.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tools/chordsynth/ChordSynth.h"

using namespace zimbrel::chordsynth;

// Returns 0 once the WAV is written, 1 when it cannot be written, and 2 for bad arguments. All
// checks on the input come before any rendering.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: chordsynth OUT.wav [--rate R] [--bpm B] [--seq \"C:4 G:4\"] [--up] "
                             "[--detune C] [--noise-db D] [--backing-db D] [--seed N]\n");
        return 2;
    }
    std::string out = argv[1], seq = "C:4 G:4 Am:4 F:4";
    int rate = 44100;
    double bpm = 100, detune = 5, noiseDb = -60, backingDb = -120;
    bool up = false;
    unsigned seed = 1;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i past the value so the loop does not read it as an option. With no value left it
        // yields an empty string, which the number parsers turn into 0, so a trailing --rate fails
        // the range check below.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--rate") rate = std::atoi(next().c_str());
        else if (a == "--bpm") bpm = std::atof(next().c_str());
        else if (a == "--seq") seq = next();
        else if (a == "--up") up = true;
        else if (a == "--detune") detune = std::atof(next().c_str());
        else if (a == "--noise-db") noiseDb = std::atof(next().c_str());
        else if (a == "--backing-db") backingDb = std::atof(next().c_str());
        else if (a == "--seed") seed = static_cast<unsigned>(std::strtoul(next().c_str(), nullptr, 10));
        else { std::fprintf(stderr, "chordsynth: unknown option %s\n", a.c_str()); return 2; }
    }
    if (rate < 4000 || rate > 192000 || bpm < 20 || bpm > 400) { std::fprintf(stderr, "chordsynth: bad rate or bpm\n"); return 2; }
    struct Item { const Chord* chord; int beats; };
    std::vector<Item> items;
    std::istringstream in(seq);
    std::string tok;
    int total = 0;
    while (in >> tok) {
        auto colon = tok.find(':');
        std::string name = tok.substr(0, colon);
        // "Am:2" gives the name Am and 2 beats; a bare "Am" keeps the whole token as its name and
        // gets 1 beat. Text that is no number, as in "C:x", parses to 0 and is refused below.
        int beats = colon == std::string::npos ? 1 : std::atoi(tok.c_str() + colon + 1);
        const Chord* c = FindChord(name);
        if (!c || beats <= 0 || beats > 64) { std::fprintf(stderr, "chordsynth: bad item %s\n", tok.c_str()); return 2; }
        items.push_back({c, beats});
        total += beats;
    }
    const double beatSec = 60.0 / bpm;
    // Two seconds beyond the beats leave room for the half-second lead-in and a tail. 16 beats at
    // 100 bpm last 9.6 s, so at 44100 Hz the buffer holds 11.6 s, or 511560 samples.
    std::vector<float> pcm(static_cast<size_t>((total * beatSec + 2.0) * rate), 0.0f);
    Renderer r(rate, seed);
    int64_t at = static_cast<int64_t>(0.5 * rate);
    for (const auto& it : items) {
        int64_t from = at;
        for (int b = 0; b < it.beats; ++b) {
            StrumOptions o;
            o.down = !up;
            o.detuneCents = detune;
            // Damping starts just before the next strum: at 100 bpm, 0.57 s into a beat of 0.6 s.
            o.releaseAtSec = beatSec * 0.95;
            r.Strum(pcm, at, *it.chord, o);
            at += static_cast<int64_t>(beatSec * rate);
        }
        // By now `at` is the end of this chord's beats, so the backing spans exactly [from, at). A
        // setting of -20 dB gives a level of 0.01; -100 dB or lower, as by default, skips the
        // backing.
        if (backingDb > -100) r.Backing(pcm, from, at, *it.chord, 0.1 * std::pow(10.0, backingDb / 20.0), bpm);
    }
    // -60 dB becomes an RMS of 0.001, added over the lead-in and tail too.
    if (noiseDb > -100) r.Noise(pcm, std::pow(10.0, noiseDb / 20.0));
    if (!WriteWav(out, pcm, rate)) { std::fprintf(stderr, "chordsynth: cannot write %s\n", out.c_str()); return 1; }
    return 0;
}

#pragma once
// Renders the audio of a chart: its backing track (bass, pad and drums
// following the chords) and a "played" take (the chart's strums and single
// notes on the synthetic ukulele, at the times the play screens judge them).
#include <cstdint>
#include <string>
#include <vector>

namespace zimbrel::samplesong {

// One sounding beat of a chart.
struct Event {
    double start = 0;      // seconds from the start of the chart's first measure
    double length = 0;     // seconds, the beat's own length
    bool strum = false;    // a chord strum (else single notes)
    bool down = true;      // strum direction
    std::string chord;     // the chord in force (for the backing)
    // Light items of the beat: string (1..4) and fret.
    std::vector<std::pair<int, int>> items;
};

struct Song {
    double beatUnit = 0;   // seconds
    double measureTime = 0;
    double bpm = 0;
    double length = 0;     // seconds, through the last measure
    std::vector<Event> events;
    // (start, chord) of each measure, for the backing.
    std::vector<std::pair<double, std::string>> measureChords;
};

// Reads the chart text; false with a reason when it cannot be rendered.
bool ReadSong(const std::string& chartText, Song& out, std::string* why);

// The backing track, `rate` Hz mono.
std::vector<float> RenderBacking(const Song& song, int rate, uint32_t seed = 7);
// How the take is played: right, or wrong on every beat (each chord as
// another, close ones among them; each single note a semitone sharp).
enum class Take { Right, Wrong };

// The chord played in place of `chord` by the wrong take: G7 for G and G for
// G7, Am for C, C for Am, Dm for F, F for Dm, and so on; a chord without a
// pair is played as C (as G when it is C).
std::string WrongChord(const std::string& chord);

// The played take, shifted by `offsetSec` (what comes before the chart's
// first measure: the count-down and the lead-in measure) with a tail.
std::vector<float> RenderPlayed(const Song& song, int rate, double offsetSec, uint32_t seed = 11,
                                Take take = Take::Right);

// MP3 of mono samples (LAME, VBR preset V2), mono or with the samples on
// both channels. False on an encoder or write error.
bool WriteMp3(const std::string& path, const std::vector<float>& pcm, int rate, int channels = 1);

}  // namespace zimbrel::samplesong

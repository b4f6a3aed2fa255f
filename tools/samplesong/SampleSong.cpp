/*
 * Turns a chart's text into a timeline of sounding beats and measure chords, and renders that
 * timeline as audio. ReadSong has to succeed first; RenderBacking and RenderPlayed then only read
 * the Song and return mono samples, which WriteMp3 encodes. Both renderers use the same times in
 * seconds, except that the played take is shifted by its offset.
 */
#include "tools/samplesong/SampleSong.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/Mp3Encoder.h"
#include "shell/content/ContentJson.h"
#include "shell/content/LightItem.h"
#include "tools/chordsynth/ChordSynth.h"

namespace zimbrel::samplesong {
namespace {

// Uses the chart's own fingering, not the chord table's. Strings without an item stay at -1, and a
// string listed twice takes the last fret: items (1,3) and (4,0) give 0, -1, -1, 3.
chordsynth::Chord ShapeOf(const Event& e) {
    chordsynth::Chord c{e.chord, {-1, -1, -1, -1}};
    for (auto [s, f] : e.items)
        if (s >= 1 && s <= 4) c.frets[4 - s] = f;
    return c;
}

}  // namespace

// The swaps are not all mutual: D becomes Dm, but Dm becomes F.
std::string WrongChord(const std::string& chord) {
    static const std::pair<const char*, const char*> pairs[] = {
        {"G", "G7"}, {"G7", "G"}, {"C", "Am"}, {"Am", "C"}, {"F", "Dm"}, {"Dm", "F"},
        {"D", "Dm"}, {"Em", "G"}, {"A7", "Am"}, {"E7", "Em"},
    };
    for (auto [from, to] : pairs)
        if (chord == from) return to;
    return chord == "C" ? "G" : "C";
}

// When the signature or tempo is refused, out is left as it was; with "no beats" it has already
// been overwritten.
bool ReadSong(const std::string& chartText, Song& out, std::string* why) {
    auto fail = [why](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    auto chart = ParseChart(chartText);
    if (!chart || !chart->measures) return fail("not a chart");
    const std::string flag = chart->beatFlag.value_or("");
    auto colon = flag.find(':');
    int32_t n = 0, m = 0;
    if (colon == std::string::npos || !ParseWholeNumber(flag.substr(0, colon), n) ||
        !ParseWholeNumber(flag.substr(colon + 1), m) || n <= 0 || m <= 0)
        return fail("bad beat signature");
    if (chart->bpm <= 0) return fail("bad tempo");
    out = Song{};
    out.bpm = chart->bpm;
    // Length of one beat of the signature: "6:8" at 120 bpm gives 0.25 s, and 1.5 s for the
    // measure.
    out.beatUnit = 4.0 / m * 60.0 / chart->bpm;
    out.measureTime = out.beatUnit * n;
    double S = 0;
    // The chord in force carries over beats and measures until the chart names another that the
    // chord table knows; before the first one it is C.
    std::string chord = "C";
    for (int32_t idx : ParseLoop(chart->loop.value_or(""))) {
        const measureData* md = nullptr;
        for (const auto& c : *chart->measures)
            if (c && c->index == idx) {
                md = c.get();
                break;
            }
        // An index without a measure or beats is passed over and takes up no time.
        if (!md || !md->beats) continue;
        bool first = true;
        for (const auto& b : *md->beats) {
            if (!b) continue;
            if (b->chord && b->chord->chordType && chordsynth::FindChord(*b->chord->chordType))
                chord = *b->chord->chordType;
            // Recorded after the first beat's own chord is read. A change later in the measure
            // reaches the events but not the backing.
            if (first) out.measureChords.emplace_back(S, chord);
            first = false;
            if (b->note && b->note->noteInfo) {
                Event e;
                e.start = S;
                e.length = b->length * out.beatUnit;
                e.strum = b->stroke && (b->stroke->direction == -1 || b->stroke->direction == 1);
                e.down = !b->stroke || b->stroke->direction != 1;
                e.chord = chord;
                for (const auto& li : ParseLightItems(*b->note->noteInfo)) e.items.emplace_back(li.stringNum, li.fret);
                out.events.push_back(std::move(e));
            }
            // Time moves on for beats without notes too, so rests keep later events in place.
            S += b->length * out.beatUnit;
        }
    }
    out.length = S;
    if (out.events.empty()) return fail("no beats");
    return true;
}

std::vector<float> RenderBacking(const Song& song, int rate, uint32_t seed) {
    std::vector<float> pcm(size_t((song.length + 1.0) * rate), 0.0f);
    chordsynth::Renderer r(rate, seed);
    for (size_t i = 0; i < song.measureChords.size(); ++i) {
        const auto* c = chordsynth::FindChord(song.measureChords[i].second);
        if (!c) continue;
        int64_t from = int64_t(song.measureChords[i].first * rate);
        // A chord lasts until the next measure starts, the last one until the song ends.
        double end = i + 1 < song.measureChords.size() ? song.measureChords[i + 1].first : song.length;
        r.Backing(pcm, from, int64_t(end * rate), *c, 0.08, song.bpm);
    }
    return pcm;
}

std::vector<float> RenderPlayed(const Song& song, int rate, double offsetSec, uint32_t seed, Take take) {
    std::vector<float> pcm(size_t((offsetSec + song.length + 1.5) * rate), 0.0f);
    chordsynth::Renderer r(rate, seed);
    for (const auto& e : song.events) {
        // The player comes in a little after the beat.
        const int64_t at = int64_t((offsetSec + e.start + 0.02) * rate);
        // Damped well before the next beat: the analyser hears only what a
        // strum brings, not what still rings from the one before.
        const double release = std::max(0.1, e.length * 0.55);
        if (e.strum) {
            chordsynth::StrumOptions o;
            o.down = e.down;
            o.detuneCents = 5;
            // A 0.5 s beat is damped after 0.275 s; a 0.1 s beat gets the floor of 0.1 s.
            o.releaseAtSec = release;
            const chordsynth::Chord* wrong =
                take == Take::Wrong ? chordsynth::FindChord(WrongChord(e.chord)) : nullptr;
            // If the chord table lacks the replacement, the chart's own shape is played.
            r.Strum(pcm, at, wrong ? *wrong : ShapeOf(e), o);
        } else {
            // Raising the fret by one makes the note a semitone sharp.
            const int sharp = take == Take::Wrong ? 1 : 0;
            for (auto [s, f] : e.items)
                if (s >= 1 && s <= 4) r.Pluck(pcm, at, chordsynth::FretFreq(s, f + sharp), 0.3, 1.0, release);
        }
    }
    r.Noise(pcm, std::pow(10.0, -60 / 20.0));
    return pcm;
}

// A channel count other than 2 is written as mono. The chain stops at the first step that fails.
bool WriteMp3(const std::string& path, const std::vector<float>& pcm, int rate, int channels) {
    Mp3Encoder enc;
    if (channels != 2) return enc.Open(path, rate, 1) && enc.Encode(pcm.data(), pcm.size()) && enc.Finish();
    std::vector<float> both(pcm.size() * 2);
    for (size_t i = 0; i < pcm.size(); ++i) both[2 * i] = both[2 * i + 1] = pcm[i];
    // The count passed is samples per channel, half the length of the interleaved buffer.
    return enc.Open(path, rate, 2) && enc.Encode(both.data(), pcm.size()) && enc.Finish();
}

}  // namespace zimbrel::samplesong

/*
 * Synthesises ukulele takes whose right answers are known, for measuring the analyser. RenderTake
 * draws a chart, turns it into timed plucks, renders these with FluidSynth or the project's model,
 * sets the level, then mixes in the delayed backing and the noise. MeasuredSet calls it for each
 * combination of playing situation and timbre. The random choices of a take come from one
 * generator seeded by its recipe, so adding, removing or moving a draw changes what comes after
 * it. The FluidSynth instance is shared between renders and reset at the start of each one.
 */
#include "tools/playedset/PlayedSet.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "tools/chordsynth/ChordSynth.h"

namespace zimbrel::playedset {
namespace cs = zimbrel::chordsynth;
namespace {

// The order is the preference: the first path that exists is used.
constexpr const char* kSoundfonts[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};

std::string SoundfontPath() {
    // With the error code overload an unreadable path counts as absent instead of throwing.
    std::error_code ec;
    for (const char* p : kSoundfonts)
        if (std::filesystem::exists(p, ec)) return p;
    return {};
}

// MIDI keys of the open strings 1..4 (A4, E4, C4, G4).
int OpenKey(int string) {
    // Index 0 is a filler so that string numbers index the table directly; the argument must be 1
    // to 4.
    static const int keys[5] = {0, 69, 64, 60, 67};
    return keys[string];
}

// Semitones above C of a chord's root, third, fifth (and seventh).
std::vector<int> Tones(const std::string& name) {
    // Indexed by letter from A. "Bb7" starts from 11, drops to 10 for the flat and gives 10, 14,
    // 17, 20; a name that does not start with A to G gives no tones.
    static const int roots[7] = {9, 11, 0, 2, 4, 5, 7};
    std::vector<int> v;
    if (name.empty() || name[0] < 'A' || name[0] > 'G') return v;
    int root = roots[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') ++root, ++i;
    else if (i < name.size() && name[i] == 'b') --root, ++i;
    bool minor = i < name.size() && name[i] == 'm';
    v = {root, root + (minor ? 3 : 4), root + 7};
    if (name.find('7') != std::string::npos) v.push_back(root + 10);
    return v;
}

// One synthesiser per process, the soundfont loaded once.
struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int rate = 0;
    ~Synth() {
        // The synthesiser goes first because it was created from the settings and must not outlive
        // them.
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

// Returns the shared synthesiser, or null without a usable soundfont. A failure is remembered too:
// the entry keeps its rate with a null synth, so asking again at that rate does not retry. Asking
// for another rate destroys the current instance, so a pointer from an earlier call must not be
// kept across that.
Synth* SynthAt(int rate) {
    static std::unique_ptr<Synth> s;
    if (s && s->rate == rate) return s->synth ? s.get() : nullptr;
    s = std::make_unique<Synth>();
    s->rate = rate;
    std::string sf = SoundfontPath();
    if (sf.empty()) return nullptr;
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    s->settings = new_fluid_settings();
    fluid_settings_setnum(s->settings, "synth.sample-rate", rate);
    fluid_settings_setint(s->settings, "synth.reverb.active", 0);
    fluid_settings_setint(s->settings, "synth.chorus.active", 0);
    fluid_settings_setint(s->settings, "synth.cpu-cores", 1);
    s->synth = new_fluid_synth(s->settings);
    if (!s->synth || fluid_synth_sfload(s->synth, sf.c_str(), 1) == FLUID_FAILED) {
        // The synth is deleted and nulled here so that neither the next call nor the destructor
        // takes it for a live one; the settings stay for the destructor.
        if (s->synth) delete_fluid_synth(s->synth);
        s->synth = nullptr;
        return nullptr;
    }
    return s.get();
}

struct Ev {
    int64_t at;
    int chan, key, vel;  // vel 0: note off; key -1: program change to vel
};

// Renders note events on a fresh synthesiser state into n samples (mono).
std::vector<float> RenderEvents(Synth& s, std::vector<Ev> evs, int64_t n, const int (&bend)[16]) {
    // Events on the same sample keep the order they were pushed in. Program changes thus precede
    // the first notes, and the note-off of a ringing string precedes the next pluck of it, which
    // could otherwise be silenced at once when the key is the same.
    std::stable_sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) { return a.at < b.at; });
    // The reset clears what the previous render left behind. The bends come after it because it
    // would put them back to the centre, 8192.
    fluid_synth_system_reset(s.synth);
    for (int c = 0; c < 16; ++c) fluid_synth_pitch_bend(s.synth, c, 8192 + bend[c]);
    std::vector<float> out(static_cast<size_t>(n), 0.0f), l(512), r(512);
    size_t e = 0;
    for (int64_t at = 0; at < n;) {
        while (e < evs.size() && evs[e].at <= at) {
            const Ev& v = evs[e++];
            if (v.key < 0) fluid_synth_program_change(s.synth, v.chan, v.vel);
            else if (v.vel > 0) fluid_synth_noteon(s.synth, v.chan, v.key, v.vel);
            else fluid_synth_noteoff(s.synth, v.chan, v.key);
        }
        int64_t next = e < evs.size() ? std::max(evs[e].at, at + 1) : n;
        // A write ends at the next event, at the buffers' 512 samples or at the end of the output,
        // whichever is nearest. From sample 1000 with an event at 1300 it is 300 samples long.
        // Events at n or later are never sent.
        int len = static_cast<int>(std::min<int64_t>({next - at, 512, n - at}));
        fluid_synth_write_float(s.synth, len, l.data(), 0, 1, r.data(), 0, 1);
        for (int i = 0; i < len; ++i) out[static_cast<size_t>(at + i)] = 0.5f * (l[static_cast<size_t>(i)] + r[static_cast<size_t>(i)]);
        at += len;
    }
    return out;
}

// Level of the sounding part only: zero samples are left out, so lead-in and gaps do not pull it
// down. For 0, 0.5, -0.5, 0 the result is 0.5; for pure silence it is 0.
double Rms(const std::vector<float>& v) {
    double s = 0;
    size_t n = 0;
    for (float x : v)
        if (x != 0) s += static_cast<double>(x) * x, ++n;
    return n ? std::sqrt(s / static_cast<double>(n)) : 0;
}

// The backing the app plays: piano chords in the strings' register, bass and
// drums, one chart chord per beat. Sampled when the soundfont is there, the
// project's model otherwise.
std::vector<float> RenderBacking(int rate, const std::vector<std::string>& chart, double beatSec, int64_t start,
                                 int64_t n, std::mt19937& rng) {
    std::vector<float> b(static_cast<size_t>(n), 0.0f);
    const int64_t beat = static_cast<int64_t>(beatSec * rate);
    // The count-in: the backing starts before the first beat with its chord.
    std::vector<std::string> chords;
    while (start >= beat) start -= beat, chords.push_back(chart.front());
    // At 48 kHz and 100 bpm a beat is 28800 samples, so a start of 48000 moves back to 19200 and
    // the first chord is put in front once.
    chords.insert(chords.end(), chart.begin(), chart.end());
    // This does not depend on the take's timbre: a take played by the model also gets the sampled
    // backing when the soundfont loads.
    if (Synth* s = SynthAt(rate)) {
        std::vector<Ev> ev{{0, 5, -1, 0}, {0, 6, -1, 33}};
        std::uniform_int_distribution<int> vel(70, 95);
        for (size_t i = 0; i < chords.size(); ++i) {
            // Notes end 20 ms before the next beat, so a key repeated in the next chord is
            // released before it is struck again.
            int64_t at = start + static_cast<int64_t>(i) * beat, off = at + beat - rate / 50;
            auto t = Tones(chords[i]);
            for (int semi : t) {
                // Folding into one octave keeps the voicing close: G7 has the tones 7, 11, 14, 17
                // and becomes keys 67, 71, 62, 65.
                int key = 60 + (semi % 12);
                ev.push_back({at, 5, key, vel(rng)});
                ev.push_back({off, 5, key, 0});
            }
            if (!t.empty()) {
                ev.push_back({at, 6, 36 + (t[0] % 12), 100});
                ev.push_back({off, 6, 36 + (t[0] % 12), 0});
            }
            ev.push_back({at, 9, i % 2 ? 38 : 36, 100});
            ev.push_back({at, 9, 42, 70});
            ev.push_back({at + beat / 2, 9, 42, 60});
        }
        int bend[16] = {0};
        return RenderEvents(*s, std::move(ev), n, bend);
    }
    cs::Renderer r(rate, static_cast<uint32_t>(rng()));
    for (size_t i = 0; i < chords.size(); ++i) {
        const cs::Chord* c = cs::FindChord(chords[i]);
        int64_t at = start + static_cast<int64_t>(i) * beat;
        // A chord the model does not know leaves its beat without backing, and the later beats
        // keep their places.
        if (c) r.Backing(b, at, at + beat, *c, 0.1, 60.0 / beatSec);
    }
    return b;
}

}  // namespace

const char* TimbreName(Timbre t) {
    switch (t) {
        case Timbre::Model: return "model";
        case Timbre::Nylon: return "nylon";
        case Timbre::Steel: return "steel";
    }
    return "?";
}

bool SampledTimbresAvailable() { return !SoundfontPath().empty(); }

Take RenderTake(int rate, const TakeRecipe& desc) {
    Take take;
    std::mt19937 rng(desc.seed);
    std::uniform_real_distribution<double> u(0, 1);
    const auto& chords = cs::Chords();
    // The modulo keeps the index in range should the product round up to the size.
    auto pick = [&] { return chords[static_cast<size_t>(u(rng) * static_cast<double>(chords.size())) % chords.size()].name; };
    const double beatSec = 60.0 / desc.bpm;
    const int64_t lead = rate;  // a second before the first beat
    // The extra beat and a half lets the last strum ring: 16 beats at 100 bpm last 10.5 s, 11.5 s
    // with the lead.
    const int64_t n = lead + static_cast<int64_t>((desc.beats + 1.5) * beatSec * rate);

    // The chart and what is played on each beat.
    std::vector<std::string> chart;
    std::string cur = pick();
    for (int i = 0; i < desc.beats; ++i) {
        // A new chord is drawn until it differs from the current one, so each change is a real
        // one; this needs at least two names in the chord table. The max avoids a modulo by zero.
        if (i > 0 && i % std::max(1, desc.holdBeats) == 0) {
            std::string next = pick();
            while (next == cur) next = pick();
            cur = next;
        }
        chart.push_back(cur);
    }
    // The play modes' window at this tempo (half a beat, at least 0.36 s).
    const double window = std::max(0.36, 0.5 * beatSec);
    struct Pluck {
        int64_t at;
        int string;
        int fret;
        double amp;
    };
    std::vector<Pluck> plucks;
    std::vector<int64_t> strumAt;
    for (int i = 0; i < desc.beats; ++i) {
        Beat b;
        b.open = lead + static_cast<int64_t>(i * beatSec * rate);
        b.windowSec = window;
        b.expected = chart[static_cast<size_t>(i)];
        // The first beat is never skipped, so there is a chord to ring on. With a share of 0 no
        // number is drawn.
        const bool skipped = desc.skipShare > 0 && i > 0 && u(rng) < desc.skipShare;
        if (!desc.silent && !skipped) {
            b.played = b.expected;
            if (u(rng) < desc.wrongShare)
                while (b.played == b.expected) b.played = pick();
            // Jitter and offset add up: 30 ms of jitter with offsets of -60 to 250 ms puts the
            // strum between 90 ms early and 280 ms late.
            double off = desc.jitterMs * (2 * u(rng) - 1) + desc.offsetMinMs + (desc.offsetMaxMs - desc.offsetMinMs) * u(rng);
            int64_t at = b.open + static_cast<int64_t>(off * rate / 1000.0);
            const bool down = i % 2 == 0;
            const cs::Chord* c = cs::FindChord(b.played);
            int order[4] = {4, 3, 2, 1};
            if (!down) std::reverse(order, order + 4);
            const double spread = 15 + 30 * u(rng);
            // The strum's loudness varies by 3 dB either way, and up strokes are 2 dB softer on
            // top.
            const double level = std::pow(10.0, (3 * (2 * u(rng) - 1) - (down ? 0 : 2)) / 20.0);
            for (int k = 0; k < 4; ++k) {
                int s = order[k];
                // The first string falls exactly on the strum time and the others follow, so the
                // onset is the earliest pluck. With a spread of 30 ms the second string comes 7 to
                // 13 ms later.
                int64_t t = at + static_cast<int64_t>(spread * k / 3.0 * rate / 1000.0 * (0.7 + 0.6 * u(rng)));
                if (k == 0) b.onset = t;
                // Frets are stored from string 4 to string 1, so string 4 reads index 0 and string
                // 1 reads index 3.
                plucks.push_back({t, s, c->frets[4 - s], level * std::pow(10.0, 3 * (2 * u(rng) - 1) / 20.0)});
            }
            strumAt.push_back(at);
        }
        take.beats.push_back(b);
    }
    // When each pluck ends: the string's next pluck, or 100 ms before the
    // next strum when the player damps.
    auto endOf = [&](size_t idx) -> int64_t {
        const Pluck& p = plucks[idx];
        for (size_t j = idx + 1; j < plucks.size(); ++j)
            if (plucks[j].string == p.string) {
                if (!desc.damp) return plucks[j].at;
                // Finds the strum the next pluck belongs to. Strings trail their strum by at most
                // 58.5 ms, so searching from 100 ms before the pluck reaches that strum. At 48 kHz
                // a pluck at 78000 is searched from 73200, finds the strum at 76800 and ends the
                // old note at 72000. The search needs strumAt in ascending order, which holds
                // while the spread of strum offsets is shorter than a beat.
                int64_t next = *std::lower_bound(strumAt.begin(), strumAt.end(), plucks[j].at - rate / 10);
                // However close the next strum is, a note sounds for at least 50 ms.
                return std::max(p.at + rate / 20, next - rate / 10);
            }
        return n;
    };

    std::vector<float> play(static_cast<size_t>(n), 0.0f);
    // Null also when the soundfont is absent or does not load; the model then plays the take.
    Synth* synth = desc.timbre == Timbre::Model ? nullptr : SynthAt(rate);
    if (synth) {
        const int program = desc.timbre == Timbre::Nylon ? 24 : 25;
        std::vector<Ev> ev;
        int bend[16] = {0};
        for (int s = 1; s <= 4; ++s) {
            ev.push_back({0, s, -1, program});
            // Each string has its own channel, so it can be detuned alone and keeps its detuning
            // for the whole take. The full bend of 8192 is 200 cents, so 15 cents is about 614.
            bend[s] = static_cast<int>(8192.0 * (15 * (2 * u(rng) - 1)) / 200.0);  // +-15 cents
        }
        for (size_t i = 0; i < plucks.size(); ++i) {
            const Pluck& p = plucks[i];
            int key = OpenKey(p.string) + p.fret;
            // The lower limit also matters for meaning, since a velocity of 0 would be read as a
            // note-off.
            ev.push_back({p.at, p.string, key, std::clamp(static_cast<int>(95 * p.amp), 30, 127)});
            ev.push_back({endOf(i), p.string, key, 0});
        }
        play = RenderEvents(*synth, std::move(ev), n, bend);
    } else {
        cs::Renderer r(rate, static_cast<uint32_t>(rng()));
        for (size_t i = 0; i < plucks.size(); ++i) {
            const Pluck& p = plucks[i];
            // Here the detuning is drawn anew for each pluck, not once per string.
            double f = cs::FretFreq(p.string, p.fret) * std::pow(2.0, 15 * (2 * u(rng) - 1) / 1200.0);
            double rel = static_cast<double>(endOf(i) - p.at) / rate;
            r.Pluck(play, p.at, f, 0.15 * p.amp, 1.2 * (0.8 + 0.4 * u(rng)), rel);
        }
    }
    // The playing at about -24 dBFS RMS, +-3 dB from take to take.
    double level = Rms(play);
    const double target = 0.063 * std::pow(10.0, 3 * (2 * u(rng) - 1) / 20.0);
    if (level > 0)
        for (float& x : play) x = static_cast<float>(x * target / level);
    // A silent take has no level of its own, so backing and noise are set against the nominal
    // 0.063.
    const double ref = level > 0 ? target : 0.063;

    take.pcm = play;
    if (desc.backingDb > -100) {
        take.backing = RenderBacking(rate, chart, beatSec, lead, n, rng);
        double bl = Rms(take.backing);
        // With a reference of 0.063, a backing at -12 dB is brought to an RMS of about 0.0158.
        double g = bl > 0 ? ref * std::pow(10.0, desc.backingDb / 20.0) / bl : 0;
        // The backing kept in the take is scaled but not delayed, so the analyser's reference runs
        // 10 ms ahead of what the microphone hears.
        for (float& x : take.backing) x = static_cast<float>(x * g);
        // The room: the speaker 10 ms away and one reflection 25 ms later.
        const int64_t d1 = rate / 100, d2 = d1 + rate / 40;
        for (int64_t i = 0; i < n; ++i) {
            float v = 0;
            if (i >= d1) v += take.backing[static_cast<size_t>(i - d1)];
            if (i >= d2) v += 0.35f * take.backing[static_cast<size_t>(i - d2)];
            take.pcm[static_cast<size_t>(i)] += v;
        }
    }
    std::normal_distribution<double> g(0, 1);
    // The generator has unit deviation, so this factor is the noise's RMS. It is added to the
    // microphone signal only, and the reference stays free of it.
    const double noise = ref * std::pow(10.0, desc.noiseDb / 20.0);
    for (float& x : take.pcm) x = static_cast<float>(x + noise * g(rng));
    return take;
}

std::vector<Group> MeasuredSet(int rate, bool heldOut, int takesPerGroup) {
    struct Kind {
        const char* name;
        TakeRecipe desc;
    };
    auto make = [](int hold, bool damp, double noiseDb, double backingDb, bool silent, double offMin, double offMax,
                   double skip = 0) {
        TakeRecipe s;
        s.holdBeats = hold;
        s.damp = damp;
        s.noiseDb = noiseDb;
        s.backingDb = backingDb;
        s.silent = silent;
        s.offsetMinMs = offMin;
        s.offsetMaxMs = offMax;
        s.skipShare = skip;
        return s;
    };
    // A backing of -200 dB falls under RenderTake's limit of -100, so no backing is rendered; the
    // recipe's other fields keep their defaults.
    const Kind kinds[] = {
        {"single strums (damped)", make(1, true, -55, -200, false, 0, 0)},
        {"ringing, same chord again", make(4, false, -55, -200, false, 0, 0)},
        {"ringing, chord changes", make(1, false, -55, -200, false, 0, 0)},
        {"early and late in the window", make(2, false, -55, -200, false, -60, 250)},
        {"noise -30 dB", make(2, false, -30, -200, false, 0, 0)},
        {"backing -12 dB", make(2, false, -55, -12, false, 0, 0)},
        {"backing -6 dB", make(2, false, -55, -6, false, 0, 0)},
        {"silent, backing -12 dB", make(2, false, -55, -12, true, 0, 0)},
        {"silent, backing -6 dB", make(2, false, -55, -6, true, 0, 0)},
        {"beats left out, ringing, backing -12 dB", make(4, false, -55, -12, false, 0, 0, 0.3)},
    };
    std::vector<Timbre> timbres{Timbre::Model};
    if (SampledTimbresAvailable()) timbres.insert(timbres.end(), {Timbre::Nylon, Timbre::Steel});
    std::vector<Group> out;
    // Seeds by group and take: a smaller set is the start of a larger one.
    uint32_t base = heldOut ? 900001u : 100001u;
    for (const auto& k : kinds)
        for (Timbre t : timbres) {
            // Groups lie 1000 seeds apart, so up to 1000 takes per group share none. The step is
            // taken per timbre as well: the second kind with the model starts at 104001 when three
            // timbres are present, but at 102001 with the model alone.
            Group g;
            g.name = std::string(k.name) + " / " + TimbreName(t);
            base += 1000;
            for (int i = 0; i < takesPerGroup; ++i) {
                TakeRecipe s = k.desc;
                s.timbre = t;
                s.seed = base + static_cast<uint32_t>(i);
                g.takes.push_back(RenderTake(rate, s));
            }
            out.push_back(std::move(g));
        }
    return out;
}

}  // namespace zimbrel::playedset

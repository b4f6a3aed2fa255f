/*
 * Renders clips of a strummed four-string instrument with backing and noise, and works out the
 * pitches the app's own tables give for the same chord. RenderClip drives the rendering: the strum
 * goes into one buffer, everything else into a second, and the backing is scaled from the measured
 * strum before the two are added. All random draws come from the Renderer's single generator, so
 * adding, removing or reordering a draw changes all that follows for the same seed. The sound uses
 * exact equal temperament, while the targets keep the app's rounded single-precision values; the
 * two must stay separate.
 */
#include "tools/chordsynth/ChordSynth.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace zimbrel::chordsynth {
namespace {

constexpr double kPi = std::numbers::pi;

// Semitones of a chord name's root above C and its quality.
void ChordTones(std::string_view name, std::vector<int>& semis) {
    static const int roots[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    // An empty result tells the caller that the name doesn't start with a letter from A to G.
    semis.clear();
    if (name.empty() || name[0] < 'A' || name[0] > 'G') return;
    int root = roots[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') ++root, ++i;
    else if (i < name.size() && name[i] == 'b') --root, ++i;
    // Minor is seen only right behind the root and its accidental, while the 7 may stand anywhere
    // in the name.
    bool minor = i < name.size() && name[i] == 'm';
    bool seventh = name.find('7') != std::string_view::npos;
    // The tones are not folded into one octave: "Bb" gives 10, 14, 17 and "G7" gives 7, 11, 14,
    // 17.
    semis = {root, root + (minor ? 3 : 4), root + 7};
    if (seventh) semis.push_back(root + 10);
}

// Takes semitones from middle C, not a MIDI note number: 0 gives 261.63 Hz, 9 gives 440 and -12
// gives 130.81.
double Midi(double semisAboveC4) { return 261.6255653 * std::pow(2.0, semisAboveC4 / 12.0); }

}  // namespace

// Frets are listed from string 4 down to string 1, so string s is at index 4 - s. C is {0, 0, 0,
// 3}: the third fret on string 1, 523.25 Hz. The table lives until the program ends, so pointers
// into it stay valid.
const std::vector<Chord>& Chords() {
    static const std::vector<Chord> chords = {
        {"C", {0, 0, 0, 3}},  {"G", {0, 2, 3, 2}},  {"Am", {2, 0, 0, 0}}, {"F", {2, 0, 1, 0}},
        {"D", {2, 2, 2, 0}},  {"Em", {0, 4, 3, 2}}, {"G7", {0, 2, 1, 2}}, {"A7", {0, 1, 0, 0}},
        {"Dm", {2, 2, 1, 0}}, {"E7", {1, 2, 0, 2}}, {"A", {2, 1, 0, 0}},  {"C7", {0, 0, 0, 1}},
        {"Bb", {3, 2, 1, 1}}, {"E", {4, 4, 4, 2}},
    };
    return chords;
}

// Matches the exact spelling only; null when the chord is not in the table.
const Chord* FindChord(std::string_view name) {
    for (const auto& c : Chords())
        if (c.name == name) return &c;
    return nullptr;
}

// String 4 is tuned above string 3, so string numbers don't follow pitch. Another number gives 0,
// which Pluck ignores.
double OpenFreq(int string) {
    switch (string) {
        case 1: return 440.0;
        case 2: return 329.6275569;
        case 3: return 261.6255653;
        case 4: return 391.9954360;
        default: return 0.0;
    }
}

double FretFreq(int string, int fret) { return OpenFreq(string) * std::pow(2.0, fret / 12.0); }

Renderer::Renderer(int sampleRate, uint32_t seed) : rate_(sampleRate), rng_(seed) {}

// Adds one decaying string to what buf already holds, built from up to 24 partials. A start
// outside the buffer or a frequency of 0 returns before any random draw. A negative releaseAtSec
// means the string is not damped.
void Renderer::Pluck(std::vector<float>& buf, int64_t at, double freq, double amp, double decaySec,
                     double releaseAtSec) {
    if (at < 0 || at >= static_cast<int64_t>(buf.size()) || freq <= 0) return;
    std::uniform_real_distribution<double> u(0, 1);
    const double pos = 0.12 + 0.12 * u(rng_);   // pluck position along the string
    // Stiffness stretches the upper partials: with B at 1e-4 the tenth one is about 0.5 percent
    // sharp.
    const double B = 4e-5 + 6e-5 * u(rng_);     // inharmonicity
    const double fs = rate_;
    // At most four seconds, and not past the end of the buffer; all writes below rely on this
    // bound.
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(buf.size()) - at, static_cast<int64_t>(fs * 4));
    // 66 samples at 44100 Hz. The minimum of 2 keeps the division by attack valid at very low
    // rates.
    const int64_t attack = std::max<int64_t>(2, static_cast<int64_t>(0.0015 * fs));
    // Without a release this is n, which the sample loop doesn't reach.
    const int64_t release = releaseAtSec >= 0 ? static_cast<int64_t>(releaseAtSec * fs) : n;
    const double relDecay = std::exp(-1.0 / (0.03 * fs));
    for (int h = 1; h <= 24; ++h) {
        double fh = h * freq * std::sqrt(1 + B * h * h);
        // Stays below half the sample rate, where partials would fold back as false tones. The
        // frequency rises with h, so the rest can be dropped too.
        if (fh > 0.45 * fs) break;
        // The last divisor makes the first partial exactly amp, wherever the string is plucked. A
        // partial with a node near that point comes out weak.
        double a = amp * std::fabs(std::sin(kPi * h * pos)) / std::pow(h, 1.1) / std::sin(kPi * pos);
        // Higher partials fade sooner: the fifth has its time constant divided by 2.4.
        double tau = decaySec / (1 + 0.35 * (h - 1));
        double d = std::exp(-1.0 / (tau * fs));
        double ph = 2 * kPi * u(rng_);
        // The point (x, y) is turned by a fixed angle for each sample, which gives the sine
        // without calling std::sin in the inner loop.
        double c = std::cos(2 * kPi * fh / fs), s = std::sin(2 * kPi * fh / fs);
        double x = std::cos(ph), y = std::sin(ph);
        double env = a;
        for (int64_t i = 0; i < n; ++i) {
            double g = i < attack ? 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / attack) : 1.0;
            buf[static_cast<size_t>(at + i)] += static_cast<float>(env * g * y);
            // Held apart because the new y still needs the old x.
            double nx = x * c - y * s;
            y = x * s + y * c;
            x = nx;
            env *= i >= release ? d * relDecay : d;
            // Once the partial is this faint its remaining samples are skipped.
            if (env < 1e-5) break;
        }
    }
    // The pick's click: a short burst of noise.
    std::normal_distribution<double> g(0, 1);
    const int64_t click = std::min<int64_t>(n, static_cast<int64_t>(0.004 * fs));
    double prev = 0;
    for (int64_t i = 0; i < click; ++i) {
        double w = g(rng_);
        // The difference from the previous sample takes out the low end and leaves a bright click.
        double hp = w - prev;
        prev = w;
        buf[static_cast<size_t>(at + i)] += static_cast<float>(0.06 * amp * hp * (1.0 - static_cast<double>(i) / click));
    }
}

// Plucks the strings one after another, each with its own detuning, level and decay, and returns
// the sample where the strum begins. A negative fret marks a string that is not played: it draws
// no random numbers but still takes its gap in time.
int64_t Renderer::Strum(std::vector<float>& buf, int64_t at, const Chord& chord, const StrumOptions& o) {
    std::uniform_real_distribution<double> u(0, 1);
    // Physical order of a down strum: G (4), C (3), E (2), A (1).
    int order[4] = {4, 3, 2, 1};
    if (!o.down) std::reverse(order, order + 4);
    // Uneven gaps between strings that add up to the spread.
    double gaps[3], sum = 0;
    // Each gap is between 0.6 and 1.4, and dividing by the sum later makes them add up to the
    // spread. Draws of 0.6, 1.0 and 1.4 with a spread of 30 ms give 6, 10 and 14 ms.
    for (double& gp : gaps) sum += (gp = 0.6 + 0.8 * u(rng_));
    double t = 0;
    int64_t first = at;
    for (int k = 0; k < 4; ++k) {
        int s = order[k];
        int fret = chord.frets[4 - s];
        if (fret >= 0) {
            double cents = o.detuneCents * (2 * u(rng_) - 1);
            double f = FretFreq(s, fret) * std::pow(2.0, cents / 1200.0);
            // Up to 3 dB either way for each string, and an up strum is 1.5 dB softer, a factor of
            // about 0.84.
            double amp = o.level * std::pow(10.0, (3 * (2 * u(rng_) - 1) - (o.down ? 0 : 1.5)) / 20.0);
            int64_t start = at + static_cast<int64_t>(t * rate_ / 1000.0);
            if (k == 0) first = start;
            // The option counts from the start of the strum but Pluck from its own string, so the
            // offset is taken off. The floor of 0 matters: a late string would otherwise get a
            // negative time, which means no damping.
            double rel = o.releaseAtSec >= 0 ? std::max(0.0, o.releaseAtSec - t / 1000.0) : -1;
            Pluck(buf, start, f, amp, o.decaySec * (0.8 + 0.4 * u(rng_)), rel);
        }
        if (k < 3) t += o.spreadMs * gaps[k] / sum;
    }
    return first;
}

// Builds bass, drums and pad in a buffer of its own, so the mix can be measured and scaled before
// it is added to buf. from must not be negative; to is cut to the buffer's length.
void Renderer::Backing(std::vector<float>& buf, int64_t from, int64_t to, const Chord& chord, double level, double bpm) {
    to = std::min<int64_t>(to, static_cast<int64_t>(buf.size()));
    if (to <= from) return;
    std::vector<int> semis;
    ChordTones(chord.name, semis);
    if (semis.empty()) return;
    const double fs = rate_;
    std::vector<float> b(static_cast<size_t>(to - from), 0.0f);
    // Bass: the root two octaves below middle C, re-struck every beat.
    const int64_t beat = static_cast<int64_t>(60.0 / bpm * fs);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> g(0, 1);
    for (int64_t t0 = 0; t0 < static_cast<int64_t>(b.size()); t0 += beat) {
        double fb = Midi(semis[0] - 24);
        double ph = 0;
        for (int64_t i = t0; i < std::min<int64_t>(t0 + beat, static_cast<int64_t>(b.size())); ++i) {
            double tt = static_cast<double>(i - t0) / fs;
            // The 5 ms rise starts each note from zero, so restarting the phase on the beat makes
            // no click.
            double env = std::exp(-tt / 0.6) * std::min(1.0, tt / 0.005);
            ph += 2 * kPi * fb / fs;
            b[static_cast<size_t>(i)] += static_cast<float>(0.5 * env * (std::sin(ph) + 0.3 * std::sin(2 * ph)));
        }
        // Kick on every beat, snare on the off beats.
        bool snare = (t0 / beat) % 2 == 1;
        for (int64_t i = t0; i < std::min<int64_t>(t0 + beat / 2, static_cast<int64_t>(b.size())); ++i) {
            double tt = static_cast<double>(i - t0) / fs;
            // The frequency term drops from 110 towards 50, which gives the thump of a drum.
            double v = 0.6 * std::exp(-tt / 0.08) * std::sin(2 * kPi * (50 + 60 * std::exp(-tt / 0.02)) * tt);
            if (snare) v += 0.25 * std::exp(-tt / 0.05) * g(rng_);
            b[static_cast<size_t>(i)] += static_cast<float>(v);
        }
    }
    // Pad: the chord tones in the octave below middle C, three partials each.
    for (int s : semis) {
        double f = Midi(s - 12);
        double ph = 2 * kPi * u(rng_);
        for (size_t i = 0; i < b.size(); ++i) {
            double tt = static_cast<double>(i) / fs;
            double env = std::min(1.0, tt / 0.05);
            double p = ph + 2 * kPi * f * tt;
            b[i] += static_cast<float>(0.12 * env * (std::sin(p) + 0.35 * std::sin(2 * p) + 0.15 * std::sin(3 * p)));
        }
    }
    double r = 0;
    for (float v : b) r += static_cast<double>(v) * v;
    r = std::sqrt(r / static_cast<double>(b.size()));
    // Brings the whole mix to an RMS of level, whatever its voices add up to: a measured 0.4 with
    // a level of 0.1 scales by 0.25. Silence stays silent instead of dividing by zero.
    double scale = r > 0 ? level / r : 0;
    for (size_t i = 0; i < b.size(); ++i) buf[static_cast<size_t>(from) + i] += static_cast<float>(b[i] * scale);
}

void Renderer::Noise(std::vector<float>& buf, double rms) {
    // With a mean of 0 the standard deviation is the RMS, so rms goes in directly; it must be
    // above 0.
    std::normal_distribution<double> g(0, rms);
    for (auto& v : buf) v += static_cast<float>(g(rng_));
}

double Rms(const std::vector<float>& buf, int64_t from, int64_t to) {
    // A negative end, or one past the buffer, means up to the end. from is not checked and must
    // not be negative.
    if (to < 0 || to > static_cast<int64_t>(buf.size())) to = static_cast<int64_t>(buf.size());
    if (to <= from) return 0;
    double s = 0;
    for (int64_t i = from; i < to; ++i) s += static_cast<double>(buf[static_cast<size_t>(i)]) * buf[static_cast<size_t>(i)];
    return std::sqrt(s / static_cast<double>(to - from));
}

// Writes 16-bit mono PCM. Numbers go out byte by byte, lowest first, so the file is the same on a
// machine of any byte order.
bool WriteWav(const std::string& path, const std::vector<float>& pcm, int rate) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t v) { unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; std::fwrite(b, 1, 4, f); };
    auto u16 = [&](uint16_t v) { unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)}; std::fwrite(b, 1, 2, f); };
    const uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
    // The size counts what follows its own field: 4 bytes of WAVE, 24 of format chunk and 8 of
    // data header make 36, plus the samples.
    std::fwrite("RIFF", 1, 4, f); u32(36 + data); std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16); u16(1); u16(1); u32(static_cast<uint32_t>(rate)); u32(static_cast<uint32_t>(rate) * 2); u16(2); u16(16);
    std::fwrite("data", 1, 4, f); u32(data);
    for (float v : pcm) {
        // Without the clamp a loud mix would wrap round: 1.2 would become 39320, which reads as
        // -26216 in 16 bits.
        float c = std::clamp(v, -1.0f, 1.0f);
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    bool ok = std::ferror(f) == 0;
    // fclose comes first in the condition so that the file is closed even after a write error.
    // Closing flushes the last bytes and can fail itself, so both results count.
    return std::fclose(f) == 0 && ok;
}

namespace {
// The app's tables: open strings 1..4 and the single-precision semitone ratio.
const float kUk[4] = {440.0f, 329.6f, 261.6f, 392.0f};
// Given by its bits, so no decimal rounding can shift the value.
float Quotiety() { return std::bit_cast<float>(0x3F879C7Cu); }
// string must be from 1 to 4. The open strings are the rounded ones, 329.6 where OpenFreq has
// 329.6275569.
float AppFreq(int fret, int string) { return kUk[string - 1] * std::pow(Quotiety(), static_cast<float>(fret)); }

// Appends root, third and fifth, all moved into the octave from middle C; a 7 in the name adds
// nothing. "Bb" goes from 11, 15, 18 to 10, 14, 17 and then to 10, 2, 5.
void AppChordTones(std::string_view name, std::vector<float>& out) {
    int root = 0, third = 0, fifth = 0;
    if (!name.empty()) {
        const int e = 1;
        int v;
        switch (name[0]) {
            case 'A': v = 10; break;
            case 'B': v = 12; break;
            case 'E': v = 5; break;
            case 'F': v = 6; break;
            case 'G': v = 8; break;
            case 'C': v = 1 < e ? 13 : 1; break;
            case 'D': v = 3 < e ? 15 : 3; break;
            default: v = 12;
        }
        root = v - e; third = root + 4; fifth = root + 7;
        if (name.size() > 1 && name[1] == '#') ++root, ++third, ++fifth;
        if (name.size() > 1 && name[1] == 'b') --root, --third, --fifth;
        // The second position covers names with an accidental, such as "Bbm".
        if ((name.size() > 1 && name[1] == 'm') || (name.size() > 2 && name[2] == 'm')) --third;
        // One step down is enough, as no tone can be above 19 here.
        for (int* o : {&root, &third, &fifth})
            if (*o >= 12) *o -= 12;
    }
    for (int o : {root, third, fifth}) out.push_back(261.6f * std::pow(Quotiety(), static_cast<float>(o)));
}

// Counts the chord tones that the notes cover. tones is a copy, because a tone is set to 0 once
// claimed and can't be counted again. For C the notes 523, 329, 261, 392 give 3: half of 523
// claims the root, so 261 finds it taken.
int AppCount(const std::vector<float>& notes, std::vector<float> tones) {
    int count = 0;
    for (float f : notes) {
        for (auto& t : tones) {
            if (t != 0 && std::fabs(f - t) < 3.0f) { t = 0; ++count; break; }
            // Accepts a note one or two octaves above the tone. The search then goes on to the
            // next tone, whereas a direct match ends it.
            if (t != 0 && f > t && (std::fabs(f * 0.5f - t) < 3.0f || std::fabs(f * 0.25f - t) < 3.0f)) { t = 0; ++count; }
        }
    }
    return count;
}
}  // namespace

// The notes run from string 1 to string 4 without the unplayed ones, cut to whole hertz: 523, 329,
// 261, 392 for C.
AppTargets TargetsFor(const Chord& chord) {
    AppTargets t;
    for (int s = 1; s <= 4; ++s) {
        int fret = chord.frets[4 - s];
        if (fret >= 0) t.notes.push_back(std::trunc(AppFreq(fret, s)));
    }
    AppChordTones(chord.name, t.tones);
    t.count = AppCount(t.notes, t.tones);
    return t;
}

AppTargets NoteTargets(int string, int fret) {
    AppTargets t;
    t.notes.push_back(std::trunc(AppFreq(fret, string)));
    // The note is its own and only tone, so the count is 1 without a search.
    t.tones = t.notes;
    t.count = 1;
    return t;
}

// Renders 0.6 s of lead-in, the listening window and 0.4 s of tail. A played chord not in the
// table gives a clip without a strum, and an unknown expected chord one without backing.
Clip RenderClip(int rate, const ClipSpec& request) {
    Clip clip;
    clip.rate = rate;
    Renderer r(rate, request.seed);
    const Chord* exp = FindChord(request.expected);
    const Chord* play = FindChord(request.played);
    const size_t len = static_cast<size_t>(rate * (0.6 + request.windowSec + 0.4));
    // Kept apart until the end, so the strum's level can be measured without the other sounds.
    std::vector<float> strum(len, 0.0f), rest(len, 0.0f);
    std::uniform_real_distribution<double> u(0, 1);
    // Up to 30 ms before or after the 0.6 s mark.
    const int64_t strumAt = static_cast<int64_t>((0.6 + 0.03 * (2 * u(r.Rng()) - 1)) * rate);
    StrumOptions o;
    o.down = request.down;
    o.detuneCents = request.detuneCents;
    o.spreadMs = 15 + 30 * u(r.Rng());
    o.level = 0.1 + 0.08 * u(r.Rng());
    if (play) clip.strumOnset = r.Strum(strum, strumAt, *play, o);
    if (request.previousChord) {
        const auto& all = Chords();
        // The modulo keeps the index in range should the product round up to the size. The draw
        // can also hit the chord that is played next.
        const Chord& prev = all[static_cast<size_t>(u(r.Rng()) * static_cast<double>(all.size())) % all.size()];
        StrumOptions po = o;
        po.down = !o.down;
        // Damped by the fretting hand 100 ms before the strum, or ringing
        // until the strum restarts each string.
        po.releaseAtSec = static_cast<double>(strumAt) / rate - 0.05 - (request.previousRings ? 0.0 : 0.1);
        // The earlier strum starts at 0.05 s, which is why its release time has 0.05 taken off.
        // With the main strum at 0.6 s it is 0.55 when ringing and 0.45 when damped.
        r.Strum(rest, static_cast<int64_t>(0.05 * rate), prev, po);
    }
    // Measured over the first half second of the strum; a clip without one falls back to 0.1, so
    // its backing is still heard.
    double level = Rms(strum, strumAt, strumAt + rate / 2);
    if (level <= 0) level = 0.1;
    // The backing follows the expected chord even when another one is played. backingDb is
    // relative to the strum: -20 makes it a tenth as loud.
    if (exp) r.Backing(rest, 0, static_cast<int64_t>(len), *exp, level * std::pow(10.0, request.backingDb / 20.0), 120);
    // noiseDb is relative to full scale, not to the strum: -60 gives an RMS of 0.001.
    r.Noise(rest, std::pow(10.0, request.noiseDb / 20.0));
    for (size_t i = 0; i < len; ++i) strum[i] += rest[i];
    clip.pcm = std::move(strum);
    // Fixed at 0.6 s whatever the strum's offset, so strumOnset may lie slightly before it.
    clip.windowOpen = static_cast<int64_t>(0.6 * rate);
    clip.windowSec = request.windowSec;
    return clip;
}

}  // namespace zimbrel::chordsynth

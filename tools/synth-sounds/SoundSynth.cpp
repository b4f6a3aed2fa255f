/*
 * Builds interface sounds from arithmetic alone and writes them out as WAV bytes or, through an
 * encoder the caller passes in, as MP3 files. Synthesise strips a language suffix from the name
 * and picks a branch by what is left; the branch sizes a Buf and adds tones, noise, drum bodies or
 * syllables to it, and a name without a branch goes to Voice, which draws its shape from a hash.
 * The finished buffer is then scaled to a fixed peak, so amplitudes inside a branch matter only
 * relative to each other. No clock or random source is read, so a name gives the same samples on
 * each run.
 */
#include "tools/synth-sounds/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/core/FileUtil.h"

namespace zimbrel::synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Names whose sounds come in English and Japanese variants as well.
const char* const kLocalised[] = {
    "ClickToWatchVideo", "combo10", "combo15", "combo20", "ConnectSuccessfully_zh", "down", "guide_follow",
    "guide_practice", "guide_preview", "level1_1", "level1_2", "level1_3", "level1_4", "level1_5", "level1_6",
    "level1_7", "level1_8", "level1question", "level2_1", "level2_2", "level6_0", "level6_1", "level6_2",
    "level6_3", "level6_4", "level6_5", "miss10", "scanChord_zh", "start", "strike_again", "strike_practice",
    "strike_read", "up"};

// Names with a single form, so SoundNames adds no suffixed copies of them.
const char* const kPlain[] = {"button1", "button2", "timer", "win", "gamewinperfert", "fail", "combofire",
                              "chordpass", "rightSound", "wrongSound", "recvgift", "strokeup", "strokedown",
                              "ca", "digu", "jungu", "a", "b", "c", "d", "e", "f", "g", "level1Bgm"};

// FNV-1a over the bytes, wrapping modulo 2^32. Reading them as unsigned char keeps bytes above 127
// from being sign-extended. Both the voice cues and the noise seeds hang on this value, so a
// change here alters those sounds.
uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// A linear congruential generator. The shift drops the low 8 bits, which repeat soonest with a
// power-of-two modulus; the remaining 24 bits map to [-1, 1): 0 gives -1 and 8388608 gives 0.
struct Noise {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return float(int32_t(state >> 8) - (1 << 23)) / float(1 << 23);
    }
};

// A mono buffer that its methods add into, so layers can overlap. Writes stop at the end of the
// buffer and a sound that is too long is cut there; start times must not be negative, because they
// are cast to size_t.
struct Buf {
    int rate;
    std::vector<float> s;
    Buf(int r, double seconds) : rate(r), s(size_t(seconds * r), 0.0f) {}
    // A tone from t0 of length len: sine plus a little second harmonic, with
    // a short attack and an exponential decay.
    void Tone(double t0, double len, double hz, double amp, double decay = 6.0, double harm = 0.2) {
        size_t a = size_t(t0 * rate), n = size_t(len * rate);
        for (size_t i = 0; i < n && a + i < s.size(); ++i) {
            double t = double(i) / rate;
            // The 4 ms ramp, about 88 samples at 22050 Hz, avoids a click at the start. Nothing
            // fades the end, so length and decay together must bring it down: 0.06 s at decay 60
            // ends near e^-3.6, about 0.03.
            double env = std::min(1.0, t / 0.004) * std::exp(-decay * t);
            double v = std::sin(2 * kPi * hz * t) + harm * std::sin(4 * kPi * hz * t);
            s[a + i] += float(amp * env * v);
        }
    }
    void Burst(double t0, double len, double amp, uint32_t seed, double decay = 30.0) {
        Noise nz{seed};
        size_t a = size_t(t0 * rate), n = size_t(len * rate);
        float lp = 0;
        for (size_t i = 0; i < n && a + i < s.size(); ++i) {
            double t = double(i) / rate;
            // One-pole low-pass that moves halfway to each new noise value and so dulls the hiss:
            // from 0, an input of 0.8 gives 0.4, and an input of 0 after it gives 0.2.
            lp += 0.5f * (nz.Next() - lp);
            s[a + i] += float(amp * std::exp(-decay * t)) * lp;
        }
    }
    // A pitch-swept drum body.
    void Thump(double hz0, double hz1, double len, double amp) {
        // The phase is summed sample by sample because the pitch moves; sin(2 * pi * hz * t) with
        // a changing hz would sweep at the wrong rate.
        double phase = 0;
        size_t n = std::min(s.size(), size_t(len * rate));
        for (size_t i = 0; i < n; ++i) {
            double t = double(i) / rate;
            // Falls from hz0 towards hz1: for 160 and 70 the pitch is 160 at the start and about
            // 103 after 0.04 s.
            double hz = hz1 + (hz0 - hz1) * std::exp(-t * 25);
            phase += 2 * kPi * hz / rate;
            s[i] += float(amp * std::exp(-t * 9) * std::sin(phase));
        }
    }
    // A voiced syllable: harmonics shaped by two formants, with vibrato.
    void Syllable(double t0, double len, double f0, double f1, double f2, double amp) {
        size_t a = size_t(t0 * rate), n = size_t(len * rate);
        double phase = 0;
        for (size_t i = 0; i < n && a + i < s.size(); ++i) {
            double t = double(i) / rate;
            // Half a sine wave, zero at both ends, so syllables that follow each other join
            // without clicks.
            double env = std::sin(kPi * std::min(1.0, t / len));
            double hz = f0 * (1 + 0.01 * std::sin(2 * kPi * 5.5 * t));
            phase += 2 * kPi * hz / rate;
            double v = 0;
            // Harmonics stop below rate / 2.5, which is under half the rate even with the 1%
            // vibrato, so none folds back as a false tone. At 16000 Hz the limit is 6400: an f0 of
            // 300 gets 21 harmonics, while 200 reaches the cap of 24.
            for (int k = 1; k * f0 < rate / 2.5 && k <= 24; ++k) {
                double fk = k * f0;
                // Each harmonic is weighted by its distance from the two formants: 1 at f1, about
                // 0.37 at 120 Hz away. The 0.05 / k floor keeps a little of the harmonics that lie
                // near neither.
                double g = std::exp(-std::pow((fk - f1) / 120, 2)) + 0.6 * std::exp(-std::pow((fk - f2) / 200, 2)) +
                           0.05 / k;
                v += g * std::sin(k * phase);
            }
            s[a + i] += float(amp * env * v * 0.25);
        }
    }
    // Scales the loudest sample to peak: a maximum of 1.6 with peak 0.8 halves everything. A
    // silent buffer is left alone, which avoids a division by zero.
    void Normalise(float peak = 0.8f) {
        float m = 0;
        for (float v : s) m = std::max(m, std::fabs(v));
        if (m > 0)
            for (float& v : s) v *= peak / m;
    }
};

// Equal temperament around A4: 12 gives 880 Hz, 3 about 523 Hz and -9 about 262 Hz.
double NoteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A voice-like cue: a few syllables whose pitch and vowels follow the name,
// lower for the English variant and higher for the Japanese one.
Buf Voice(const std::string& name, const std::string& base, int variant) {
    Buf b(16000, 0.5);
    // The hash is taken without the language suffix, so the variants of a cue share syllables and
    // vowels and differ in base pitch alone.
    uint32_t h = Hash(base);
    double f0 = (variant == 1 ? 150 : variant == 2 ? 240 : 200) + double(h % 40);
    static const double vowels[][2] = {{700, 1200}, {400, 2000}, {300, 800}, {500, 1700}, {350, 2300}};
    // Two to four syllables share 0.44 s. With three, each slot is about 0.147 s and sounds for
    // 0.132 s, which leaves a short gap; the last one ends before the buffer's 0.5 s.
    int syll = 2 + int(h % 3);
    double len = 0.44 / syll;
    for (int k = 0; k < syll; ++k) {
        const double* v = vowels[(h >> (k * 3)) % 5];
        // Bends the pitch by -12% to +12% in steps of 6%. The cast to int comes before the
        // subtraction, since an unsigned 0 - 2 would wrap.
        double bend = 1.0 + 0.06 * (int((h >> (k * 5)) % 5) - 2);
        b.Syllable(0.03 + k * len, len * 0.9, f0 * bend, v[0], v[1], 0.8);
    }
    (void)name;
    return b;
}

}  // namespace

std::vector<std::string> SoundNames() {
    std::vector<std::string> out(std::begin(kPlain), std::end(kPlain));
    for (const char* n : kLocalised) {
        out.emplace_back(n);
        out.emplace_back(std::string(n) + "_en");
        out.emplace_back(std::string(n) + "_jp");
    }
    // Sorting must come first: unique drops only neighbouring duplicates.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<float> Synthesise(const std::string& name, int& rate) {
    std::string base = name;
    int variant = 0;
    // The size test demands at least one character before the suffix. "start_jp" becomes "start"
    // with variant 2; a bare "_jp" keeps its whole name.
    if (base.size() > 3 && base.compare(base.size() - 3, 3, "_en") == 0) base.resize(base.size() - 3), variant = 1;
    else if (base.size() > 3 && base.compare(base.size() - 3, 3, "_jp") == 0) base.resize(base.size() - 3), variant = 2;
    // About one semitone down or up. Only arpeggios and "chordpass" use it; Voice takes the
    // variant itself.
    double shift = variant == 1 ? 0.94 : variant == 2 ? 1.06 : 1.0;
    // A placeholder, since Buf has no default constructor; the branch taken below replaces it.
    Buf b(22050, 0.3);
    // Notes start step seconds apart and ring for len, so they overlap when step is shorter. For
    // "start", three notes at 0, 0.09 and 0.18 s lie in a 0.52 s buffer.
    auto arpeggio = [&](std::initializer_list<int> notes, double step, double len) {
        b = Buf(22050, step * double(notes.size()) + len);
        int k = 0;
        for (int n : notes) b.Tone(step * k++, len, NoteHz(n) * shift, 0.5, 5.0);
    };
    if (base == "button1") {
        b = Buf(22050, 0.06);
        b.Tone(0, 0.06, 1400, 0.7, 60);
    } else if (base == "button2") {
        b = Buf(22050, 0.06);
        b.Tone(0, 0.06, 950, 0.7, 60);
    } else if (base == "timer") {
        b = Buf(22050, 0.12);
        b.Tone(0, 0.12, 1000, 0.7, 35, 0.5);
    } else if (base == "start") {
        arpeggio({3, 10, 15}, 0.09, 0.25);
    } else if (base == "win") {
        arpeggio({3, 7, 10, 15}, 0.1, 0.35);
    } else if (base == "gamewinperfert") {
        arpeggio({3, 7, 10, 15, 19, 22}, 0.08, 0.4);
    } else if (base == "fail") {
        arpeggio({3, -1, -6, -9}, 0.14, 0.3);
    } else if (base == "combo10") {
        arpeggio({7, 12}, 0.07, 0.2);
    } else if (base == "combo15") {
        arpeggio({7, 12, 16}, 0.07, 0.2);
    } else if (base == "combo20") {
        arpeggio({7, 12, 16, 19}, 0.06, 0.22);
    } else if (base == "combofire") {
        b = Buf(22050, 0.45);
        b.Burst(0, 0.45, 0.6, Hash(base), 6);
        b.Tone(0, 0.45, NoteHz(19), 0.4, 5);
    } else if (base == "miss10") {
        arpeggio({-5, -8}, 0.12, 0.25);
    } else if (base == "chordpass") {
        b = Buf(22050, 0.3);
        b.Tone(0, 0.3, NoteHz(15) * shift, 0.6, 10, 0.4);
    } else if (base == "rightSound") {
        arpeggio({10, 15}, 0.08, 0.2);
    } else if (base == "wrongSound") {
        arpeggio({-2, -7}, 0.1, 0.25);
    } else if (base == "recvgift") {
        arpeggio({15, 19, 22, 27, 31}, 0.05, 0.25);
    } else if (base == "strokeup" || base == "up") {
        // Steps of 15 ms blur the four notes into one strum, rising here and falling in the next
        // branch.
        arpeggio({-12, -7, -3, 0}, 0.015, 0.3);
    } else if (base == "strokedown" || base == "down") {
        arpeggio({0, -3, -7, -12}, 0.015, 0.3);
    } else if (base == "beat1") {
        // The pattern's beat click: a short wooden knock.
        b = Buf(22050, 0.08);
        b.Burst(0, 0.03, 0.5, Hash(base), 60);
        b.Tone(0, 0.08, 1800, 0.6, 45);
    } else if (base == "beat2") {
        // The practice click on every stroke: a dry, bright rim tick.
        b = Buf(22050, 0.06);
        b.Burst(0, 0.02, 0.45, Hash(base), 70);
        b.Tone(0, 0.06, 2200, 0.55, 55);
    } else if (base == "weak") {
        // The sing-along metronome's click: a light, high tick.
        b = Buf(22050, 0.05);
        b.Burst(0, 0.015, 0.35, Hash(base), 80);
        b.Tone(0, 0.05, 2600, 0.45, 70);
    } else if (base == "ca") {
        b = Buf(22050, 0.15);
        b.Burst(0, 0.15, 0.9, Hash(base), 35);
    } else if (base == "digu") {
        b = Buf(22050, 0.3);
        b.Thump(160, 70, 0.3, 0.9);
    } else if (base == "jungu") {
        b = Buf(22050, 0.25);
        b.Thump(260, 150, 0.25, 0.8);
        b.Burst(0, 0.05, 0.2, Hash(base), 60);
    } else if (base.size() == 1 && base[0] >= 'a' && base[0] <= 'g') {
        // Semitones from A4 for the letters, in index order. The range test above keeps the index
        // within 0 to 6, and the -12 below lowers all by an octave, so "a" is sung at 220 Hz.
        static const int fromA[] = {0, 2, -9, -7, -5, -4, -2};  // a b c d e f g
        b = Buf(16000, 0.4);
        b.Syllable(0.02, 0.36, NoteHz(fromA[base[0] - 'a'] - 12), 600, 1400, 0.8);
    } else if (base == "level1Bgm") {
        // One bar of I-V over a soft pulse; loops without a click.
        b = Buf(22050, 1.0);
        // beat / 2 gives 0, 0, 1, 1: two beats of C-E-G, then two of G-B-D. Four beats of 0.25 s
        // fill the one-second buffer exactly.
        const int chords[2][3] = {{-9, -5, -2}, {-2, 2, 5}};
        for (int beat = 0; beat < 4; ++beat)
            for (int n : chords[beat / 2]) b.Tone(beat * 0.25, 0.25, NoteHz(n), 0.25, 8);
    } else {
        b = Voice(name, base, variant);
    }
    b.Normalise(base == "level1Bgm" ? 0.5f : 0.8f);
    rate = b.rate;
    return b.s;
}

std::string EncodeWav(const std::vector<float>& samples, int rate) {
    std::string out;
    // Bytes are pushed lowest first, as WAV requires, whatever the host's byte order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(char(v & 0xFF));
        out.push_back(char(v >> 8));
    };
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    out += "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
    // data header, plus the samples. 1000 samples give 2000 data bytes and 2036 here.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (float v : samples) {
        // Clamped before scaling, or a sample above 1 would wrap to a loud negative value. 0.8
        // becomes 26214, and -1 becomes -32767.
        long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        u16(uint16_t(int16_t(q)));
    }
    return out;
}

// "beat1", "beat2" and "weak" are listed here alone; SoundNames does not return them, so WriteAll
// does not write them.
std::vector<std::string> EffectNames() {
    return {"beat1", "up", "down", "weak", "strokedown", "strokeup", "beat2"};
}

// Stops at the first effect that fails and leaves those already written in place. The error code
// keeps create_directories from throwing; its result is not read.
bool WriteEffects(const std::string& folder, const Mp3Writer& writeMp3) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const std::string& n : EffectNames()) {
        int rate = 0;
        auto s = Synthesise(n, rate);
        std::filesystem::path p = std::filesystem::path(folder) / (n + ".mp3");
        if (!writeMp3(p.string(), s, rate)) {
            std::fprintf(stderr, "synth-sounds: cannot write %s\n", p.c_str());
            return false;
        }
    }
    return true;
}

bool WriteAll(const std::string& folder) {
    for (const std::string& n : SoundNames()) {
        int rate = 0;
        auto s = Synthesise(n, rate);
        std::filesystem::path p = std::filesystem::path(folder) / (n + ".wav");
        if (!WriteFileAtomic(p, EncodeWav(s, rate))) {
            std::fprintf(stderr, "synth-sounds: cannot write %s\n", p.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace zimbrel::synth

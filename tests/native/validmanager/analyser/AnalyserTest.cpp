#include "core/analyser/Analyser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/analyser/StrumDetector.h"
#include "tools/chordsynth/ChordSynth.h"

namespace vm::analyser {
namespace {

namespace cs = zimbrel::chordsynth;
constexpr int kRate = 8000, kFrame = 2048;

Targets For(const char* chord, int index) {
    auto a = cs::TargetsFor(*cs::FindChord(chord));
    Targets t;
    t.index = index;
    t.notes = a.notes;
    t.chordTones = a.tones;
    t.count = a.count;
    return t;
}

cs::Clip ClipOf(const char* expected, const char* played, uint32_t seed = 3, bool down = true,
              double backingDb = -12) {
    cs::ClipSpec s;
    s.expected = expected;
    s.played = played;
    s.seed = seed;
    s.down = down;
    s.noiseDb = -55;
    s.backingDb = backingDb;
    return cs::RenderClip(kRate, s);
}

struct Stream {
    explicit Stream(const char* config = "") : a(kRate, kFrame, Config::Parse(config, 1)) {}
    Analyser a;
    std::vector<Verdict> out;
    void Feed(const std::vector<float>& pcm, size_t from, size_t to) {
        to = std::min(to, pcm.size());
        if (to > from) a.Process(pcm.data() + from, to - from, out);
    }
    size_t Count(bool pass) const {
        return static_cast<size_t>(std::count_if(out.begin(), out.end(), [&](const Verdict& v) { return v.pass == pass && !v.tuner; }));
    }
};

// Plays a clip through one window opened at the clip's window time and
// closed after its length.
std::vector<Verdict> Judge(const cs::Clip& clip, const Targets& t, const char* config = "") {
    Stream r(config);
    size_t open = static_cast<size_t>(clip.windowOpen);
    r.Feed(clip.pcm, 0, open);
    r.a.SetTargets(t);
    r.a.OpenWindow(0, clip.windowSec, r.out);
    size_t close = open + static_cast<size_t>(clip.windowSec * kRate);
    r.Feed(clip.pcm, open, close);
    r.a.CloseWindow(r.out);
    r.Feed(clip.pcm, close, clip.pcm.size());
    return r.out;
}

TEST(AnalyserConfigTest, ParsesKeysOverTheTypeDefaults) {
    struct Case {
        const char* text;
        int type;
        double tolerance, latency, share;
        size_t errors;
    } cases[] = {
        {"", 1, 50, 0, 1.0, 0},
        {"", 0, 30, 0, 1.0, 0},
        {"latency_ms = 40; note_share=0.75 # comment", 1, 50, 40, 0.75, 0},
        {"tolerance_cents: 20\nlatency_ms=-10", 2, 20, -10, 1.0, 0},
        {"bogus=1, note_share=7, latency_ms=abc, hop", 1, 50, 0, 1.0, 4},
        {"held_db=-1; held_attack_ratio=2; wrong_min_freq=200", 1, 50, 0, 1.0, 0},
        {"held_db=-2; held_attack_ratio=0.5", 1, 50, 0, 1.0, 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        Config cfg = Config::Parse(c.text, c.type, &errors);
        EXPECT_DOUBLE_EQ(cfg.Tolerance(), c.tolerance) << c.text;
        EXPECT_DOUBLE_EQ(cfg.latencyMs, c.latency) << c.text;
        EXPECT_DOUBLE_EQ(cfg.noteShare, c.share) << c.text;
        EXPECT_EQ(errors.size(), c.errors) << c.text;
    }
}

TEST(AnalyserTest, RightChordsPassAndWrongOnesMissWithTheirFrequencies) {
    // The backing plays the expected chord at -12 dB. Where the expected
    // chord's own tone is all that tells it from the one played (G7 for G:
    // the F), the backing's F alone would make it; the app's output handed
    // over as a reference discounts it (the accuracy test's silent groups),
    // so those run here with the backing far down.
    struct Case {
        const char* expected;
        const char* played;
        bool pass;
        double backingDb = -12;
    } cases[] = {
        {"C", "C", true},   {"G7", "G7", true}, {"Dm", "Dm", true}, {"E7", "E7", true},
        {"C", "Am", false}, {"G", "G7", false}, {"G7", "G", false, -40}, {"F", "Dm", false},
        {"Em", "G", false}, {"D", "E7", false}, {"A", "A7", false},     {"A7", "A", false, -40},
        {"C7", "C", false, -40}, {"E", "E7", false},  {"A", "A", true},  {"Bb", "Bb", true},
    };
    // Twelve takes of each (seed, strum direction): a right chord passes in
    // at least eleven, a wrong one in at most two (the closest pairs, told
    // apart by one string's tone, still pass now and then).
    for (const auto& c : cases) {
        int passed = 0;
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            auto out = Judge(ClipOf(c.expected, c.played, seed, seed % 2 == 1, c.backingDb), For(c.expected, 9));
            ASSERT_EQ(out.size(), 1u) << c.expected << "/" << c.played;
            EXPECT_EQ(out[0].index, 9);
            passed += out[0].pass;
            if (!out[0].pass) {
                EXPECT_EQ(out[0].error, 3);
            }
        }
        if (c.pass) {
            EXPECT_GE(passed, 11) << c.expected << "/" << c.played;
        } else {
            EXPECT_LE(passed, 2) << c.expected << "/" << c.played;
        }
    }
    // C expected, Am played: the A (440 Hz) is heard as wrong.
    auto out = Judge(ClipOf("C", "Am"), For("C", 1));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(std::any_of(out[0].errFreq.begin(), out[0].errFreq.end(), [](float f) { return std::fabs(f - 440) < 8; }));
}

// A tone under the strum below the lowest string (220 Hz: the backing's
// bass, the body's hum) is no wrong tone; looked for from 0 Hz up, it is.
TEST(AnalyserTest, SoundBelowTheLowestStringIsNoWrongTone) {
    int passed = 0, passedFromZero = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        auto clip = ClipOf("C", "C", seed, seed % 2 == 1, -120);
        for (int64_t i = clip.strumOnset; i < static_cast<int64_t>(clip.pcm.size()); ++i) {
            const double t = static_cast<double>(i - clip.strumOnset) / kRate;
            clip.pcm[static_cast<size_t>(i)] += static_cast<float>(0.3 * std::sin(2 * M_PI * 220.0 * t));
        }
        passed += Judge(clip, For("C", 2))[0].pass;
        passedFromZero += Judge(clip, For("C", 2), "wrong_min_freq=0")[0].pass;
    }
    EXPECT_GE(passed, 5);
    EXPECT_LE(passedFromZero, 1);
}

TEST(AnalyserTest, PassComesSoonAfterTheOnset) {
    auto clip = ClipOf("Am", "Am");
    auto out = Judge(clip, For("Am", 2));
    ASSERT_EQ(out.size(), 1u);
    ASSERT_TRUE(out[0].pass);
    EXPECT_GT(out[0].score, 0);
    EXPECT_LT(out[0].position - clip.strumOnset, kRate / 5);
}

TEST(AnalyserTest, ALateCallOpensItsWindowWhereTheBeatBegan) {
    // The app's frame came 150 ms after the beat (and the strum) began. With
    // how late it is as a negative offset the window stays on the beat; from
    // the call's own position (offset 0) the strum is too early for it.
    auto clip = ClipOf("C", "C");
    const double late = 0.15;
    ASSERT_LT(clip.strumOnset + kRate * 80 / 1000, clip.windowOpen + static_cast<int64_t>(late * kRate));
    for (double offset : {-late, 0.0}) {
        SCOPED_TRACE(offset);
        Stream r;
        size_t call = static_cast<size_t>(clip.windowOpen + static_cast<int64_t>(late * kRate));
        r.Feed(clip.pcm, 0, call);
        r.a.SetTargets(For("C", 7));
        r.a.OpenWindow(offset, clip.windowSec, r.out);
        // The app's close timer runs from its beat as well.
        size_t close = static_cast<size_t>(clip.windowOpen + static_cast<int64_t>(clip.windowSec * kRate));
        if (offset == 0.0) close = call + static_cast<size_t>(clip.windowSec * kRate);
        r.Feed(clip.pcm, call, close);
        r.a.CloseWindow(r.out);
        r.Feed(clip.pcm, close, clip.pcm.size());
        ASSERT_EQ(r.out.size(), 1u);
        EXPECT_EQ(r.out[0].pass, offset < 0);
        EXPECT_EQ(r.out[0].index, 7);
    }
}

TEST(AnalyserTest, SilenceAndBackingAloneMissWhenTheAppClosesTheWindow) {
    cs::ClipSpec s;
    s.expected = "C";
    s.played = "";
    s.backingDb = -120;
    auto silence = cs::RenderClip(kRate, s);
    auto out = Judge(silence, For("C", 4));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].pass);
    EXPECT_EQ(out[0].error, 3);
    EXPECT_TRUE(out[0].errFreq.empty());
    EXPECT_GE(out[0].position, silence.windowOpen + static_cast<int64_t>(silence.windowSec * kRate) - 1);
    // The backing track plays the expected chord, at the level of a strum.
    s.backingDb = 0;
    std::vector<float> backing(static_cast<size_t>(kRate * 2), 0.0f);
    cs::Renderer r(kRate, 5);
    r.Backing(backing, 0, static_cast<int64_t>(backing.size()), *cs::FindChord("C"), 0.1, 120);
    cs::Clip clip;
    clip.pcm = backing;
    clip.windowOpen = kRate / 2;
    clip.windowSec = 1.0;
    out = Judge(clip, For("C", 4));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].pass);
}

TEST(AnalyserTest, OneVerdictPerTimedWindowAndTargetsBindWhicheverCallComesFirst) {
    auto clip = ClipOf("G", "G");
    for (bool targetsFirst : {true, false}) {
        Stream r;
        size_t open = static_cast<size_t>(clip.windowOpen);
        r.Feed(clip.pcm, 0, open);
        if (targetsFirst) r.a.SetTargets(For("G", 3));
        r.a.OpenWindow(0, 0.8, r.out);
        if (!targetsFirst) r.a.SetTargets(For("G", 3));
        r.Feed(clip.pcm, open, clip.pcm.size());
        // A second strum in the same window gives nothing more.
        cs::Renderer again(kRate, 9);
        std::vector<float> more(kRate / 2, 0.0f);
        again.Strum(more, 10, *cs::FindChord("G"), {});
        r.Feed(more, 0, more.size());
        r.a.CloseWindow(r.out);
        ASSERT_EQ(r.out.size(), 1u);
        EXPECT_TRUE(r.out[0].pass);
        EXPECT_EQ(r.out[0].index, 3);
    }
}

TEST(AnalyserTest, NextBeatsTargetsWaitForItsWindowAndAnUnclosedWindowEndsFirst) {
    Stream r;
    std::vector<float> silence(kRate / 4, 0.0f);
    r.a.SetTargets(For("C", 1));
    r.a.OpenWindow(0, 0.2, r.out);
    r.a.SetTargets(For("G", 2));  // another index while window 1 is open: for the next window
    r.Feed(silence, 0, silence.size());
    r.a.OpenWindow(0, 0.2, r.out);  // window 1 was never closed: it ends here
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.out[0].index, 1);
    EXPECT_EQ(r.out[0].error, 3);
    r.Feed(silence, 0, silence.size());
    r.a.CloseWindow(r.out);
    ASSERT_EQ(r.out.size(), 2u);
    EXPECT_EQ(r.out[1].index, 2);
}

TEST(AnalyserTest, WindowTheAppNeverClosesEndsOnItsOwnTimer) {
    Stream r;
    std::vector<float> silence(static_cast<size_t>(kRate * 2), 0.0f);
    r.a.SetTargets(For("C", 5));
    r.a.OpenWindow(0, 0.5, r.out);
    r.Feed(silence, 0, static_cast<size_t>(kRate * 1.4));  // length 0.5 s + 1 s slack not reached
    EXPECT_TRUE(r.out.empty());
    r.Feed(silence, static_cast<size_t>(kRate * 1.4), silence.size());
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.out[0].error, 3);
    EXPECT_EQ(r.out[0].index, 5);
}

TEST(AnalyserTest, ZeroLengthWindowReportsEveryHopUntilItPasses) {
    // The course: open with zeros, then n frequencies as notes and chord tones, count 1.
    auto t = cs::NoteTargets(1, 0);
    Targets targets{0, t.notes, t.tones, 1};
    std::vector<float> pcm(static_cast<size_t>(kRate * 1.5), 0.0f);
    cs::Renderer synth(kRate, 2);
    synth.Pluck(pcm, kRate / 2, 440.0, 0.4, 1.0);
    Stream r;
    r.a.OpenWindow(0, 0, r.out);
    r.a.SetTargets(targets);
    r.Feed(pcm, 0, pcm.size());
    ASSERT_GT(r.out.size(), 20u);
    auto pass = std::find_if(r.out.begin(), r.out.end(), [](const Verdict& v) { return v.pass; });
    ASSERT_NE(pass, r.out.end());
    EXPECT_EQ(pass + 1, r.out.end());  // nothing after the pass
    size_t hops = static_cast<size_t>(pass - r.out.begin());
    EXPECT_GE(hops, static_cast<size_t>(kRate / 2 / r.a.Hop()));  // one per hop before it
    EXPECT_TRUE(std::all_of(r.out.begin(), pass, [](const Verdict& v) { return !v.pass && v.error == 0 && v.index == 0; }));
    EXPECT_TRUE(std::any_of(r.out.begin(), pass, [](const Verdict& v) { return v.maxVal > 0.1f && std::fabs(v.freq - 440) < 5; }));
}

TEST(AnalyserTest, TunerGivesAVerdictPerHopWithTheHeardFrequency) {
    std::vector<float> pcm(kRate, 0.0f);
    cs::Renderer synth(kRate, 4);
    synth.Pluck(pcm, 0, 392.0 * std::pow(2.0, 30 / 1200.0), 0.4, 1.5);  // 30 cents sharp
    Stream r;
    r.a.SetTuning(392.0f);
    r.Feed(pcm, 0, pcm.size());
    ASSERT_EQ(r.out.size(), pcm.size() / static_cast<size_t>(r.a.Hop()));
    const auto& late = r.out.back();
    EXPECT_TRUE(late.tuner);
    EXPECT_NEAR(1200 * std::log2(late.freq / 392.0), 30.0, 2.0);
    EXPECT_FALSE(late.pass);
    r.out.clear();
    r.a.SetTuning(392.0f * static_cast<float>(std::pow(2.0, 30 / 1200.0)));
    r.Feed(pcm, 0, static_cast<size_t>(r.a.Hop()));
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_TRUE(r.out[0].pass);
}

TEST(AnalyserTest, ClippingIsAVolumeProblem) {
    auto clip = ClipOf("C", "Am");
    for (auto& v : clip.pcm) v = std::clamp(v * 8.0f, -1.0f, 1.0f);
    auto out = Judge(clip, For("C", 6));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].pass);
    EXPECT_EQ(out[0].error, 2);
}

TEST(AnalyserTest, EachPauseIsReleasedOnlyByItsOwnResume) {
    // Steps of the app's pause (P) and the play mode's (M): + hold, - release.
    // The window (0.1 s, own timer 1 s after) ends only while neither holds.
    struct Case {
        const char* steps;
        bool ends;
    } cases[] = {
        {"P+", false}, {"M+", false}, {"P+P-", true}, {"M+M-", true},
        {"P+M+P-", false}, {"P+M+M-", false}, {"M+P+M-", false}, {"P+M+P-M-", true},
    };
    std::vector<float> silence(static_cast<size_t>(kRate * 3), 0.0f);
    for (const auto& c : cases) {
        Stream r;
        r.a.SetTargets(For("C", 1));
        r.a.OpenWindow(0, 0.1, r.out);
        for (const char* p = c.steps; p[0] && p[1]; p += 2) {
            bool hold = p[1] == '+';
            if (p[0] == 'P') r.a.SetPaused(hold);
            else r.a.SetModePaused(hold);
        }
        r.Feed(silence, 0, silence.size());
        EXPECT_EQ(r.out.size(), c.ends ? 1u : 0u) << c.steps;
    }
}

// Strings the app's output plays at the same pitch. The microphone hears
// the listed tones (Hz, amplitude); the reference holds the backing's.
struct Tone {
    float freq;
    float amp;
};

void Render(Spectrum& s, const std::vector<Tone>& tones) {
    std::vector<float> x(kFrame, 0.0f);
    for (const auto& t : tones)
        for (int i = 0; i < kFrame; ++i)
            x[static_cast<size_t>(i)] += t.amp * static_cast<float>(std::sin(2 * 3.14159265358979 * t.freq * i / kRate));
    s.Analyse(x.data(), kFrame);
}

TEST(AnalyserJudgeTest, AStringTheBackingHidesCountsOnlyInAThreeNoteChord) {
    // The strings' notes as the chord targets give them.
    // A: A4 E4 C#4 (A4 again), three distinct notes; A7: A4 E4 C#4 G4.
    const auto a = cs::TargetsFor(*cs::FindChord("A")).notes, a7 = cs::TargetsFor(*cs::FindChord("A7")).notes;
    const float an = a[0], e = a[1], cs4 = a[2], g = a7[3];
    struct Case {
        const char* name;
        const char* chord;
        std::vector<Tone> mic, app;
        const char* config;
        bool reference;
        bool pass;
    } cases[] = {
        // The C# the backing plays is as loud at the microphone as in it.
        {"one string hidden", "A", {{an, 0.2f}, {e, 0.2f}, {cs4, 0.05f}}, {{cs4, 0.05f}}, "", true, true},
        {"the same, hiding off", "A", {{an, 0.2f}, {e, 0.2f}, {cs4, 0.05f}}, {{cs4, 0.05f}}, "own_excused=0", true, false},
        {"without a reference, the string missing", "A", {{an, 0.2f}, {e, 0.2f}}, {}, "", false, false},
        {"two strings hidden", "A", {{an, 0.2f}, {e, 0.05f}, {cs4, 0.05f}}, {{e, 0.05f}, {cs4, 0.05f}}, "", true, false},
        // A7 strummed as A: its G only in the backing.
        {"the seventh of a four-note chord", "A7", {{an, 0.2f}, {e, 0.2f}, {cs4, 0.2f}, {g, 0.05f}}, {{g, 0.05f}}, "", true, false},
        // A strummed as Am: its C beside the C# the backing plays (too soft
        // to be a wrong tone by itself).
        {"the semitone beside it sounds", "A", {{an, 0.2f}, {261.6f, 0.035f}, {e, 0.2f}, {cs4, 0.04f}}, {{cs4, 0.05f}}, "", true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Spectrum mic(kRate, kFrame), app(kRate, kFrame);
        Render(mic, k.mic);
        Render(app, k.app);
        const Config cfg = Config::Parse(k.config, 1);
        // At a coupling of 1: a partial is the app's unless own_db louder than its copy.
        const float gain = k.reference ? static_cast<float>(std::pow(10.0, cfg.ownDb / 20.0)) : 0.0f;
        Judgement j = analyser::Judge(mic, For(k.chord, 1), cfg, nullptr, nullptr, 0, k.reference ? &app : nullptr, gain);
        EXPECT_EQ(j.pass, k.pass) << "notes " << j.notesHeard << "/" << j.notesNeeded << " wrong " << j.wrong.size();
    }
}

TEST(StrumDetectorTest, FindsEachStrumOnceWithItsDirection) {
    std::vector<float> pcm(static_cast<size_t>(kRate * 2), 0.0f);
    cs::Renderer r(kRate, 11);
    cs::StrumOptions down, up;
    down.spreadMs = up.spreadMs = 40;
    up.down = false;
    int64_t t1 = r.Strum(pcm, kRate / 4, *cs::FindChord("C"), down);
    int64_t t2 = r.Strum(pcm, kRate, *cs::FindChord("C"), up);
    StrumDetector d(kRate);
    std::vector<Strum> out;
    d.Process(pcm.data(), pcm.size(), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_LT(std::llabs(out[0].onset - t1), kRate / 40);
    EXPECT_LT(std::llabs(out[1].onset - t2), kRate / 40);
    EXPECT_EQ(out[0].direction, 1);
    EXPECT_EQ(out[1].direction, -1);
}

}  // namespace
}  // namespace vm::analyser

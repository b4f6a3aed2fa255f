// The analyser against the synthetic test set: share of right chords passed,
// share of wrong chords passed (close pairs reported on their own), onset-to-
// verdict times, cost as x-realtime on one core; single notes: median pitch
// error in cents against aubio's yinfft on the same clips, and the speed of both.
#include <aubio/aubio.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <map>
#include <string>
#include <vector>

#include "core/analyser/Analyser.h"
#include "core/analyser/StrumDetector.h"
#include "tools/chordsynth/ChordSynth.h"
#include "tools/playedset/PlayedRun.h"
#include "validmanager/validmanager.h"
#include "tools/playedset/PlayedSet.h"

namespace cs = zimbrel::chordsynth;
namespace va = vm::analyser;

namespace {

// One frame is 2048 / 8000 = 0.256 s of sound, so no pitch estimate on a full frame can come
// earlier than that into a clip.
constexpr int kRate = 8000, kFrame = 2048;

struct Result {
    bool passed = false;
    // Stays -1 unless a verdict passed.
    double latencyMs = -1;
};

va::Targets ToTargets(const cs::AppTargets& a, int index) {
    va::Targets t;
    t.index = index;
    t.notes = a.notes;
    t.chordTones = a.tones;
    t.count = a.count;
    return t;
}

// Plays one clip through a new analyser, so nothing carries over from the clip before. The sound
// ahead of the window goes in first, then come the targets, the window and the targets again, in
// the order the play modes use.
Result Run(const cs::Clip& clip, const va::Targets& t, const va::Config& cfg) {
    va::Analyser an(kRate, kFrame, cfg);
    std::vector<va::Verdict> out;
    an.Process(clip.pcm.data(), static_cast<size_t>(clip.windowOpen), out);
    an.SetTargets(t);
    an.OpenWindow(0, clip.windowSec, out);
    an.SetTargets(t);
    size_t closeAt = static_cast<size_t>(clip.windowOpen + static_cast<int64_t>(clip.windowSec * kRate));
    // A window that would run past the clip ends with it, so Process is not given samples beyond
    // the buffer.
    closeAt = std::min(closeAt, clip.pcm.size());
    an.Process(clip.pcm.data() + clip.windowOpen, closeAt - static_cast<size_t>(clip.windowOpen), out);
    // Closing takes the list as well and may add verdicts, so the list is read only after this
    // call.
    an.CloseWindow(out);
    Result r;
    for (const auto& v : out)
        if (v.pass) {
            r.passed = true;
            // Counted in samples of the stream: a strum at 8000 with its verdict at 10000 gives
            // 250 ms. If several verdicts pass, the last one sets the figure.
            r.latencyMs = 1000.0 * static_cast<double>(v.position - clip.strumOnset) / kRate;
        }
    return r;
}

// Each list of clips has a list of expected chord names beside it that must keep the same order
// and length, because Share pairs them by index.
struct Set {
    std::vector<cs::Clip> right, wrong, close, backingOnly, ringRight, ringWrong;
    std::vector<std::string> rightExp, wrongExp, closeExp, backingExp, ringRightExp, ringWrongExp;
    double seconds = 0;
};

// Rendered once, on the first call, and kept. BM_ChordSet calls it ahead of its timed loop, so
// rendering does not count towards the speed.
const Set& TestSet() {
    static Set set = [] {
        Set s;
        // Goes up by one for each clip rendered, so the clips differ from each other but come out
        // the same on each run.
        uint32_t seed = 1000;
        const auto& chords = cs::Chords();
        for (const auto& e : chords) {
            for (int v = 0; v < 40; ++v) {
                cs::ClipSpec clip;
                clip.expected = clip.played = e.name;
                // Stroke direction and previous chord repeat after four clips and the noise level
                // after five, so the 20 combinations occur twice each in the 40 clips. The noise
                // runs from -50 to -34 dB in steps of 4.
                clip.down = v % 2 == 0;
                clip.previousChord = v % 4 >= 2;
                clip.noiseDb = -50 + (v % 5) * 4;
                clip.seed = ++seed;
                s.right.push_back(cs::RenderClip(kRate, clip));
                s.rightExp.push_back(e.name);
            }
            for (const auto& p : chords) {
                if (p.name == e.name) continue;
                // Three variants per wrong chord: down, up, down, with noise at -50, -45 and -40
                // dB, and a previous chord only in the last.
                for (int v = 0; v < 3; ++v) {
                    cs::ClipSpec clip;
                    clip.expected = e.name;
                    clip.played = p.name;
                    clip.down = v % 2 == 0;
                    clip.previousChord = v == 2;
                    clip.noiseDb = -50 + v * 5;
                    clip.seed = ++seed;
                    s.wrong.push_back(cs::RenderClip(kRate, clip));
                    s.wrongExp.push_back(e.name);
                }
            }
            // The chord before is not damped and rings into the strum.
            for (int v = 0; v < 10; ++v) {
                cs::ClipSpec clip;
                clip.expected = e.name;
                // The first five clips play the expected chord, the others step through the table.
                // With ten chords, v = 5 to 9 gives indices 8, 5, 2, 9 and 6.
                clip.played = v < 5 ? e.name : chords[static_cast<size_t>(v * 7 + 3) % chords.size()].name;
                // The stepping can land on the expected chord; such a clip would be a right one
                // among the wrong, so it is left out.
                if (clip.played == e.name && v >= 5) continue;
                clip.previousChord = clip.previousRings = true;
                clip.down = v % 2 == 0;
                clip.seed = ++seed;
                (v < 5 ? s.ringRight : s.ringWrong).push_back(cs::RenderClip(kRate, clip));
                (v < 5 ? s.ringRightExp : s.ringWrongExp).push_back(e.name);
            }
            cs::ClipSpec none;
            none.expected = e.name;
            none.played = "";
            // These four clips differ in their seed only.
            for (int v = 0; v < 4; ++v) {
                none.seed = ++seed;
                s.backingOnly.push_back(cs::RenderClip(kRate, none));
                s.backingExp.push_back(e.name);
            }
        }
        // Chords that are easily confused, listed in both directions because the expected chord
        // decides which targets are set. Eight pairs of 25 clips make 200.
        const char* pairs[][2] = {{"C", "Am"}, {"Am", "C"}, {"G", "G7"}, {"G7", "G"}, {"F", "Dm"},
                                  {"Dm", "F"}, {"Em", "G"}, {"G", "Em"}};
        for (auto& pr : pairs)
            for (int v = 0; v < 25; ++v) {
                cs::ClipSpec clip;
                clip.expected = pr[0];
                clip.played = pr[1];
                clip.down = v % 2 == 0;
                clip.previousChord = v % 3 == 0;
                clip.noiseDb = -50 + (v % 5) * 4;
                clip.seed = ++seed;
                s.close.push_back(cs::RenderClip(kRate, clip));
                s.closeExp.push_back(pr[0]);
            }
        // Adds up the sound of all six lists, the figure the x-realtime counter starts from.
        for (auto* v : {&s.right, &s.wrong, &s.close, &s.backingOnly, &s.ringRight, &s.ringWrong})
            for (auto& c : *v) s.seconds += static_cast<double>(c.pcm.size()) / kRate;
        return s;
    }();
    return set;
}

// The percentage of clips that passed, whatever they played: high is good for the right chords,
// low for the wrong ones and for backing alone. The names in exp must be in the chord table, as
// the lookup is dereferenced unchecked.
double Share(const std::vector<cs::Clip>& clips, const std::vector<std::string>& exp, const va::Config& cfg,
             std::vector<double>* lat, std::map<std::string, int>* fails = nullptr) {
    int pass = 0;
    for (size_t i = 0; i < clips.size(); ++i) {
        auto r = Run(clips[i], ToTargets(cs::TargetsFor(*cs::FindChord(exp[i])), static_cast<int>(i)), cfg);
        if (r.passed) {
            ++pass;
            if (lat) lat->push_back(r.latencyMs);
        } else if (fails) {
            (*fails)[exp[i]]++;
        }
    }
    return clips.empty() ? 0 : 100.0 * pass / static_cast<double>(clips.size());
}

void BM_ChordSet(benchmark::State& state) {
    const Set& s = TestSet();
    const char* text = std::getenv("ANALYSER_BENCH_CONFIG");
    va::Config cfg = va::Config::Parse(text ? text : "", 1);
    for (auto _ : state) {
        std::vector<double> lat;
        std::map<std::string, int> fails;
        auto t0 = std::chrono::steady_clock::now();
        // Only this set feeds the latency figures and the list of missed chords; the other calls
        // pass null for them.
        double right = Share(s.right, s.rightExp, cfg, &lat, &fails);
        double wrong = Share(s.wrong, s.wrongExp, cfg, nullptr);
        double close = Share(s.close, s.closeExp, cfg, nullptr);
        double backing = Share(s.backingOnly, s.backingExp, cfg, nullptr);
        double ringRight = Share(s.ringRight, s.ringRightExp, cfg, nullptr);
        double ringWrong = Share(s.ringWrong, s.ringWrongExp, cfg, nullptr);
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["ringing_right_passed_pct"] = ringRight;
        state.counters["ringing_wrong_passed_pct"] = ringWrong;
        // The median and the worst value below are read by position, so the list has to be sorted
        // first.
        std::sort(lat.begin(), lat.end());
        state.counters["right_passed_pct"] = right;
        state.counters["wrong_passed_pct"] = wrong;
        state.counters["close_pairs_passed_pct"] = close;
        state.counters["backing_only_passed_pct"] = backing;
        // With an even count this is the upper of the two middle values; -1 says that no right
        // chord passed.
        state.counters["median_onset_to_verdict_ms"] = lat.empty() ? -1 : lat[lat.size() / 2];
        state.counters["worst_onset_to_verdict_ms"] = lat.empty() ? -1 : lat.back();
        state.counters["x_realtime"] = s.seconds / secs;
        state.counters["clips"] = static_cast<double>(s.right.size() + s.wrong.size() + s.close.size() + s.backingOnly.size() +
                                                 s.ringRight.size() + s.ringWrong.size());
        for (auto& [k, n] : fails) std::printf("  right %s missed %d\n", k.c_str(), n);
    }
}
// One pass over the set is enough, as the same clips and settings give the same verdicts again.
BENCHMARK(BM_ChordSet)->Iterations(1)->Unit(benchmark::kMillisecond);

// The measured set of whole bars (tools/playedset), played through the
// analyser core as the play modes call it: at each beat the targets, the
// window (half a beat, at least 0.36 s), the targets again; the app closes
// the window after its length. Calls apply at the stream positions they are
// made at, as the engine applies them.
namespace ps = zimbrel::playedset;

void PlayedSetReport(benchmark::State& state, bool heldOut, bool withReference = true) {
    // One slot for the tuning part and one for the held-out part, kept between benchmarks, so the
    // held-out runs with and without the reference use the very same takes.
    static std::vector<ps::Group> sets[2];
    auto& groups = sets[heldOut ? 1 : 0];
    // Renders on first use, before the timed loop starts.
    if (groups.empty()) groups = ps::MeasuredSet(kRate, heldOut, 3);
    // ANALYSER_BENCH_CONFIG: a configuration text to try instead of the defaults.
    const char* text = std::getenv("ANALYSER_BENCH_CONFIG");
    va::Config cfg = va::Config::Parse(text ? text : "", 1);
    ps::Tally all;
    std::vector<std::pair<std::string, ps::Tally>> byGroup;
    for (auto _ : state) {
        // Cleared on each pass, so that repeated iterations do not add the same beats up twice.
        all = ps::Tally{};
        byGroup.clear();
        for (const auto& g : groups) {
            ps::Tally t;
            for (const auto& take : g.takes) ps::RunTake(take, kRate, kFrame, cfg, withReference, t);
            byGroup.emplace_back(g.name, t);
        }
    }
    std::printf("%-44s %8s %8s %8s %8s %8s %8s\n",
                heldOut ? (withReference ? "held-out part" : "held-out part, no reference") : "tuning part", "right%", "wrong%",
                "silent%", "med ms", "p90 ms", "x-rt");
    for (auto& [name, t] : byGroup) {
        std::printf("%-44s %8.1f %8.1f %8.1f %8.0f %8.0f %8.0f\n", name.c_str(), ps::Pct(t.rightPassed, t.right),
                    ps::Pct(t.wrongPassed, t.wrong), ps::Pct(t.silentPassed, t.silent), ps::Quantile(t.latencyMs, 0.5),
                    ps::Quantile(t.latencyMs, 0.9), t.busy > 0 ? t.seconds / t.busy : 0);
        // The overall tally is built here, after the timing, from the groups as they are printed.
        all.Add(t);
    }
    if (!ps::SampledTimbresAvailable()) std::printf("  (no General MIDI soundfont: sampled timbres left out)\n");
    state.counters["right_passed_pct"] = ps::Pct(all.rightPassed, all.right);
    state.counters["wrong_passed_pct"] = ps::Pct(all.wrongPassed, all.wrong);
    state.counters["silent_backing_passed_pct"] = ps::Pct(all.silentPassed, all.silent);
    state.counters["median_onset_to_pass_ms"] = ps::Quantile(all.latencyMs, 0.5);
    state.counters["p90_onset_to_pass_ms"] = ps::Quantile(all.latencyMs, 0.9);
    // Seconds of sound per second spent in the analyser: 300 s handled in 2 s gives 150. No busy
    // time gives 0 instead of a division by zero.
    state.counters["x_realtime"] = all.busy > 0 ? all.seconds / all.busy : 0;
    state.counters["beats"] = all.right + all.wrong + all.silent;
}

void BM_PlayedSetTuning(benchmark::State& state) { PlayedSetReport(state, false); }
void BM_PlayedSetHeldOut(benchmark::State& state) { PlayedSetReport(state, true); }
BENCHMARK(BM_PlayedSetTuning)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayedSetHeldOut)->Iterations(1)->Unit(benchmark::kMillisecond);
// The same without the app's output as a reference (a caller that hands none over).
void BM_PlayedSetHeldOutNoReference(benchmark::State& state) { PlayedSetReport(state, true, false); }
BENCHMARK(BM_PlayedSetHeldOutNoReference)->Iterations(1)->Unit(benchmark::kMillisecond);

// End to end: takes of the held-out part through the library's C entry
// points, heard from a WAV file at real-time pace through the capture hub,
// with the app's calls made from a 60 Hz main loop at the beats' times and
// each verdict taken on that loop (as the facade posts it). Onset-to-pass is
// measured from the moment the onset's sample was delivered to the moment
// the main loop has the pass. One take per timbre of three kinds, about 30 s.
std::mutex g_e2eMutex;
std::vector<ResultInfo> g_e2eQueue;
void E2eHandler(ResultInfo r) {
    std::lock_guard l(g_e2eMutex);
    // The queued copy outlives this call, so it drops the pointer and its size; the main loop
    // needs only the index and the pass flag.
    r.errFreq = nullptr;
    r.errFreqSize = 0;
    g_e2eQueue.push_back(r);
}

void BM_EndToEnd(benchmark::State& state) {
    std::vector<ps::Take> takes;
    for (ps::Timbre tb : {ps::Timbre::Model, ps::Timbre::Nylon, ps::Timbre::Steel}) {
        // Without a soundfont only the modelled timbre is played.
        if (tb != ps::Timbre::Model && !ps::SampledTimbresAvailable()) continue;
        ps::TakeRecipe s;
        s.timbre = tb;
        s.holdBeats = 2;
        s.seed = 777001u + static_cast<uint32_t>(tb);
        takes.push_back(ps::RenderTake(kRate, s));
    }
    std::vector<double> lat;
    int right = 0, passed = 0;
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/zimbrel-e2e-XXXXXX";
    if (!mkdtemp(dir)) return;
    for (auto _ : state) {
        for (const auto& take : takes) {
            std::string path = std::string(dir) + "/take.wav";
            cs::WriteWav(path, take.pcm, kRate);
            // Set before the start call, so that the capture settings are in place when the
            // library starts.
            setenv("VALIDMANAGER_CAPTURE", ("file:" + path).c_str(), 1);
            setenv("VALIDMANAGER_CAPTURE_PACE", "realtime", 1);
            int32_t rate = kRate, frame = kFrame, type = 1, tag = 0;
            {
                std::lock_guard l(g_e2eMutex);
                // Drops verdicts left from the take before; their beat numbers would otherwise be
                // credited to this one.
                g_e2eQueue.clear();
            }
            // Taken right before the start and treated as the moment sample 0 is delivered; the
            // times below all count from here.
            const auto t0 = std::chrono::steady_clock::now();
            startValidateManager(&rate, &frame, &type, "");
            addValidateHandler(&E2eHandler, &tag);
            // Turns a stream position into a wall-clock time: sample 12000 is 12000 * 1000000 /
            // 8000 microseconds, 1.5 s after the start.
            auto at = [&](int64_t sample) { return t0 + std::chrono::microseconds(sample * 1000000 / kRate); };
            // One entry per beat, in ms from the start; -1 means no pass so far.
            std::vector<double> passAt(take.beats.size(), -1);
            size_t next = 0;
            std::vector<std::pair<std::chrono::steady_clock::time_point, size_t>> closes;
            const auto end = at(static_cast<int64_t>(take.pcm.size()));
            while (std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::microseconds(16667));
                // Read once per turn, so opening, closing and the verdicts of a turn share one
                // time. A pass is seen up to a turn late, about 17 ms, and that wait is part of
                // the measured figure.
                const auto now = std::chrono::steady_clock::now();
                // A loop rather than a single test, so a turn that woke up late still opens all
                // the beats that are due.
                while (next < take.beats.size() && at(take.beats[next].open) <= now) {
                    const auto& b = take.beats[next];
                    auto t = cs::TargetsFor(*cs::FindChord(b.expected));
                    float off = 0, len = static_cast<float>(b.windowSec);
                    SetFreqValidInfo(static_cast<int32_t>(next), t.notes.data(), static_cast<int32_t>(t.notes.size()),
                                     t.tones.data(), static_cast<int32_t>(t.tones.size()), t.count, &tag);
                    setInValidating(1, &off, &len, &tag);
                    // The closing time counts from the beat's own start and not from now, so a
                    // late turn does not push it back.
                    closes.emplace_back(at(b.open + static_cast<int64_t>(b.windowSec * kRate)), next);
                    ++next;
                }
                for (auto it = closes.begin(); it != closes.end();)
                    if (it->first <= now) {
                        float z = 0;
                        setInValidating(0, &z, &z, &tag);
                        it = closes.erase(it);
                    } else {
                        ++it;
                    }
                std::vector<ResultInfo> got;
                {
                    std::lock_guard l(g_e2eMutex);
                    // Swapping empties the queue in one short step, so the handler is not kept
                    // waiting while the verdicts are gone through.
                    got.swap(g_e2eQueue);
                }
                // The index is the beat number handed over with the targets. It is range-checked
                // before use, and only the first pass of a beat is kept.
                for (const auto& r : got)
                    if (r.validFlag && r.index >= 0 && static_cast<size_t>(r.index) < passAt.size() && passAt[static_cast<size_t>(r.index)] < 0)
                        passAt[static_cast<size_t>(r.index)] = std::chrono::duration<double, std::milli>(now - t0).count();
            }
            // Ends the library's run before the next take rewrites the WAV file under the same
            // name.
            stopValidateManager();
            for (size_t i = 0; i < take.beats.size(); ++i) {
                const auto& b = take.beats[i];
                // Only beats where the expected chord was played count here; a pass on another
                // beat is not reported.
                if (b.played != b.expected) continue;
                ++right;
                if (passAt[i] < 0) continue;
                ++passed;
                // An onset at sample 4000 lies at 500 ms, so a pass seen at 820 ms counts as 320
                // ms.
                lat.push_back(passAt[i] - 1000.0 * static_cast<double>(b.onset) / kRate);
            }
        }
    }
    // Put back, so that later use of the library in this process does not look for the deleted
    // file.
    unsetenv("VALIDMANAGER_CAPTURE");
    unsetenv("VALIDMANAGER_CAPTURE_PACE");
    std::filesystem::remove_all(dir);
    state.counters["right_passed_pct"] = ps::Pct(passed, right);
    state.counters["median_onset_to_pass_ms"] = ps::Quantile(lat, 0.5);
    state.counters["p90_onset_to_pass_ms"] = ps::Quantile(lat, 0.9);
    state.counters["beats"] = right;
}
BENCHMARK(BM_EndToEnd)->Iterations(1)->Unit(benchmark::kMillisecond);

// Single notes: every string at frets 0..5, detuned, with noise.
struct NoteClip {
    std::vector<float> pcm;
    // The true pitch in Hz with the detuning included, which the estimates are measured against.
    double freq;
};

// The same notes at another rate (the same seeds).
std::vector<NoteClip> NotesAt(int rate) {
    // Four strings, six frets and four noise levels make 96 clips of one second each.
    std::vector<NoteClip> v;
    uint32_t seed = 77;
    for (int s = 1; s <= 4; ++s)
        for (int f = 0; f <= 5; ++f)
            for (int k = 0; k < 4; ++k) {
                cs::Renderer r(rate, ++seed);
                std::uniform_real_distribution<double> u(-15, 15);
                // The detuning is up to 15 cents either way; 1200 cents are an octave, so 15 cents
                // multiply the frequency by about 1.0087. It is drawn before the pluck and the
                // noise, whose length in samples depends on the rate.
                double freq = cs::FretFreq(s, f) * std::pow(2.0, u(r.Rng()) / 1200.0);
                std::vector<float> pcm(static_cast<size_t>(rate), 0.0f);
                r.Pluck(pcm, 0, freq, 0.4, 1.2);
                // Decibels to amplitude: the levels run from -55 to -40 dB, and -40 dB is 0.01.
                r.Noise(pcm, std::pow(10.0, (-55 + 5 * k) / 20.0));
                v.push_back({std::move(pcm), freq});
            }
    return v;
}

const std::vector<NoteClip>& Notes() {
    // Kept for the whole process, so the analyser and the aubio runs at 8 kHz are measured on
    // identical samples.
    static std::vector<NoteClip> notes = [] {
        std::vector<NoteClip> v;
        uint32_t seed = 77;
        for (int s = 1; s <= 4; ++s)
            for (int f = 0; f <= 5; ++f)
                for (int k = 0; k < 4; ++k) {
                    cs::Renderer r(kRate, ++seed);
                    std::uniform_real_distribution<double> u(-15, 15);
                    double freq = cs::FretFreq(s, f) * std::pow(2.0, u(r.Rng()) / 1200.0);
                    std::vector<float> pcm(kRate, 0.0f);
                    r.Pluck(pcm, 0, freq, 0.4, 1.2);
                    r.Noise(pcm, std::pow(10.0, (-55 + 5 * k) / 20.0));
                    v.push_back({std::move(pcm), freq});
                }
        return v;
    }();
    return notes;
}

// An estimate of 0 or below, meaning no pitch, costs a full octave and so lands among the gross
// errors. As a scale, 441 against 440 Hz is about 3.9 cents.
double Cents(double a, double b) { return a > 0 && b > 0 ? std::fabs(1200.0 * std::log2(a / b)) : 1200.0; }

// Median over all frames, the share of gross errors (off by more than a
// semitone: octave and subharmonic picks) and the median of the others.
void Report(benchmark::State& state, std::vector<double> err) {
    // Needs at least one value, as the median is read without a check. For errors of 2, 4, 6, 150
    // and 1200 the median is 6, the gross share 40 % and the median of the fine ones 4.
    std::sort(err.begin(), err.end());
    state.counters["median_cents"] = err[err.size() / 2];
    // Finds the first error of 100 cents or more in the sorted list; exactly 100 already counts as
    // gross.
    auto fine = std::lower_bound(err.begin(), err.end(), 100.0);
    size_t nFine = static_cast<size_t>(fine - err.begin());
    state.counters["gross_error_pct"] = 100.0 * static_cast<double>(err.size() - nFine) / static_cast<double>(err.size());
    state.counters["median_cents_fine"] = nFine ? err[nFine / 2] : -1;
    state.counters["frames"] = static_cast<double>(err.size());
}

// Median cents over hops 0.1 s .. 0.9 s of every clip.
void BM_PitchOurs(benchmark::State& state) {
    va::Config cfg = va::Config::Parse("", 1);
    va::Spectrum clip(kRate, kFrame);
    std::vector<double> err;
    for (auto _ : state) {
        err.clear();
        for (const auto& n : Notes())
            for (size_t end = kFrame; end + 128 <= n.pcm.size(); end += 128) {
                clip.Analyse(n.pcm.data() + end - kFrame, kFrame);
                err.push_back(Cents(va::EstimatePitch(clip, cfg), n.freq));
            }
    }
    Report(state, err);
}
BENCHMARK(BM_PitchOurs)->Unit(benchmark::kMillisecond);

// aubio on its own terms: yinfft at 44.1 kHz (4096 window, 512 hop) and
// yin at 8 kHz (our frame and hop), over the same notes and times.
void AubioPitch(benchmark::State& state, const char* method, int rate, int window, int hop) {
    // Kept per rate and filled before the timed loop, so the two 8 kHz benchmarks share their
    // notes and rendering is not timed.
    static std::map<int, std::vector<NoteClip>> byRate;
    auto& notes = byRate[rate];
    if (notes.empty()) notes = rate == kRate ? Notes() : NotesAt(rate);
    std::vector<double> err;
    for (auto _ : state) {
        err.clear();
        for (const auto& n : notes) {
            // A new detector for each note, so that its buffer holds nothing of the note before.
            // Setting it up is part of the measured time.
            aubio_pitch_t* p = new_aubio_pitch(method, static_cast<uint_t>(window), static_cast<uint_t>(hop),
                                               static_cast<uint_t>(rate));
            aubio_pitch_set_unit(p, "Hz");
            fvec_t* in = new_fvec(static_cast<uint_t>(hop));
            fvec_t* out = new_fvec(1);
            // aubio keeps its own window and takes one hop at a time; a remainder shorter than a
            // hop is left out.
            for (size_t at = 0; at + static_cast<size_t>(hop) <= n.pcm.size(); at += static_cast<size_t>(hop)) {
                for (int i = 0; i < hop; ++i) in->data[i] = n.pcm[at + static_cast<size_t>(i)];
                aubio_pitch_do(p, in, out);
                // The hops our estimate is read at: 0.256 s on.
                if (static_cast<double>(at + static_cast<size_t>(hop)) >= 0.256 * rate) err.push_back(Cents(out->data[0], n.freq));
            }
            // These are C objects without destructors, so they have to be released by hand for
            // each note.
            del_fvec(in);
            del_fvec(out);
            del_aubio_pitch(p);
        }
    }
    Report(state, err);
}

void BM_PitchAubioYinfft(benchmark::State& state) { AubioPitch(state, "yinfft", kRate, kFrame, 128); }
void BM_PitchAubioYinfft44k(benchmark::State& state) { AubioPitch(state, "yinfft", 44100, 4096, 512); }
void BM_PitchAubioYin8k(benchmark::State& state) { AubioPitch(state, "yin", kRate, kFrame, 128); }
BENCHMARK(BM_PitchAubioYinfft44k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PitchAubioYin8k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PitchAubioYinfft)->Unit(benchmark::kMillisecond);

// Strum direction: a take of 200 strums of random chords, down or up,
// 0.5 s apart, with backing and noise.
void BM_StrumDirection(benchmark::State& state) {
    // The fixed seed gives the same strums on each run.
    cs::Renderer r(kRate, 4242);
    std::uniform_real_distribution<double> u(0, 1);
    const int count = 200;
    // 200 strums at 0.5 s plus one second make 101 s, enough for the last strum at 99.8 s to ring
    // out.
    std::vector<float> pcm(static_cast<size_t>(kRate * (count * 0.5 + 1)), 0.0f);
    std::vector<std::pair<int64_t, int>> truth;
    for (int i = 0; i < count; ++i) {
        // The draw times ten gives 0 to 9; the remainder keeps the index in range should rounding
        // ever yield 10.
        const auto& c = cs::Chords()[static_cast<size_t>(u(r.Rng()) * 10) % 10];
        cs::StrumOptions o;
        o.down = u(r.Rng()) < 0.5;
        o.detuneCents = 15;
        o.spreadMs = 15 + 30 * u(r.Rng());
        // Let go 0.05 s before the next strum is due.
        o.releaseAtSec = 0.45;
        int64_t at = static_cast<int64_t>((0.3 + 0.5 * i) * kRate);
        // Keeps the onset that Strum returns, with 1 for down and -1 for up, the same coding the
        // detector's direction is compared in.
        truth.emplace_back(r.Strum(pcm, at, c, o), o.down ? 1 : -1);
    }
    r.Noise(pcm, std::pow(10.0, -50 / 20.0));
    int found = 0, right = 0, extra = 0;
    for (auto _ : state) {
        va::StrumDetector d(kRate);
        std::vector<va::Strum> out;
        d.Process(pcm.data(), pcm.size(), out);
        // Reset on each pass, so the counters describe a single run over the take.
        found = right = extra = 0;
        for (const auto& s : out) {
            // A detection belongs to a strum when it is less than 8000 / 20 = 400 samples, or 50
            // ms, away. Strums are placed 4000 samples apart, so neighbours are not mixed up.
            auto it = std::find_if(truth.begin(), truth.end(), [&](auto& t) { return std::llabs(t.first - s.onset) < kRate / 20; });
            if (it == truth.end()) { ++extra; continue; }
            ++found;
            if (s.direction == it->second) ++right;
        }
    }
    state.counters["detected_pct"] = 100.0 * found / count;
    // The share is of the strums that were found, not of all 200, so missed strums show only in
    // the detected percentage.
    state.counters["direction_right_pct"] = found ? 100.0 * right / found : 0;
    state.counters["false_detections"] = extra;
    // The flag multiplies the take's length by the iterations and divides by the time they took,
    // which gives seconds of sound per second of work.
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(pcm.size()) / kRate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StrumDirection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

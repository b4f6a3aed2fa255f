/*
 * Replays a rendered take through an analyser and scores each beat by whether a pass verdict
 * arrived for it. RunTake puts the opening and closing of the beats' windows into one time-ordered
 * list, feeds sound up to each call, makes the call and keeps the first pass reported per beat.
 * Results are added to the caller's Tally, so several takes can be summed before Pct and Quantile
 * turn them into figures.
 */
#include "tools/playedset/PlayedRun.h"

#include <algorithm>
#include <ctime>

#include "core/analyser/Analyser.h"
#include "tools/chordsynth/ChordSynth.h"

namespace zimbrel::playedset {
namespace va = vm::analyser;
namespace cs = zimbrel::chordsynth;

void Tally::Add(const Tally& o) {
    right += o.right, rightPassed += o.rightPassed, wrong += o.wrong, wrongPassed += o.wrongPassed;
    silent += o.silent, silentPassed += o.silentPassed, seconds += o.seconds, busy += o.busy;
    // Latencies are joined rather than averaged, so a later quantile is taken over the single
    // passes of all takes.
    latencyMs.insert(latencyMs.end(), o.latencyMs.begin(), o.latencyMs.end());
}

void RunTake(const Take& take, int rate, int frame, const va::Config& cfg, bool withReference, Tally& t) {
    va::Analyser an(rate, frame, cfg);
    std::vector<va::Verdict> out;
    struct Call {
        int64_t at;
        bool open;
        size_t beat;
    };
    std::vector<Call> calls;
    for (size_t i = 0; i < take.beats.size(); ++i) {
        calls.push_back({take.beats[i].open, true, i});
        calls.push_back({take.beats[i].open + static_cast<int64_t>(take.beats[i].windowSec * rate), false, i});
    }
    // The sort has to be stable: when one window closes on the sample where the next opens, the
    // close was pushed first and must stay first.
    std::stable_sort(calls.begin(), calls.end(), [](const Call& a, const Call& b) { return a.at < b.at; });
    std::vector<int64_t> passedAt(take.beats.size(), -1);
    auto collect = [&] {
        for (const auto& v : out)
            if (v.pass && v.index >= 0 && static_cast<size_t>(v.index) < take.beats.size() &&
                passedAt[static_cast<size_t>(v.index)] < 0)
                passedAt[static_cast<size_t>(v.index)] = v.position;
        out.clear();
    };
    // Time on this thread's core, not the wall clock (other work on the
    // machine does not count).
    auto cpu = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
    };
    const double t0 = cpu();
    int64_t pos = 0;
    const int64_t n = static_cast<int64_t>(take.pcm.size());
    // The reference is read at the same offsets as the sound, so a backing of another length is
    // not used.
    const bool reference = withReference && take.backing.size() == take.pcm.size();
    auto feed = [&](int64_t to) {
        while (pos < to) {
            // A block is cut short at the next call: with 300 samples to go, the blocks are 128,
            // 128 and 44.
            int64_t k = std::min<int64_t>(to - pos, 128);
            if (reference) an.PushReference(take.backing.data() + pos, static_cast<size_t>(k));
            an.Process(take.pcm.data() + pos, static_cast<size_t>(k), out);
            pos += k;
        }
    };
    for (const auto& c : calls) {
        feed(std::min(c.at, n));
        collect();
        const auto& b = take.beats[c.beat];
        if (c.open) {
            auto app = cs::TargetsFor(*cs::FindChord(b.expected));
            va::Targets tg;
            tg.index = static_cast<int32_t>(c.beat);
            tg.notes = app.notes;
            tg.chordTones = app.tones;
            tg.count = app.count;
            an.SetTargets(tg);
            an.OpenWindow(0, b.windowSec, out);
            an.SetTargets(tg);
        } else {
            an.CloseWindow(out);
        }
        collect();
    }
    feed(n);
    collect();
    t.busy += cpu() - t0;
    t.seconds += static_cast<double>(n) / rate;
    for (size_t i = 0; i < take.beats.size(); ++i) {
        const auto& b = take.beats[i];
        const bool passed = passedAt[i] >= 0;
        if (b.played.empty()) {
            ++t.silent;
            t.silentPassed += passed;
        } else if (b.played == b.expected) {
            ++t.right;
            t.rightPassed += passed;
            // At 48 kHz, a pass at sample 52800 for an onset at 48000 gives 100 ms.
            if (passed) t.latencyMs.push_back(1000.0 * static_cast<double>(passedAt[i] - b.onset) / rate);
        } else {
            ++t.wrong;
            t.wrongPassed += passed;
        }
    }
}

double Pct(int part, int whole) { return whole ? 100.0 * part / whole : -1; }

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    // No interpolation: for 10 values, q = 0.5 takes index 5, the sixth smallest; the min keeps q
    // = 1 inside the vector.
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

}  // namespace zimbrel::playedset

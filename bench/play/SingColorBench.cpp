// The sing-along colour pass of one frame (UpdateColor: row visibility and
// the passed widgets) on a 300-measure song with lyrics (4:4, 120 bpm, a
// chord change every two beats, a strum on every beat, four words per
// measure), against one engine frame of the same sheet in the same run.
// Each iteration moves the clock on by one frame (0.02 s) from the song's
// start, times the colour pass, then the engine frame (which runs the pulses
// the pass started). Counters: mean and worst microseconds of each and the
// ratio of the means (goal: under 0.1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/play/SingSong.h"
#include "platform/scene/Engine.h"
#include "play/singalong/ModuleGameUkSing.h"

namespace {

using namespace zimbrel;
using Clock = std::chrono::steady_clock;

constexpr int kMeasures = 300;

void BM_SingColorPass(benchmark::State& state) {
    std::shared_ptr<GameObject> root;
    auto* sing = bench::SingScreen(root, kMeasures, 100, true);
    if (!sing) return state.SkipWithError("no screen");
    sing->InitModel();
    const size_t entries = sing->allcolorUIdatas.size();
    double colorUs = 0, frameUs = 0, colorWorst = 0, frameWorst = 0;
    int64_t n = 0;
    float clock = 0;
    for (auto _ : state) {
        clock += 0.02f;
        sing->elapsedTime = clock;
        sing->currentMeasureIndex = int32_t(clock / 2);
        auto t0 = Clock::now();
        sing->UpdateColor();
        auto t1 = Clock::now();
        Engine::Get().Tick(0.02);
        auto t2 = Clock::now();
        const double c = std::chrono::duration<double, std::micro>(t1 - t0).count();
        const double f = std::chrono::duration<double, std::micro>(t2 - t1).count();
        colorUs += c;
        frameUs += f;
        colorWorst = std::max(colorWorst, c);
        frameWorst = std::max(frameWorst, f);
        ++n;
    }
    state.counters["entries"] = double(entries);
    state.counters["color_us"] = colorUs / double(n);
    state.counters["color_worst_us"] = colorWorst;
    state.counters["frame_us"] = frameUs / double(n);
    state.counters["frame_worst_us"] = frameWorst;
    state.counters["ratio"] = frameUs > 0 ? colorUs / frameUs : 0;
}
// 1500 frames: the first 30 s of the song.
BENCHMARK(BM_SingColorPass)->Unit(benchmark::kMillisecond)->Iterations(1500);

}  // namespace

// Building the timeline of a long chart, and one clock step per frame.
#include <benchmark/benchmark.h>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "play/base/ModuleGameDataBase.h"

namespace {

using namespace zimbrel;

// Init and OnUpdate are not overridden here, so the calls timed below run the inherited versions.
class BenchMode : public ModuleGameDataBase {
public:
    int32_t moduleID() const override { return 5; }
    void LoadModule(UIDataPtr) override {}
    bool UnloadModule(bool) override { return true; }
};

// measures x (three strums and a rest) in 4:4.
Ref<model> LongChart(int measures) {
    auto c = std::make_shared<model>();
    c->bpm = 120;
    c->beatFlag = "4:4";
    c->measures = NewList<Ref<measureData>>();
    std::string loop;
    for (int m = 1; m <= measures; ++m) {
        auto md = std::make_shared<measureData>();
        md->index = m;
        for (int b = 0; b < 4; ++b) {
            auto bt = std::make_shared<beat>();
            bt->index = b;
            bt->length = 1;
            // Beat 3 of each measure gets no note, chord or stroke and so is the rest; 500
            // measures give 2,000 beats, of which 1,500 are strums.
            if (b < 3) {
                bt->note = std::make_shared<notedata>();
                bt->note->noteInfo = "1:3@|@2:0@|@3:0@|@4:0@|@";
                bt->chord = std::make_shared<chorddata>();
                bt->chord->chordType = (m % 2) ? "C" : "G";
                bt->stroke = std::make_shared<strokedata>();
            }
            md->beats->push_back(bt);
        }
        c->measures->push_back(md);
        // Every measure is listed once and in order, with the separator only between numbers:
        // three measures give "1@|@2@|@3".
        loop += (m > 1 ? "@|@" : "") + std::to_string(m);
    }
    c->loop = loop;
    return c;
}

void BM_BuildTimeline(benchmark::State& state) {
    Engine::Reset();
    auto go = GameObject::Create("mode");
    auto* mode = go->AddComponent<BenchMode>();
    auto chart = LongChart(int(state.range(0)));
    // The same mode takes the same chart on each pass, so every Init after the first runs on a
    // mode that has already been set up.
    for (auto _ : state) benchmark::DoNotOptimize(mode->Init(chart));
    // Items are beats, four to a measure: the 500-measure run counts 2,000 per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 4);
}
BENCHMARK(BM_BuildTimeline)->Arg(16)->Arg(500);

void BM_ClockStep(benchmark::State& state) {
    Engine::Reset();
    auto go = GameObject::Create("mode");
    auto* mode = go->AddComponent<BenchMode>();
    auto chart = LongChart(500);
    mode->Init(chart);
    for (auto _ : state) {
        mode->OnUpdate(0.02f);
        // At 120 bpm the 500 measures last 1,000 s, about 50,000 steps of 0.02 s, so a long run
        // can reach the end. Init then runs with the timer paused, which keeps the cost of
        // building out of the step time.
        if (mode->isGameEnd) {
            state.PauseTiming();
            mode->Init(chart);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ClockStep);

}  // namespace

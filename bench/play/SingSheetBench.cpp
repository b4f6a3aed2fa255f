// The sing-along sheet of a 200-measure song with lyrics (4:4, a chord
// change every two beats, a strum on every beat, four words per measure),
// against the same copies made with Tool::InitPrefab alone in the same run:
// the rows, words, chord labels, label strum marks, row strum marks and beat
// dots the sheet makes, without its work. Each iteration times both; the
// objects are destroyed at the frame's end. Counters: milliseconds of each
// and the sheet's ratio to the plain copies (goal: within 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/play/SingSong.h"
#include "platform/scene/Engine.h"
#include "play/singalong/ModuleGameUkSing.h"
#include "shell/core/Tool.h"

namespace {

using namespace zimbrel;
using Clock = std::chrono::steady_clock;

constexpr int kMeasures = 200;

GameObject* Find(GameObject* g, const std::string& name) {
    for (auto& c : g->children()) {
        if (c->name == name) return c.get();
        if (auto* f = Find(c.get(), name)) return f;
    }
    return nullptr;
}

void BM_SingSheet(benchmark::State& state) {
    std::shared_ptr<GameObject> root;
    auto* sing = bench::SingScreen(root, kMeasures, 0, false);
    if (!sing) return state.SkipWithError("no screen");
    GameObject* view = Find(root.get(), "SingingView");
    GameObject* row = Find(root.get(), "RowExample");
    GameObject* lyc = Find(row, "Lyc");
    GameObject* chord = Find(row, "Chord");
    GameObject* mark = Find(row, "ChordStroke");
    GameObject* dot = Find(chord, "ChordPoint1");
    const int words = kMeasures * 4, labels = kMeasures * 2, rowMarks = kMeasures * 2, beatDots = kMeasures * 3;
    double sheetMs = 0, plainMs = 0;
    int64_t n = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        sing->InitModel();
        auto t1 = Clock::now();
        std::vector<GameObject*> made;
        for (int i = 0; i < kMeasures; ++i) made.push_back(Tool::InitPrefab(row, view));
        GameObject* r0 = made[0];
        for (int i = 0; i < words; ++i) made.push_back(Tool::InitPrefab(lyc, r0));
        for (int i = 0; i < labels; ++i) made.push_back(Tool::InitPrefab(mark, Tool::InitPrefab(chord, r0)));
        for (int i = 0; i < rowMarks; ++i) made.push_back(Tool::InitPrefab(mark, r0));
        for (int i = 0; i < beatDots; ++i) made.push_back(Tool::InitPrefab(dot, r0));
        auto t2 = Clock::now();
        sheetMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        plainMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        ++n;
        state.PauseTiming();
        for (auto& [i, r] : sing->measureIndex2SingleRow)
            if (r) GameObject::Destroy(r->gameObject());
        for (auto& l : sing->strokeLines)
            if (l) GameObject::Destroy(l->gameObject());
        for (auto& m : sing->strokePoolUsing)
            if (m) GameObject::Destroy(m->gameObject());
        sing->strokeLines.clear();
        sing->strokePoolUsing.clear();
        sing->measureIndex2SingleRow.clear();
        sing->allcolorUIdatas.clear();
        for (int i = 0; i < kMeasures; ++i) GameObject::Destroy(made[size_t(i)]);
        Engine::Get().Tick(0.02);
        state.ResumeTiming();
    }
    state.counters["sheet_ms"] = sheetMs / double(n);
    state.counters["plain_ms"] = plainMs / double(n);
    state.counters["ratio"] = plainMs > 0 ? sheetMs / plainMs : 0;
}
BENCHMARK(BM_SingSheet)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

#include <benchmark/benchmark.h>

#include "platform/scene/Engine.h"
#include "shell/core/ZTimer.h"

namespace zimbrel {
namespace {

// Posting 100k actions with delay 0 and draining them in one update.
void BM_PostAndDrain100k(benchmark::State& state) {
    Engine::Reset();
    auto* t = ZTimer::Instance();
    long sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) t->RunOnMainThread([&sum] { ++sum; }, 0);
        Engine::Get().Tick(0.02);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 100000);
    Engine::Reset();
}
BENCHMARK(BM_PostAndDrain100k)->Unit(benchmark::kMillisecond);

struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

// One frame with 1,000 objects carrying one updating component each.
void BM_TickThousandObjects(benchmark::State& state) {
    Engine::Reset();
    for (int i = 0; i < 1000; ++i) GameObject::Create("o" + std::to_string(i))->AddComponent<Spinner>();
    Engine::Get().Tick(0.02);  // Start runs once, outside the measurement
    for (auto _ : state) Engine::Get().Tick(0.02);
    Engine::Reset();
}
BENCHMARK(BM_TickThousandObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zimbrel

BENCHMARK_MAIN();

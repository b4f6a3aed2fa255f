// The light protocol per command: parse the items, encode, cut to the MTU,
// and decode on the instrument's side.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/ble/LightProtocol.h"

namespace {

// Makes "a:b" texts with a cycling through 3 to 6 and b through 0 to 24: i = 5 gives "4:5", i = 30
// gives "5:5".
std::vector<std::string> Markers(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(std::to_string(3 + i % 4) + ":" + std::to_string(i % 25));
    return out;
}

void BM_EncodeLeft(benchmark::State& state) {
    auto texts = Markers(int(state.range(0)));
    std::vector<const char*> ptrs;
    // These pointers refer to the strings inside texts, which must stay alive and unchanged while
    // the loop runs.
    for (auto& t : texts) ptrs.push_back(t.c_str());
    for (auto _ : state) {
        vm::ble::Frame f;
        f.items = vm::ble::ParseItems(ptrs.data(), int32_t(ptrs.size()), nullptr);
        auto pieces = vm::ble::Chunk(vm::ble::Encode(f), vm::ble::kDefaultMtu);
        benchmark::DoNotOptimize(pieces);
    }
}
BENCHMARK(BM_EncodeLeft)->Arg(4)->Arg(12)->Arg(150);

void BM_Decode(benchmark::State& state) {
    vm::ble::Frame f;
    for (int i = 0; i < state.range(0); ++i) f.items.push_back({uint8_t(3 + i % 4), uint8_t(i % 25)});
    // Encoding and cutting happen once, ahead of the loop, so only decoding is timed.
    auto pieces = vm::ble::Chunk(vm::ble::Encode(f), vm::ble::kDefaultMtu);
    for (auto _ : state) {
        // A new decoder each time means no state carries over from the previous iteration.
        vm::ble::FrameDecoder dec;
        size_t n = 0;
        for (auto& p : pieces) n += dec.Feed(p.data(), p.size()).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Decode)->Arg(12)->Arg(150);

}  // namespace

BENCHMARK_MAIN();

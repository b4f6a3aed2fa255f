// Decoding a ~1 MB chart into records, against a plain nlohmann::json::parse
// of the same text. Run: build/bench/json/bench_json
// The ratio is printed at the end (goal: records within 1.5x of the plain parse).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/content/ContentJson.h"

namespace {

// Whole measures are added until the text reaches targetBytes, and the loop list and closing
// brackets come after that, so the result is somewhat longer than asked. A target of 0 still gives
// valid JSON with no measures.
std::string MakeChart(size_t targetBytes) {
    std::string s = R"({"key":"C","title":"Bench song","bpm":96,"beatFlag":"4:4","type":"song","capo":0,"measures":[)";
    std::string loop;
    const char* chords[] = {"C", "G", "Am", "F", "D", "Em", "G7", "A7"};
    int m = 0;
    while (s.size() < targetBytes) {
        if (m) s += ",";
        s += R"({"index":)" + std::to_string(m + 1) + R"(,"beats":[)";
        for (int b = 0; b < 4; ++b) {
            if (b) s += ",";
            // The beat index runs on across measures: m = 2, b = 3 gives 11, and 11 % 8 picks "F".
            // The eight chords therefore repeat every two measures.
            int i = m * 4 + b;
            s += R"({"index":)" + std::to_string(i) + R"(,"length":)" + (b % 2 ? "0.5" : "1") +
                 R"(,"mesureId":0,"group":"g1","chord":{"chordType":")" + chords[i % 8] +
                 R"(","defaultStrings":[0,0,0,3],"fingerStrings":[0,0,0,3]},"stroke":{"direction":)" +
                 (b % 2 ? "1" : "-1") +
                 R"(,"strokeStringInfo":[1,2,3,4],"strokSpecial":"1:3@|@"},"note":{"noteInfo":"2:3@|@1:0@|@","effect":""}})";
        }
        s += "]}";
        // Collects the measure numbers as "1@|@2@|@3". It is kept apart because it belongs after
        // the array, and so it does not count towards the size test.
        loop += (m ? "@|@" : "") + std::to_string(m + 1);
        ++m;
    }
    s += R"(],"loop":")" + loop + "\"}";
    return s;
}

// Built once, on the first call, and shared from then on, so every benchmark and the final ratio
// work on identical text. Callers fetch it before their timed loops to keep the building out of
// the figures.
const std::string& Chart() {
    static std::string c = MakeChart(1 << 20);
    return c;
}

void BM_ChartToRecords(benchmark::State& state) {
    const auto& text = Chart();
    for (auto _ : state) {
        auto m = zimbrel::ParseChart(text);
        // Keeps the compiler from dropping a result that nobody reads.
        benchmark::DoNotOptimize(m);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ChartToRecords)->Unit(benchmark::kMillisecond);

void BM_DecodeOnly(benchmark::State& state) {
    const auto& text = Chart();
    for (auto _ : state) {
        auto v = zimbrel::json::Decode(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
    const auto& text = Chart();
    for (auto _ : state) {
        auto j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

// Returns the shortest of n runs in seconds, since interruptions by the system can only lengthen a
// run. With n = 0 the starting value of 1e9 comes back.
template <class F>
double BestOf(int n, F f) {
    double best = 1e9;
    for (int i = 0; i < n; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (dt < best) best = dt;
    }
    return best;
}

}  // namespace

// Written out instead of using BENCHMARK_MAIN so the ratio can be measured and printed after the
// registered benchmarks. Records at 6 ms against a plain parse at 4 ms print as 1.50x.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& text = Chart();
    double records = BestOf(20, [&] { benchmark::DoNotOptimize(zimbrel::ParseChart(text)); });
    double plain = BestOf(20, [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); });
    std::printf("chart %zu bytes: records %.2f ms, nlohmann::json::parse %.2f ms, ratio %.2fx\n", text.size(),
                records * 1e3, plain * 1e3, records / plain);
    return 0;
}

// Loading 200 small textures and 20 MP3 clips from the package folder
// through the resource manager (a fresh manager per iteration, so nothing is
// cached). Run: build/bench/resources/bench_resources
#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "shell/resources/ResourceManager.h"

namespace fs = std::filesystem;
using namespace zimbrel;

namespace {

// Builds a throwaway package folder in the temp directory, with the textures, clips and path table
// the resource manager is to load, and points Paths at it. The destructor deletes the folder
// again.
struct Package {
    fs::path root;
    Package() {
        root = fs::temp_directory_path() / "zimbrel-bench-resources";
        // Clears what an aborted earlier run may have left, since the folder name is the same in
        // each run.
        fs::remove_all(root);
        fs::create_directories(root / "Textures");
        fs::create_directories(root / "Sounds");
        auto table = ReadFile(fs::path(ZIMBREL_SOURCE_DIR) / "package/Config/config_res_path_config.json");
        WriteFileAtomic(root / "Config/config_res_path_config.json", table.value_or("[]"));
        // 200 textures of 64x64 with different content.
        std::vector<unsigned char> px(64 * 64 * 4);
        for (int i = 0; i < 200; ++i) {
            // Byte k of texture i is (7k + 13i) mod 256: for i = 2 and k = 3 that is 21 + 26 = 47.
            // As 13 is odd, the offset 13i mod 256 does not repeat within 256 textures, so the 200
            // images differ.
            for (size_t k = 0; k < px.size(); ++k) px[k] = (unsigned char)((k * 7 + size_t(i) * 13) & 0xFF);
            stbi_write_png((root / ("Textures/t" + std::to_string(i) + ".png")).c_str(), 64, 64, 4, px.data(), 64 * 4);
        }
        auto mp3 = ReadFile(fs::path(ZIMBREL_SOURCE_DIR) / "tests/fixtures/resources/tone.mp3").value_or("");
        for (int i = 0; i < 20; ++i) WriteFileAtomic(root / ("Sounds/s" + std::to_string(i) + ".mp3"), mp3);
        Paths::SetPackage(root);
        Paths::SetData(root / "data");
        Log::SetConsoleLevel(LogLevel::Error);
    }
    ~Package() { fs::remove_all(root); }
};

// Function-local static: the folder is built on the first call, shared by both benchmarks and
// deleted at program exit.
Package& P() {
    static Package p;
    return p;
}

void BM_Load200Textures(benchmark::State& state) {
    // Called before the timed loop so that writing the files is not measured.
    P();
    int ok = 0;
    for (auto _ : state) {
        ResourceManager rm;
        for (int i = 0; i < 200; ++i)
            rm.LoadRes("t" + std::to_string(i), EResType::Texture2D, [&](const ResHandlePtr& h) { ok += bool(h->Ref); });
    }
    // Each load must have run its callback with a set Ref by now: 3 iterations need ok to be 600.
    if (ok != 200 * int(state.iterations())) state.SkipWithError("a texture failed to load");
    state.SetItemsProcessed(int64_t(state.iterations()) * 200);
    state.counters["us_per_item"] =
        benchmark::Counter(double(state.iterations()) * 200, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_Load200Textures)->Unit(benchmark::kMillisecond);

void BM_Load20Mp3(benchmark::State& state) {
    P();
    int ok = 0;
    for (auto _ : state) {
        ResourceManager rm;
        for (int i = 0; i < 20; ++i)
            rm.LoadRes("s" + std::to_string(i), EResType::Audio, [&](const ResHandlePtr& h) { ok += bool(h->Ref); });
    }
    if (ok != 20 * int(state.iterations())) state.SkipWithError("a clip failed to load");
    state.SetItemsProcessed(int64_t(state.iterations()) * 20);
}
BENCHMARK(BM_Load20Mp3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

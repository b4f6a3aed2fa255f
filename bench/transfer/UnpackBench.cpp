// Unpacking a course package: a 40 MB package of 200 entries unpacked from
// memory through the package routing (MusicZipPathFunc) into a data folder,
// against `unzip -q -o` of the same file in the same run. The counter
// "ratio" is ours over unzip's (goal: at most 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/zip/Zip.h"
#include "shell/core/ZipHelper.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "webclient/api/JQZimbrelServer.h"

using namespace zimbrel;
namespace fs = std::filesystem;

namespace {
// 200 entries of 200 KB: charts, tracks, lyrics and others, half of them
// compressible text, half noise (as MP3 data is).
std::string MakePackage(const fs::path& file) {
    // The fixed seed gives the same noise bytes in each run, so results can be compared.
    std::mt19937 rng(7);
    ZipWriter w;
    w.Create(file);
    const char* ext[] = {".json", ".mp3", ".prc", ".png"};
    for (int i = 0; i < 200; ++i) {
        std::string bytes(200 * 1024, '\0');
        // Parity decides the content and goes with the extension: entry5 is noise named .mp3 (5 %
        // 4 = 1), entry6 is text named .prc (6 % 4 = 2).
        if (i % 2) {
            for (auto& c : bytes) c = char(rng());
        } else {
            for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = "{\"beat\":[1,2,3],\"chord\":\"C\"}\n"[k % 30];
        }
        w.Add("pkg/entry" + std::to_string(i) + ext[i % 4], std::move(bytes), i % 2 ? 0 : 5);
    }
    w.Commit();
    return ReadFile(file, size_t(256) << 20).value_or("");
}

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

static void BM_UnpackPackage(benchmark::State& state) {
    Engine::Reset();
    // The process id keeps two runs at the same time out of each other's folders.
    const fs::path work = fs::temp_directory_path() / ("zimbrel-unpack-bench-" + std::to_string(::getpid()));
    fs::create_directories(work / "ours");
    fs::create_directories(work / "unzip");
    Paths::SetData(work / "ours");
    Paths::SetPackage(fs::path(ZIMBREL_SOURCE_DIR) / "package");
    const std::string package = MakePackage(work / "package.zip");
    auto rootObj = GameObject::Create("root");
    auto* root = rootObj->AddComponent<Zimbrel>();
    Zimbrel::GETINSTANCE = root;
    // Lives on the stack and is merely lent to the root, so the root object has to go first;
    // rootObj.reset() below sees to that.
    ResourceManager resources;
    root->resourcemanager = &resources;
    JQZimbrelServer client;
    Log::SetConsoleLevel(LogLevel::Error);
    // -o overwrites without asking; from the second pass on the files exist already, and a prompt
    // would stall the run.
    const std::string unzipCmd = "unzip -q -o '" + (work / "package.zip").string() + "' -d '" +
                                 (work / "unzip").string() + "'";
    double ours = 0, theirs = 0;
    bool ok = true;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::istringstream in(package);
        // The unpack stands left of && so that it runs even after an earlier failure; with ok
        // first, a failed pass would make later ones skip the work and shorten the times.
        ok = ZipHelper::UnzipFile(
                 in, true, [&](const std::string& f) { return client.MusicZipPathFunc(f); },
                 (work / "ours").string()) &&
             ok;
        ours += Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        ok = std::system(unzipCmd.c_str()) == 0 && ok;
        theirs += Seconds(t0);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1000;
    state.counters["unzip_ms"] = theirs / n * 1000;
    // With 2.0 s against 2.5 s over 5 passes this gives 400 ms, 500 ms and a ratio of 0.8.
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    if (!ok) state.SkipWithError("an unpack failed");
    // The static pointer is cleared before the component it points to is destroyed.
    Zimbrel::GETINSTANCE = nullptr;
    rootObj.reset();
    Engine::Reset();
    std::error_code ec;
    fs::remove_all(work, ec);
}
BENCHMARK(BM_UnpackPackage)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();

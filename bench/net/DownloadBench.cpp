// A 64 MB download through the frame-stepped client, the engine ticking at
// 60 frames per second of real time, timed in the same iteration against
// `curl -s -o /dev/null` of the same address on the same local server. The
// counters print our time, curl's time and the ratio (ours / curl; goal at
// most 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Engine.h"
#include "tests/fakes/net/LocalHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kSize = 64u << 20;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_Download64MbAt60Fps(benchmark::State& state) {
    zimbrel::Engine::Reset();
    zimbrel::Settings::Set("net.loopback_only", "true");
    zimbrel::test::LocalHttpServer server;
    zimbrel::test::CannedReply big;
    big.generatedSize = kSize;
    big.contentType = "application/octet-stream";
    server.Route("/big.bin", big);
    std::string url = server.Url("/big.bin");
    const auto frame = std::chrono::microseconds(16667);
    double sumOurs = 0, sumCurl = 0, worst = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto r = zimbrel::HttpClient::Get(url);
        auto next = t0;
        while (!r->isDone()) {
            next += frame;
            zimbrel::Engine::Get().Tick(1.0 / 60.0);
            ++frames;
            std::this_thread::sleep_until(next);
        }
        double ours = Seconds(t0, Clock::now());
        if (!r->error().empty() || r->text().size() != kSize) {
            state.SkipWithError("download failed");
            break;
        }
        auto c0 = Clock::now();
        if (std::system(("curl -s -o /dev/null " + url).c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
        double tool = Seconds(c0, Clock::now());
        sumOurs += ours;
        sumCurl += tool;
        worst = std::max(worst, ours / tool);
        state.SetIterationTime(ours);
    }
    double n = double(state.iterations());
    state.counters["ours_s"] = sumOurs / n;
    state.counters["curl_s"] = sumCurl / n;
    state.counters["ratio"] = sumOurs / sumCurl;
    state.counters["worst_ratio"] = worst;
    state.counters["frames"] = double(frames) / n;
    std::printf("64 MB download at 60 fps: ours %.3f s, curl %.3f s, ratio %.2f (worst iteration %.2f), %.0f frames\n",
                sumOurs / n, sumCurl / n, sumOurs / sumCurl, worst, double(frames) / n);
    zimbrel::Engine::Reset();
}
BENCHMARK(BM_Download64MbAt60Fps)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

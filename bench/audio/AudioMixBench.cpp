// Renders 60 s of two backing tracks and ten pooled sounds on the null
// device, at normal speed and at 0.7 speed (pitch kept by the mixer), and
// reports how many times faster than real time that runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

#include "device/audio/AudioBindings.h"
#include "device/audio/AudioManager.h"
#include "platform/audio/AudioSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "tests/fakes/audio/AudioTestKit.h"

namespace zimbrel {
namespace {

void RenderMinute(benchmark::State& state, int speed) {
    Paths::SetPackage(std::filesystem::path(ZIMBREL_SOURCE_DIR) / "package");
    std::map<std::string, AudioClipPtr> clips;
    // Each clip lasts 61 s, one second more than the rendered minute, so at normal speed nothing
    // reaches its end while the clock runs.
    clips["1"] = test::SineClip("1", 440, 61, 44100, 2);
    clips["4"] = test::SineClip("4", 330, 61, 44100, 2);
    for (int i = 0; i < 10; ++i)
        clips["s" + std::to_string(i)] = test::SineClip("s", 500.0f + 40 * i, 61, 22050, 1, 0.05f);
    for (auto _ : state) {
        Engine::Reset();
        AudioBindings::Reset();
        auto& b = AudioBindings::Get();
        // The callback fires before loadClip returns, so no load is left waiting for an engine
        // step. Both loaders capture the map by reference.
        b.loadClip = [&](const std::string& n, AudioResType, AudioBindings::ClipCallback cb) { cb(clips[n]); };
        b.loadClipSync = [&](const std::string& n, AudioResType) { return clips[n]; };
        AudioSettings::Reset(AudioConfiguration{});
        AudioManager m;
        m.PlayBGM("1", true, 1, 1);
        m.PlayBGM("4", true, 4, 1);
        for (int i = 0; i < 10; ++i) m.PlaySoundCallback("s" + std::to_string(i), nullptr);
        if (speed != 0) m.SetBgmSpeed(speed);
        // The clock starts after the resets and the play calls, and with manual time only the
        // stretch up to SetIterationTime is reported.
        auto t0 = std::chrono::steady_clock::now();
        Engine::Get().Pump(60.0, 0.02);
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(secs);
        // If the minute renders in 0.5 s, this is 120. Each iteration overwrites the counters, so
        // the last one is what gets reported.
        state.counters["x_realtime"] = 60.0 / secs;
        state.counters["frames"] = double(AudioSystem::Get().framesRendered());
        if (int(m.audioIndex.size()) != 10) state.SkipWithError("pool did not hold ten sounds");
    }
    Engine::Reset();
}

void BM_Render60s_Normal(benchmark::State& s) { RenderMinute(s, 0); }
void BM_Render60s_Speed07(benchmark::State& s) { RenderMinute(s, -30); }
BENCHMARK(BM_Render60s_Normal)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render60s_Speed07)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zimbrel

BENCHMARK_MAIN();

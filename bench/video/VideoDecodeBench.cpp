// Decoding speed of the FFmpeg player: a 640x360 MPEG-4 clip played into a
// 1024x1024 target (the lesson-video texture) as fast as frames arrive, and
// the main thread's cost per frame taken.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <thread>

#include "platform/video/FFmpegVideoPlayer.h"
#include "tests/platform/video/Mp4Writer.h"

namespace zimbrel {
namespace {

const std::string& Clip() {
    static std::string path = [] {
        auto p = std::filesystem::temp_directory_path() / "zimbrel-bench-video.mp4";
        test::WriteTestMp4(p.string(), {.frames = 100, .fps = 25, .width = 640, .height = 360, .gop = 25}, nullptr);
        return p.string();
    }();
    return path;
}

// Whole clip: frames per second decoded, scaled and handed to the texture.
void BM_PlayClipInto1024Texture(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        FFmpegVideoPlayer p;
        p.SetTargetTexture(std::make_shared<Texture2D>(1024, 1024));
        bool ended = false;
        p.loopPointReached.Add([&](IVideoPlayer&) { ended = true; });
        p.SetUrl(Clip());
        p.Play();
        // One video frame per update: the clock never waits on a timer.
        while (!ended) {
            int64_t before = p.framesPresented();
            p.Update(0.04);
            if (p.framesPresented() == before) std::this_thread::yield();
        }
        frames += p.framesPresented();
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayClipInto1024Texture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zimbrel

BENCHMARK_MAIN();

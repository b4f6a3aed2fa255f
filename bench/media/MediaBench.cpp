// MP3 to WAV and the two-track mix to MP3, each timed in the same iteration
// against the command-line tools a user would pick instead; the counters
// print our time, the tool's time and the ratio (ours / tool).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/media/Mp3.h"
#include "core/media/Pcm.h"
#include "core/media/TakeMix.h"
#include "device/wav/SavWav.h"
#include "screens/recording/RecordingMix.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Fixture {
    fs::path dir;
    std::string mp3, wavA, wavB;
    Fixture() {
        dir = fs::temp_directory_path() / ("zimbrel-bench-media-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        auto make = [](double seed) {
            vm::media::PcmBuffer b;
            b.rate = 44100;
            b.channels = 2;
            b.samples.resize(size_t(180 * 44100) * 2);
            std::mt19937 rng(unsigned(seed * 1000));
            std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
            for (size_t f = 0; f < b.samples.size() / 2; ++f) {
                double t = double(f) / 44100.0;
                float v = float(0.25 * std::sin(2 * M_PI * 220 * seed * t) + 0.15 * std::sin(2 * M_PI * 330.5 * t) +
                                0.1 * std::sin(2 * M_PI * 1234 * t) * std::sin(t));
                b.samples[2 * f] = v + noise(rng);
                b.samples[2 * f + 1] = v * 0.8f + noise(rng);
            }
            return b;
        };
        auto a = make(1.0), b = make(1.5);
        mp3 = (dir / "song.mp3").string();
        wavA = (dir / "a.wav").string();
        wavB = (dir / "b.wav").string();
        vm::media::EncodeMp3(mp3, a);
        vm::media::WriteWav16(wavA, a);
        vm::media::WriteWav16(wavB, b);
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

// The tools' road for the two-track mix to MP3, into `out`.
std::string MixCommand(const Fixture& f, const std::string& out) {
    return "sox -m " + f.wavA + " " + f.wavB + " -t wav - | lame --quiet -V2 - " + out;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double Run(const std::string& cmd) {
    auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0) return -1;
    return Seconds(t0, Clock::now());
}

// Mean seconds of ours and of the tool per iteration, and their ratio.
void ReportAgainstTool(benchmark::State& state, double sumOurs, double sumTool) {
    state.counters["ours_s"] = sumOurs / double(state.iterations());
    state.counters["tool_s"] = sumTool / double(state.iterations());
    state.counters["ratio"] = sumOurs / sumTool;
}

// Times `ours` (false: the run stops with `failure`) against the shell
// `command` in each iteration; our time is the iteration's time.
template <class Ours>
void TimeAgainstTool(benchmark::State& state, const std::string& command, const char* failure, Ours ours) {
    double sumOurs = 0, sumTool = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (!ours()) {
            state.SkipWithError(failure);
            return;
        }
        double o = Seconds(t0, Clock::now());
        double t = Run(command);
        sumOurs += o;
        sumTool += t;
        state.SetIterationTime(o);
    }
    ReportAgainstTool(state, sumOurs, sumTool);
}

void BM_Mp3ToWav(benchmark::State& state) {
    auto& f = F();
    std::string ours = (f.dir / "ours.wav").string(), tool = (f.dir / "tool.wav").string();
    TimeAgainstTool(state, "mpg123 -q -w " + tool + " " + f.mp3, "the decode failed", [&] {
        auto clip = zimbrel::DecodeMp3Clip(f.mp3, nullptr);
        if (!clip) return false;
        std::ofstream out(ours, std::ios::binary | std::ios::trunc);
        zimbrel::SavWav::CreateEmpty(out, true);
        zimbrel::SavWav::ConvertAndWrite(out, *clip);
        zimbrel::SavWav::WriteHeader(out, *clip);
        return true;
    });
}
BENCHMARK(BM_Mp3ToWav)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The recording window's save worker on a 3-minute accompaniment and take:
// the WAV track mixer into "temp.wav", then the MP3 encoder (LAME, V2).
void BM_RecordingSave(benchmark::State& state) {
    auto& f = F();
    zimbrel::RecordingMix job;
    job.accompaniment = f.wavA;
    job.take = f.wavB;
    job.mixed = (f.dir / "temp.wav").string();
    job.recording = (f.dir / "ours.mp3").string();
    job.w = 0.5f;
    std::string tool = (f.dir / "tool.mp3").string();
    TimeAgainstTool(state, MixCommand(f, tool), "the save failed", [&] { return job.Run(); });
}
BENCHMARK(BM_RecordingSave)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The library's own road: the take mix in memory, then the MP3 encoder.
void BM_LibraryMixToMp3(benchmark::State& state) {
    auto& f = F();
    vm::media::PcmBuffer a, b;
    vm::media::ReadSoundFile(f.wavA, a);
    vm::media::ReadSoundFile(f.wavB, b);
    vm::media::PcmBuffer take = vm::media::ConvertChannels(b, 1);
    std::string ours = (f.dir / "lib.mp3").string(), tool = (f.dir / "tool2.mp3").string();
    TimeAgainstTool(state, MixCommand(f, tool), "the encode failed", [&] {
        vm::media::TakeMix m;
        m.take = &take;
        m.source = &a;
        m.srcVol = 0.5f;
        m.dstVol = 0.5f;
        return vm::media::EncodeMp3(ours, m.All(44100));
    });
}
BENCHMARK(BM_LibraryMixToMp3)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

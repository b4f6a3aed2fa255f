// samplesong: renders the audio of a chart.
//   samplesong CHART.json [--backing-wav OUT.wav] [--backing-mp3 OUT.mp3]
//              [--played OUT.wav] [--lead-in] [--offset SECONDS] [--wrong] [--rate R]
// --played renders the chart's strums and notes as a player would play them,
// shifted by --offset seconds and by one more measure with --lead-in (the
// play screens' empty measure); --wrong plays every beat wrong (each chord
// as another, close pairs such as G7 for G among them; notes a semitone off).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/FileUtil.h"
#include "tools/chordsynth/ChordSynth.h"
#include "tools/samplesong/SampleSong.h"

using namespace zimbrel;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: samplesong CHART.json [--backing-wav W] [--backing-mp3 M] [--played P] "
                             "[--lead-in] [--offset SECONDS] [--wrong] [--rate R]\n");
        return 2;
    }
    std::string chartPath = argv[1], backingWav, backingMp3, played;
    bool leadIn = false, wrong = false;
    double offset = 0;
    int rate = 44100;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--backing-wav") backingWav = next();
        else if (a == "--backing-mp3") backingMp3 = next();
        else if (a == "--played") played = next();
        else if (a == "--lead-in") leadIn = true;
        else if (a == "--wrong") wrong = true;
        else if (a == "--offset") {
            const std::string v = next();
            char* end = nullptr;
            offset = std::strtod(v.c_str(), &end);
            if (v.empty() || !end || *end || !(offset >= 0 && offset <= 600)) {
                std::fprintf(stderr, "samplesong: --offset takes seconds from 0 to 600\n");
                return 2;
            }
        }
        else if (a == "--rate") rate = std::atoi(next().c_str());
        else {
            std::fprintf(stderr, "samplesong: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (rate < 8000 || rate > 96000) {
        std::fprintf(stderr, "samplesong: bad rate\n");
        return 2;
    }
    auto text = ReadFile(chartPath, 16 << 20);
    if (!text) {
        std::fprintf(stderr, "samplesong: cannot read %s\n", chartPath.c_str());
        return 1;
    }
    samplesong::Song song;
    std::string why;
    if (!samplesong::ReadSong(*text, song, &why)) {
        std::fprintf(stderr, "samplesong: %s: %s\n", chartPath.c_str(), why.c_str());
        return 1;
    }
    auto ensureDir = [](const std::string& p) {
        std::error_code ec;
        auto dir = std::filesystem::path(p).parent_path();
        if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    };
    if (!backingWav.empty() || !backingMp3.empty()) {
        auto pcm = samplesong::RenderBacking(song, rate);
        if (!backingWav.empty()) {
            ensureDir(backingWav);
            if (!chordsynth::WriteWav(backingWav, pcm, rate)) {
                std::fprintf(stderr, "samplesong: cannot write %s\n", backingWav.c_str());
                return 1;
            }
        }
        if (!backingMp3.empty()) {
            ensureDir(backingMp3);
            // Stereo: a take is mixed with the song's WAV "1" as 16-bit
            // stereo frames, and the recording window saves only over a
            // stereo 44100 Hz song.
            if (!samplesong::WriteMp3(backingMp3, pcm, rate, 2)) {
                std::fprintf(stderr, "samplesong: cannot write %s\n", backingMp3.c_str());
                return 1;
            }
        }
    }
    if (!played.empty()) {
        ensureDir(played);
        auto pcm = samplesong::RenderPlayed(song, rate, offset + (leadIn ? song.measureTime : 0.0), 11,
                                            wrong ? samplesong::Take::Wrong : samplesong::Take::Right);
        if (!chordsynth::WriteWav(played, pcm, rate)) {
            std::fprintf(stderr, "samplesong: cannot write %s\n", played.c_str());
            return 1;
        }
    }
    return 0;
}

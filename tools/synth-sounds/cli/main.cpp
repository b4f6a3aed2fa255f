// synth-sounds FOLDER: writes the app's interface sounds as WAV files.
// synth-sounds --effects FOLDER: writes the device library's effects as MP3.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/samplesong/SampleSong.h"
#include "tools/synth-sounds/SoundSynth.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--effects")
        return zimbrel::synth::WriteEffects(argv[2], [](const std::string& path, const std::vector<float>& pcm, int rate) {
                   return zimbrel::samplesong::WriteMp3(path, pcm, rate);
               }) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: synth-sounds FOLDER | synth-sounds --effects FOLDER\n");
        return 2;
    }
    return zimbrel::synth::WriteAll(argv[1]) ? 0 : 1;
}

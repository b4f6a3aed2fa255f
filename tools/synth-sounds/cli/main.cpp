// synth-sounds FOLDER: writes the app's interface sounds as WAV files.
#include <cstdio>

#include "tools/synth-sounds/SoundSynth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: synth-sounds FOLDER\n");
        return 2;
    }
    return zimbrel::synth::WriteAll(argv[1]) ? 0 : 1;
}

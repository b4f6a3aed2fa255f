#pragma once
// Output configuration of the audio engine and its reset.
#include <cstdint>

namespace zimbrel {

enum class AudioSpeakerMode { Mono = 1, Stereo = 2 };

struct AudioConfiguration {
    AudioSpeakerMode speakerMode = AudioSpeakerMode::Stereo;
    // Frames per mixing block (and per device buffer).
    int dspBufferSize = 1024;
    int sampleRate = 44100;
    int numRealVoices = 32;
    int numVirtualVoices = 512;
};

class AudioSettings {
public:
    static AudioConfiguration GetConfiguration();
    // Re-opens the output with the configuration; out-of-range values are
    // refused (logged, false) and the previous configuration stays.
    // Playing sources keep their positions.
    static bool Reset(const AudioConfiguration& config);
    static int outputSampleRate();
    // Seconds of audio rendered since the output was (re)opened.
    static double dspTime();
};

}  // namespace zimbrel

#pragma once
// Synthesised clips and a frequency probe for audio tests and benchmarks.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace zimbrel::test {

// A sine of hz at amplitude amp, seconds long, mono or stereo.
AudioClipPtr SineClip(const std::string& name, float hz, float seconds, int rate = 44100, int channels = 1,
                      float amp = 0.5f);
// A clip whose every sample holds its frame index / 1e6 (to read positions back).
AudioClipPtr RampClip(const std::string& name, int frames, int rate = 44100);
// One channel out of interleaved stereo.
std::vector<float> Channel(const std::vector<float>& stereo, int channel);
// The strongest frequency between lo and hi Hz (0.5 Hz resolution).
double DominantFrequency(const std::vector<float>& mono, int rate, double lo = 100, double hi = 2000);
float Rms(const std::vector<float>& mono);

}  // namespace zimbrel::test

#pragma once
// The app's interface sounds, made from code: clicks, ticks, jingles, drums
// and short voice-like cues, one 16-bit mono WAV per name. Deterministic.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zimbrel::synth {

// Every sound the app plays by name, localised variants ("_en", "_jp") included.
std::vector<std::string> SoundNames();
// Mono samples in [-1, 1] and their rate for one name.
std::vector<float> Synthesise(const std::string& name, int& rate);
// A RIFF/WAVE file of 16-bit PCM, mono.
std::string EncodeWav(const std::vector<float>& samples, int rate);
// Writes every sound into folder; false (after printing why) on failure.
bool WriteAll(const std::string& folder);

// The effects the device library plays by name ("Audio/<name>.mp3").
std::vector<std::string> EffectNames();
using Mp3Writer = std::function<bool(const std::string& path, const std::vector<float>& pcm, int rate)>;
// Writes every effect as "<name>.mp3" into folder (made when missing).
bool WriteEffects(const std::string& folder, const Mp3Writer& writeMp3);

}  // namespace zimbrel::synth

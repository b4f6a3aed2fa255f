#pragma once
// Reads a WAV file block by block through libsndfile: its rate, channel
// count and sample format, and interleaved 16-bit or float frames.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace zimbrel {

class WavFileReader {
public:
    WavFileReader() = default;
    ~WavFileReader();
    WavFileReader(const WavFileReader&) = delete;
    WavFileReader& operator=(const WavFileReader&) = delete;

    // False, with the reason in `error` when given, when the file cannot be
    // opened or is not a sound file libsndfile reads. Never logs.
    bool Open(const std::filesystem::path& path, std::string* error = nullptr);
    void Close();
    bool isOpen() const { return file_ != nullptr; }

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    int64_t frames() const { return frames_; }
    // The container is RIFF WAV and its samples are 16-bit signed PCM.
    bool isPcm16Wav() const { return pcm16Wav_; }

    // Reads up to `frames` frames (channels() values each) into out; the
    // number of frames read, 0 at the end, -1 on a read error.
    int64_t Read(int16_t* out, int64_t frames);
    int64_t Read(float* out, int64_t frames);

private:
    void* file_ = nullptr;  // SNDFILE*
    int rate_ = 0;
    int channels_ = 0;
    int64_t frames_ = 0;
    bool pcm16Wav_ = false;
};

}  // namespace zimbrel

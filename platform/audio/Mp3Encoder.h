#pragma once
// Encodes interleaved PCM to an MP3 file with LAME, block by block: variable
// bit rate, preset V2, the LAME tag (frame count, delay and padding) written
// into the first frame when the file is finished. The file is written under
// a temporary name beside the target and renamed over it only by Finish, so
// a failed or abandoned encoding leaves any earlier file as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zimbrel {

class Mp3Encoder {
public:
    Mp3Encoder() = default;
    // Abandons an unfinished file (its temporary name is removed).
    ~Mp3Encoder();
    Mp3Encoder(const Mp3Encoder&) = delete;
    Mp3Encoder& operator=(const Mp3Encoder&) = delete;

    // Starts a file for `channels` (1 or 2) at `rate` Hz (an MP3 rate, 8000
    // to 48000); the MP3 keeps both. Missing parent folders are created. False, with the reason, on a bad
    // format, an encoder or a file error. Never logs.
    bool Open(const std::filesystem::path& path, int rate, int channels, std::string* error = nullptr);
    // Encodes `frames` interleaved frames. False on an encoder or write error.
    bool Encode(const int16_t* interleaved, size_t frames);
    // Float samples, clamped to -1..1.
    bool Encode(const float* interleaved, size_t frames);
    // Flushes, writes the LAME tag and renames the file over the target.
    bool Finish(std::string* error = nullptr);
    // Drops the unfinished file.
    void Abort();
    bool isOpen() const { return gf_ != nullptr; }

private:
    bool Write(int bytes);
    void* gf_ = nullptr;  // lame_global_flags*
    std::FILE* file_ = nullptr;
    std::filesystem::path target_, temp_;
    int channels_ = 0;
    bool failed_ = false;
    std::vector<unsigned char> out_;
    std::vector<float> left_, right_;
};

}  // namespace zimbrel

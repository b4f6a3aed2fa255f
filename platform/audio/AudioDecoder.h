#pragma once
// Decodes compressed or WAV audio held in memory into an AudioClip
// (interleaved float PCM). MP3 goes through libmpg123 with gapless decoding
// (encoder delay and padding trimmed when the stream carries them); WAV and
// the other formats libsndfile reads go through libsndfile. Clips are bounded
// in length, channel count and rate.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"

namespace zimbrel {

struct AudioDecodeLimits {
    double maxSeconds = 30 * 60;
    int maxChannels = 8;
    int minRate = 1000;
    int maxRate = 192000;
};

class AudioDecoder {
public:
    // None on failure, with the reason in `error` when given. Never logs.
    static AudioClipPtr DecodeMp3(const std::string& name, const uint8_t* bytes, size_t size,
                                  std::string* error = nullptr, AudioDecodeLimits limits = {});
    static AudioClipPtr DecodeWav(const std::string& name, const uint8_t* bytes, size_t size,
                                  std::string* error = nullptr, AudioDecodeLimits limits = {});
    // Picks the decoder from the bytes (RIFF/RIFX/FORM/OggS headers: libsndfile; else MP3).
    static AudioClipPtr Decode(const std::string& name, const uint8_t* bytes, size_t size,
                               std::string* error = nullptr, AudioDecodeLimits limits = {});
};

}  // namespace zimbrel

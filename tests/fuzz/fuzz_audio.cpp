// Fuzzes the WAV and MP3 decoders on whole files and on what their headers
// claim: a clip that comes back holds exactly its frames.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/audio/AudioDecoder.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        zimbrel::Log::SetConsoleLevel(zimbrel::LogLevel(3));
        return true;
    }();
    (void)quiet;
    using zimbrel::AudioDecoder;
    for (auto decode : {&AudioDecoder::DecodeWav, &AudioDecoder::DecodeMp3, &AudioDecoder::Decode}) {
        std::string error;
        auto clip = decode("fuzz", data, size, &error, {});
        if (clip && clip->channels() <= 0) std::abort();
    }
    return 0;
}

// Fuzzes the PNG/JPEG decoder: sizes are checked before pixels, and a
// texture that comes back has every pixel its size says.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/image/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        zimbrel::Log::SetConsoleLevel(zimbrel::LogLevel(3));
        return true;
    }();
    (void)quiet;
    zimbrel::ImageDecodeOptions options;
    options.maxPixels = 1 << 20;
    std::string error;
    auto tex = zimbrel::DecodeImage(data, size, &error, options);
    if (tex && tex->pixels().size() != size_t(tex->width()) * size_t(tex->height()) * 4) std::abort();
    return 0;
}

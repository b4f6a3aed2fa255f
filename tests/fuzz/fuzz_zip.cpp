// Fuzzes the zip reader on archive bytes and the entry-name checks on every
// name it lists: reads are capped, unsafe names never join under a root.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/zip/Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        zimbrel::Log::SetConsoleLevel(zimbrel::LogLevel(3));
        return true;
    }();
    (void)quiet;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* password : {"", "devpass8"}) {
        zimbrel::ZipReader zr;
        if (!zr.OpenMemory(bytes, password)) continue;
        for (const auto& e : zr.entries()) {
            std::string out;
            if (zr.Read(e.index, out, 1 << 16) && out.size() > (1u << 16)) std::abort();
            std::filesystem::path joined;
            if (zimbrel::Paths::SafeJoin("/root-of-test", e.name, joined)) {
                auto rel = joined.lexically_normal().lexically_relative("/root-of-test");
                if (rel.empty() || *rel.begin() == "..") std::abort();
            }
        }
    }
    // The bytes as an entry name too.
    std::filesystem::path joined;
    if (zimbrel::Paths::SafeJoin("/root-of-test", bytes, joined)) {
        auto rel = joined.lexically_normal().lexically_relative("/root-of-test");
        if (rel.empty() || *rel.begin() == "..") std::abort();
    }
    return 0;
}

// Fuzzes the settings file of the data folder: whatever it holds, the
// settings load (a damaged file is moved aside) and every read answers.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

// Turns each input into settings.json in a directory of its own per process, loads it, and then
// queries a fixed set of keys through each typed getter. Nothing is compared, so a failure shows
// only as a crash or an uncaught exception.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::filesystem::path dir = [] {
        zimbrel::Log::SetConsoleLevel(zimbrel::LogLevel(3));
        auto d = std::filesystem::temp_directory_path() / ("zimbrel-fuzz-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        zimbrel::Paths::SetData(d);
        return d;
    }();
    std::error_code ec;
    // The directory outlives a single input, so leftovers, including a file moved aside by the
    // last load, are cleared first.
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove(e.path(), ec);
    std::ofstream(dir / "settings.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                 std::streamsize(size));
    zimbrel::Settings::Load();
    // Covers plain, dotted and nested names, and the empty key.
    for (const char* key : {"platform", "net.timeout", "net", "list", "a.b.c", ""}) {
        (void)zimbrel::Settings::String(key);
        (void)zimbrel::Settings::Int(key, 1);
        (void)zimbrel::Settings::Float(key, 1.0);
        (void)zimbrel::Settings::Bool(key, true);
        (void)zimbrel::Settings::Has(key);
    }
    return 0;
}

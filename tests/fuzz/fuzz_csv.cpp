// Fuzzes the localisation table: parsing and loading any bytes, then
// reading keys and switching languages.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        zimbrel::Log::SetConsoleLevel(zimbrel::LogLevel(3));
        return true;
    }();
    (void)quiet;
    using zimbrel::Localization;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Parsed apart from the load, so the parser's rows supply the keys read below.
    auto rows = Localization::ParseCSV(bytes);
    // The table is static and outlives a run; clearing it keeps one input from affecting the next.
    Localization::Reset();
    if (Localization::LoadCSV(bytes)) {
        for (const auto& lang : Localization::knownLanguages()) {
            Localization::SetLanguage(lang);
            // Every row's first cell serves as a key, the first row's included.
            for (const auto& row : rows)
                if (!row.empty()) (void)Localization::Get(row[0]);
        }
    }
    (void)Localization::Get("key104");
    return 0;
}

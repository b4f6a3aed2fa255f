// Fuzzes the JSON reader, the writer and the typed reads: any input must
// decode (or give null) without a fault, and what is written must decode.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"
#include "shell/core/JsonData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        zimbrel::Log::SetConsoleLevel(zimbrel::LogLevel(3));
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    zimbrel::json::Value v = zimbrel::json::Decode(text);
    // What the writer gives is always JSON. (A value need not come back with
    // the same kind: 1e10 as a float is written "1E+10", which reads as text.)
    std::string out = zimbrel::json::Write(v);
    zimbrel::json::Value again = zimbrel::json::Decode(out);
    if (!v.isNull() && again.isNull()) std::abort();
    if (const zimbrel::json::Object* o = v.object()) {
        using zimbrel::JsonData;
        for (const auto& [k, e] : *o) {
            (void)JsonData::GetJsonData<int32_t>(*o, k);
            (void)JsonData::GetJsonData<JsonData::Text>(*o, k);
            (void)JsonData::GetIntJsonData(o, {k, "a"});
            (void)JsonData::GetArrayJsonData(o, {k});
        }
    }
    return 0;
}

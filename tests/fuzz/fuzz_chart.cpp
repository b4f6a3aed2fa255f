// Fuzzes the chart record fill and the light-item and loop readers on
// whatever the chart holds; then writes the record and reads it back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "shell/content/ContentJson.h"
#include "shell/content/LightItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        zimbrel::Log::SetConsoleLevel(zimbrel::LogLevel(3));
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto m = zimbrel::ParseChart(text);
    if (!m) return 0;
    if (m->loop) (void)zimbrel::ParseLoop(*m->loop);
    if (m->measures)
        for (const auto& md : *m->measures) {
            if (!md || !md->beats) continue;
            for (const auto& b : *md->beats) {
                if (!b) continue;
                if (b->note && b->note->noteInfo) (void)zimbrel::ParseLightItems(*b->note->noteInfo);
                if (b->stroke && b->stroke->strokSpecial) (void)zimbrel::ParseLightItems(*b->stroke->strokSpecial);
                (void)b->GetClone();
            }
        }
    std::string out = zimbrel::json::ToJson(*m);
    auto back = zimbrel::ParseChart(out);
    if (!back) std::abort();
    return 0;
}

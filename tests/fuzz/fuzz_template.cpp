// Fuzzes the UI template reader: any text builds a template or gives null,
// and a template that builds can be instantiated and destroyed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UITemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        zimbrel::Log::SetConsoleLevel(zimbrel::LogLevel(3));
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        auto t = zimbrel::UITemplate::Parse(text, "fuzz");
        if (t) {
            auto copy = t->Instantiate(nullptr);
            if (!copy) std::abort();
            zimbrel::GameObject::Destroy(copy.get());
        }
    }
    zimbrel::Engine::Reset();
    return 0;
}

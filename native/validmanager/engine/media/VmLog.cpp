#include "engine/media/VmLog.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace vm {
namespace {
std::mutex g_logMutex;
bool Quiet() {
    const char* q = std::getenv("VALIDMANAGER_QUIET");
    return q && *q && *q != '0';
}
}  // namespace

void LogInfo(const std::string& text) {
    if (Quiet()) return;
    std::lock_guard l(g_logMutex);
    std::fprintf(stderr, "validmanager: %s\n", text.c_str());
}

void LogError(const std::string& text) {
    std::lock_guard l(g_logMutex);
    std::fprintf(stderr, "validmanager: %s\n", text.c_str());
}
}  // namespace vm

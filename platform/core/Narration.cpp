/*
 * Passes each narrated line to standard output when printing is on, and to the one listener if
 * set; a mutex guards both choices.
 */
#include "platform/core/Narration.h"

#include <cstdio>
#include <mutex>

namespace zimbrel {
namespace {
std::mutex g_mutex;
bool g_print = false;
std::function<void(const std::string&)> g_listener;
}  // namespace

void Narration::Say(std::string_view line) {
    std::function<void(const std::string&)> l;
    {
        std::lock_guard lock(g_mutex);
        if (g_print) {
            std::printf("  - %.*s\n", int(line.size()), line.data());
            std::fflush(stdout);
        }
        // Copied so that the call happens outside the lock, letting a listener call Narration
        // itself.
        l = g_listener;
    }
    if (l) l(std::string(line));
}

void Narration::SetPrinting(bool on) {
    std::lock_guard lock(g_mutex);
    g_print = on;
}

void Narration::SetListener(std::function<void(const std::string&)> l) {
    std::lock_guard lock(g_mutex);
    g_listener = std::move(l);
}

}  // namespace zimbrel

/*
 * Keeps injected key presses for one frame: PressKey queues them, BeginFrame turns the queue into
 * the down set, and one mutex guards both sets.
 */
#include "platform/scene/Input.h"

#include <mutex>

namespace zimbrel {
namespace {
std::mutex g_mutex;
std::set<int> g_queued, g_down;
}  // namespace

bool Input::GetKeyDown(KeyCode k) {
    std::lock_guard l(g_mutex);
    return g_down.count(int(k)) > 0;
}

void Input::PressKey(KeyCode k) {
    std::lock_guard l(g_mutex);
    g_queued.insert(int(k));
}

void Input::BeginFrame() {
    std::lock_guard l(g_mutex);
    g_down = std::move(g_queued);
    // A moved-from set has unspecified content, so it is emptied explicitly.
    g_queued.clear();
}

void Input::Reset() {
    std::lock_guard l(g_mutex);
    g_down.clear();
    g_queued.clear();
}

}  // namespace zimbrel

/*
 * Keeps listeners in lists keyed by exact event type and calls them in list order when an event of
 * that type is raised.
 */
#include "shell/core/EventManager.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"

namespace zimbrel {

EventManager& EventManager::Instance() {
    static EventManager* m = new EventManager();  // lives until exit
    return *m;
}

void EventManager::RemoveFrom(std::type_index type, int id) {
    auto it = _delegates.find(type);
    if (it == _delegates.end()) return;
    auto& v = it->second;
    auto e = std::find_if(v.begin(), v.end(), [&](const Entry& x) { return x.id == id; });
    if (e != v.end()) v.erase(e);
    // The emptied list goes with its map entry, so v must not be used after this.
    if (v.empty()) _delegates.erase(it);
}

void EventManager::RaiseAs(std::type_index type, const EventArgs& e) {
    auto it = _delegates.find(type);
    if (it == _delegates.end()) return;
    // Running over a copy keeps the loop valid. A listener removed during the raise is still
    // called this time, and one added waits for the next.
    auto listeners = it->second;  // listeners may add or remove while running
    for (auto& l : listeners) {
        // The try sits inside the loop so that one failing listener does not stop the rest.
        try {
            l.fn(e);
        } catch (const std::exception& ex) {
            Log::Error(std::string("[error] event listener failed: ") + ex.what());
        } catch (...) {
            Log::Error("[error] event listener failed");
        }
    }
}

void EventManager::NullEvent() { Log::Error("[error] Value cannot be null. Parameter name: e"); }

}  // namespace zimbrel

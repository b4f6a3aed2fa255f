#pragma once
// A small typed event bus. Listeners of an event type run in the order they
// were added; a listener added or removed while an event is raised takes
// effect from the next Raise. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace zimbrel {

class EventArgs {
public:
    virtual ~EventArgs() = default;
};

class GamePauseEvent : public EventArgs {
public:
    explicit GamePauseEvent(bool p) : pause(p) {}
    bool pause;
};

class EventManager {
public:
    static EventManager& Instance();

    // Returns the listener's id, used to remove it.
    template <class T>
    int AddListener(std::function<void(const T&)> listener) {
        int id = nextId_++;
        _delegates[std::type_index(typeid(T))].push_back(
            {id, [l = std::move(listener)](const EventArgs& e) { l(static_cast<const T&>(e)); }});
        return id;
    }
    template <class T>
    void RemoveListener(int id) {
        RemoveFrom(std::type_index(typeid(T)), id);
    }
    // Calls the listeners of T, the declared type of e. A null event is
    // refused with the logged argument error naming "e".
    template <class T>
    void Raise(const T* e) {
        if (!e) {
            NullEvent();
            return;
        }
        RaiseAs(std::type_index(typeid(T)), *e);
    }
    template <class T>
    void Raise(const T& e) {
        RaiseAs(std::type_index(typeid(T)), e);
    }
    void Clear() { _delegates.clear(); }

private:
    struct Entry {
        int id;
        std::function<void(const EventArgs&)> fn;
    };
    void RemoveFrom(std::type_index type, int id);
    void RaiseAs(std::type_index type, const EventArgs& e);
    static void NullEvent();
    std::map<std::type_index, std::vector<Entry>> _delegates;
    int nextId_ = 1;
};

}  // namespace zimbrel

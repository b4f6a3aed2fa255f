#pragma once
// Steps of a headless walk through the whole app (WholeAppTest): frames on
// the virtual clock until a condition holds, taps by name, the open screen,
// and what shown labels and sprites read.
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/TapDriver.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel::test::road {

// The module id of the current screen, -1 when there is none.
inline int OpenModule() {
    auto* root = Zimbrel::GETINSTANCE;
    auto* mm = root ? root->modulemanager : nullptr;
    return mm && mm->CurrentActiveModule ? mm->CurrentActiveModule->moduleID() : -1;
}

// Ticks 20 ms frames until `until` holds, for at most `seconds` of virtual
// time. Each frame also yields `yieldMs` of real time to the threads that
// answer (local servers, loaders, the sound's output). In a slow
// (sanitised, loaded) run those threads may still lag behind the frames:
// then the frames go on, a few ms apart, until as many seconds have passed
// on the wall clock.
template <class F>
bool Frames(double seconds, F until, int yieldMs = 1) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (int i = 0; i < int(seconds / 0.02); ++i) {
        if (until()) return true;
        Engine::Get().Tick(0.02);
        if (yieldMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(yieldMs));
    }
    while (std::chrono::steady_clock::now() < deadline) {
        if (until()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Engine::Get().Tick(0.02);
    }
    return until();
}

// Exactly `seconds` of virtual frames, each yielding `yieldMs` of real time.
inline void Pump(double seconds, int yieldMs = 1) {
    for (int i = 0; i < int(seconds / 0.02); ++i) {
        Engine::Get().Tick(0.02);
        if (yieldMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(yieldMs));
    }
}

// Taps the names in turn, then waits for module `id` to be the current one.
inline bool TapTo(std::vector<std::string> names, int id, double seconds = 20) {
    TapDriver taps(std::move(names));
    return Frames(seconds, [&] {
        taps.Step();
        return taps.done() && OpenModule() == id;
    });
}

// Taps `name` once it can be tapped (shown, enabled, not masked).
inline bool Tap(const std::string& name, double seconds = 5) {
    TapDriver taps({name});
    return Frames(seconds, [&] {
        taps.Step();
        return taps.done();
    });
}

inline std::string LabelText(const std::string& name) {
    GameObject* g = FindShown(name);
    UILabel* l = g ? g->GetComponent<UILabel>() : nullptr;
    return l ? l->text() : "<no label " + name + ">";
}

inline bool Shown(const std::string& name) { return FindShown(name) != nullptr; }

}  // namespace zimbrel::test::road

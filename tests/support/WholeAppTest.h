#pragma once
// The whole app in this process, headless: the boot scene starts it as the
// app does, with the given device library, the simulated instrument, the
// null audio device and the narration (the console's account) and the log
// collected. Capture-file variables a test sets before SetUp are cleared
// again. The road helpers tap through the screens as a finger would.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/TapDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Narration.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/support/TestSupport.h"

namespace zimbrel::test {

class WholeAppTest : public EngineTest {
protected:
    // library: the shipped device library or its test variant (vmTest* hooks).
    explicit WholeAppTest(const char* library) : library_(library) {}

    void SetUp() override {
        EngineTest::SetUp();
        Settings::Set("validmanager.path", library_);
        Settings::Set("ble.transport", "sim");
        Settings::Set("audio.device", "null");
        Narration::SetListener([this](const std::string& l) { lines.push_back(l); });
        logId_ = Log::AddListener([this](const LogLine& l) {
            std::lock_guard lock(logMutex_);
            log_.push_back(l.text);
        });
    }
    void TearDown() override {
        Log::RemoveListener(logId_);
        Narration::SetListener(nullptr);
        Engine::Reset();
        ::unsetenv("VALIDMANAGER_CAPTURE");
        ::unsetenv("VALIDMANAGER_CAPTURE_PACE");
        Zimbrel::ISFOREIGN = false;
        for (const char* k : {"validmanager.path", "ble.transport", "audio.device"}) Settings::Clear(k);
        EngineTest::TearDown();
    }
    bool Said(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Every narration line so far, one a line (for failure messages).
    std::string Narrated() const {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }

    // The log lines that contain `text`.
    std::vector<std::string> Logged(const std::string& text) {
        std::lock_guard lock(logMutex_);
        std::vector<std::string> out;
        for (const auto& l : log_)
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }
    // Every log line so far.
    std::vector<std::string> LogLines() {
        std::lock_guard lock(logMutex_);
        return log_;
    }

    // The current module's id, or -1.
    static int OpenModule() {
        auto* root = Zimbrel::GETINSTANCE;
        auto* mm = root ? root->modulemanager : nullptr;
        return mm && mm->CurrentActiveModule ? mm->CurrentActiveModule->moduleID() : -1;
    }
    // Ticks frames of 0.02 s until `until` holds or `seconds` have passed.
    // With `real` each frame takes the real time gone since the last one,
    // for a microphone read at its real pace (the play screens' clocks and
    // the capture then stay together).
    template <class F>
    static bool Run(double seconds, F until, bool real = false) {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        for (double t = 0; t < seconds;) {
            if (until()) return true;
            double dt = 0.02;
            if (real) {
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
                const auto now = Clock::now();
                dt = std::min(0.05, std::chrono::duration<double>(now - last).count());
                last = now;
            }
            Engine::Get().Tick(dt);
            t += dt;
        }
        return until();
    }
    // Taps `names` in turn, each once it can be tapped, until module `id` is open.
    static bool TapTo(std::vector<std::string> names, int id, bool real = false) {
        TapDriver taps(std::move(names));
        return Run(30, [&] {
            taps.Step();
            return taps.done() && OpenModule() == id;
        }, real);
    }
    // Taps `name` once it can be tapped (shown, not masked by a transition).
    static bool Tap(const std::string& name, bool real = false) {
        TapDriver taps({name});
        return Run(5, [&] {
            taps.Step();
            return taps.done();
        }, real);
    }
    template <class T>
    static T* Shown(const std::string& name) {
        GameObject* g = FindShown(name);
        return g ? g->GetComponent<T>() : nullptr;
    }
    static std::string Text(const std::string& name) {
        auto* l = Shown<UILabel>(name);
        return l ? l->text() : "<no label " + name + ">";
    }
    static std::string Sprite(const std::string& name) {
        auto* s = Shown<UISprite>(name);
        return s ? s->spriteName : "<no sprite " + name + ">";
    }

    std::vector<std::string> lines;

private:
    std::string library_;
    int logId_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

}  // namespace zimbrel::test

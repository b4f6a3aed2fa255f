#pragma once
// The whole app in this process, headless: the boot scene starts it as the
// app does, with the given device library, the simulated instrument, the
// null audio device and the narration (the console's account) collected.
// Capture-file variables a test sets before SetUp are cleared again.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/TapDriver.h"
#include "platform/core/Narration.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/support/AppRoad.h"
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
    }
    void TearDown() override {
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

    // The module id of the current screen, or -1.
    static int OpenModule() { return road::OpenModule(); }
    // Ticks 20-ms frames of the virtual clock until `until` holds (see
    // road::Frames).
    template <class F>
    static bool RunUntil(double seconds, F until) {
        return road::Frames(seconds, until, 0);
    }
    // Taps the named buttons in turn as a finger would, then waits for
    // module `id` to be the current screen.
    static bool TapThrough(std::vector<std::string> names, int id) {
        TapDriver taps(std::move(names));
        return RunUntil(20, [&] {
            taps.Step();
            return taps.done() && OpenModule() == id;
        });
    }

    std::vector<std::string> lines;

private:
    std::string library_;
};

}  // namespace zimbrel::test

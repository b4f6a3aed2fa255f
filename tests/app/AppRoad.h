#pragma once
// The whole app headless with the shipped device library, as the road
// tests drive it: boot to the sign-in screen, tap through screens on the
// virtual clock, read what is shown and what was logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/TapDriver.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/boot/AppScenes.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/support/AppRoad.h"
#include "tests/support/WholeAppTest.h"

namespace zimbrel::test {

class AppRoadTest : public WholeAppTest {
protected:
    AppRoadTest() : WholeAppTest(VALIDMANAGER_LIBRARY) {}
    void SetUp() override {
        // A microphone for the start-up check: a short file.
        ::setenv("VALIDMANAGER_CAPTURE", "file:" ZIMBREL_SOURCE_DIR "/tests/fixtures/resources/short.wav", 1);
        WholeAppTest::SetUp();
        // A case table may boot the app again in one test: start afresh.
        lines.clear();
        log_.clear();
        errors_.clear();
        logId_ = Log::AddListener([this](const LogLine& l) {
            std::lock_guard lock(logMutex_);
            log_.push_back(l.text);
            if (l.level == LogLevel::Error || l.text.find("[error]") != std::string::npos) errors_.push_back(l.text);
        });
    }
    void TearDown() override {
        Log::RemoveListener(logId_);
        WholeAppTest::TearDown();
    }

    // Boots the app to its sign-in screen.
    bool BootToSignIn() {
        RegisterAppScenes();
        Engine::Get().LoadScene(0);
        return Run(20, [&] { return Said("sign-in screen opened") && OpenModule() == int(EModuleLayerUk::login); });
    }
    static ModuleManager* Modules() {
        auto* root = Zimbrel::GETINSTANCE;
        return root ? root->modulemanager : nullptr;
    }
    // Virtual frames until `until` holds (see road::Frames), without the
    // per-frame yield.
    template <class F>
    static bool Run(double seconds, F until) {
        return road::Frames(seconds, until, 0);
    }
    // Ticks until `until` holds, each frame taking the real time gone since
    // the last one, so that the chart's clock and a take read at its real
    // pace stay together, and an answer over a real socket arrives within
    // the same seconds however slow the run.
    template <class F>
    static bool RunOnWallClock(double seconds, F until) {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        for (double t = 0; t < seconds;) {
            if (until()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            const auto now = Clock::now();
            const double dt = std::min(0.05, std::chrono::duration<double>(now - last).count());
            last = now;
            Engine::Get().Tick(dt);
            t += dt;
        }
        return until();
    }
    // Exactly `seconds` of virtual frames.
    static void Pump(double seconds) { road::Pump(seconds, 0); }
    // Taps (or types into, "name=text") each in turn, then waits for module `id`.
    static bool TapTo(std::vector<std::string> names, int id, double seconds = 20) {
        TapDriver taps(std::move(names));
        return Run(seconds, [&] {
            taps.Step();
            return taps.done() && OpenModule() == id;
        });
    }
    static bool Tap(std::vector<std::string> names, double seconds = 5) {
        TapDriver taps(std::move(names));
        return Run(seconds, [&] {
            taps.Step();
            return taps.done();
        });
    }
    static std::string Text(const std::string& name) { return road::LabelText(name); }
    // The log lines that contain `text`.
    std::vector<std::string> Logged(const std::string& text) {
        std::lock_guard lock(logMutex_);
        std::vector<std::string> out;
        for (const auto& l : log_)
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }
    // Error lines so far: ErrorsSince(ErrorCount()) reads the new ones.
    size_t ErrorCount() {
        std::lock_guard lock(logMutex_);
        return errors_.size();
    }
    // The error lines logged since error `from`, one a line.
    std::string ErrorsSince(size_t from) {
        std::lock_guard lock(logMutex_);
        std::string out;
        for (size_t i = from; i < errors_.size(); ++i) out += errors_[i] + "\n";
        return out;
    }

private:
    int logId_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> log_;
    std::vector<std::string> errors_;
};

}  // namespace zimbrel::test

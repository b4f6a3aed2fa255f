#include "tests/support/TestSupport.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Input.h"

namespace zimbrel::test {

TempDir::TempDir() {
    static std::atomic<int> n{0};
    path_ = std::filesystem::temp_directory_path() /
            ("zimbrel-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void EngineTest::SetUp() {
    Engine::Reset();
    Input::Reset();
    // The staged package the app runs from: the package folder's content
    // with the script archive, the sample song's tracks and the manifest.
    Paths::SetPackage(std::filesystem::path(ZIMBREL_BINARY_DIR) / "package");
    Paths::SetData(data_.path());
    Settings::Load();
    // No test reaches past this machine, whatever the environment says.
    Settings::Set("net.loopback_only", "true");
}

void EngineTest::TearDown() { Engine::Reset(); }

bool PumpUntil(const std::function<bool()>& pred, double seconds, double dt) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred() && std::chrono::steady_clock::now() < end) {
        Engine::Get().Tick(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
}

}  // namespace zimbrel::test

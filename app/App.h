#pragma once
#include <string>
#include <vector>

namespace zimbrel {

struct AppOptions {
    bool headless = false;
    double seconds = -1;  // < 0: default
    std::string packageDir;
    std::string dataDir;
    // The window's size when one opens.
    int windowWidth = 1280, windowHeight = 720;
    // Test option: report the sign-in screen's layout once it is shown.
    bool holdSignIn = false;
    // Headless on the wall clock (as a windowed run paces itself).
    bool realClock = false;
    // Buttons tapped in turn, each once it is shown, enabled and not masked.
    std::vector<std::string> taps;
    // Ends the run with 0 when this module opens (else 1); -1: none.
    int untilModule = -1;
};

// Why the start-up did not reach the scripts, or empty when it did.
std::string StartUpFailure();
// Wires the engine and the package, loads the boot scene and runs the loop.
// Returns 1 (with one line on stderr) when the start-up failed, else 0;
// SIGINT and SIGTERM end the run through the engine's quit.
int RunApp(const AppOptions& opt);

}  // namespace zimbrel

#pragma once
#include <string>
#include <vector>

namespace zimbrel {

struct AppOptions {
    bool headless = false;
    double seconds = -1;  // < 0: default
    std::string packageDir;
    std::string dataDir;
    // Headless on the wall clock (as a windowed run paces itself).
    bool realClock = false;
    // Buttons tapped in turn, each once it is shown, enabled and not masked.
    std::vector<std::string> taps;
    // Ends the run with 0 when this module opens (else 1); -1: none.
    int untilModule = -1;
};

// Wires the engine and the package, loads the boot scene and runs the loop.
int RunApp(const AppOptions& opt);

}  // namespace zimbrel

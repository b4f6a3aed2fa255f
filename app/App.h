#pragma once
#include <string>

namespace zimbrel {

struct AppOptions {
    bool headless = false;
    double seconds = -1;  // < 0: default
    std::string packageDir;
    std::string dataDir;
};

// Wires the engine and the package, loads the boot scene and runs the loop.
int RunApp(const AppOptions& opt);

}  // namespace zimbrel

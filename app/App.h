#pragma once
#include <string>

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
};

// Wires the engine and the package, loads the boot scene and runs the loop.
int RunApp(const AppOptions& opt);

}  // namespace zimbrel

#pragma once
// The app's desktop front end: the window that draws the UI model, with the
// package's packed atlases as its sprites. It opens unless the run is
// headless, there is no display, or SDL's video cannot start.
#include <memory>
#include <string>

namespace zimbrel {

struct AppOptions;
class GameObject;
class UIRenderer;

class DesktopFrontEnd {
public:
    // Null when the run goes without a window; `why` then says why.
    static std::unique_ptr<DesktopFrontEnd> Start(const AppOptions& opt, std::string& why);
    ~DesktopFrontEnd();

private:
    DesktopFrontEnd() = default;
    void WatchSignIn();
    void Report(const char* what, GameObject* under);
    std::unique_ptr<UIRenderer> renderer_;
    int watchHook_ = 0;
    bool reported_ = false, promptReported_ = false;
};

// Whether a display is present for a window (DISPLAY or WAYLAND_DISPLAY set).
bool DisplayPresent();

}  // namespace zimbrel

#pragma once
// The desktop window: an SDL2 window and renderer that submits draw lists,
// and turns the window's mouse and keys into the UI's pointer and key input.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Letterbox.h"

namespace zimbrel {

struct WindowOptions {
    std::string title = "Zimbrel";
    int width = 1280, height = 720;
};

class SdlWindow {
public:
    // Null when SDL's video cannot start or the window cannot be made; the
    // reason is logged.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& opt);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The letterbox of the current drawable size.
    Letterbox letterbox() const;
    // Handles pending window events: mouse to UIPointer (in reference units),
    // Escape to Input's back key, closing to Engine::Quit().
    void PollEvents();
    // Clears to the bars' colour and draws the batches.
    void Present(const std::vector<DrawBatch>& batches);
    // Top-left corner of the drawable area on the screen, and its size.
    void Placement(int& x, int& y, int& w, int& h) const;
    std::string rendererName() const;

private:
    SdlWindow() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zimbrel

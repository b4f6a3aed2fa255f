#pragma once
// The desktop front end on the engine: each frame's window events are read
// at the start of the frame and the widget model is drawn at its end.
#include <memory>

#include "platform/render/DrawList.h"
#include "platform/render/SdlWindow.h"

namespace zimbrel {

class UIRenderer {
public:
    UIRenderer(std::unique_ptr<SdlWindow> window, SpriteResolver resolver);
    ~UIRenderer();
    // Adds the engine hooks (events at EarlyUpdate, drawing at EndOfFrame).
    void Attach();
    void Detach();
    // Draws the current model once.
    void DrawFrame();
    SdlWindow& window() { return *window_; }

private:
    std::unique_ptr<SdlWindow> window_;
    DrawListBuilder builder_;
    int earlyHook_ = 0, drawHook_ = 0;
    uint64_t engineSerial_ = 0;
};

}  // namespace zimbrel

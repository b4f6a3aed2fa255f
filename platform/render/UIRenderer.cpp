#include "platform/render/UIRenderer.h"

#include "platform/scene/Engine.h"
#include "platform/ui/FontMetrics.h"

namespace zimbrel {

UIRenderer::UIRenderer(std::unique_ptr<SdlWindow> window, SpriteResolver resolver)
    : window_(std::move(window)), builder_(std::move(resolver), &FontMetrics::Current()) {}

UIRenderer::~UIRenderer() { Detach(); }

void UIRenderer::Attach() {
    Detach();
    auto& e = Engine::Get();
    engineSerial_ = e.serial();
    // Before the input hook of the frame, so a press is seen in this frame.
    earlyHook_ = e.AddHook(Phase::EarlyUpdate, [this] { window_->PollEvents(); }, -100);
    drawHook_ = e.AddHook(Phase::EndOfFrame, [this] { DrawFrame(); }, 1000);
}

void UIRenderer::Detach() {
    auto& e = Engine::Get();
    if (e.serial() == engineSerial_) {
        if (earlyHook_) e.RemoveHook(earlyHook_);
        if (drawHook_) e.RemoveHook(drawHook_);
    }
    earlyHook_ = drawHook_ = 0;
}

void UIRenderer::DrawFrame() {
    // The measurer may have been replaced since the last frame.
    builder_.SetFont(&FontMetrics::Current());
    window_->Present(builder_.Build(UIDrawOrder::CollectScene(), window_->letterbox()));
}

}  // namespace zimbrel

#pragma once
// The facade of the prompt window that the root creates at start-up and the
// scripts receive: message boxes, loading indicators with ids, the progress
// bar, the quit box and the video panel.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/GameObject.h"
#include "shell/prompt/WindowPrompt.h"

namespace zimbrel {

class ModuleManager;

enum class EAlterType : int32_t { oneButton = 1, twoButton = 2 };

class PromptManager {
public:
    // Opens the prompt window at once through the module manager (the root's
    // when none is given). Without the window every call logs and does nothing.
    explicit PromptManager(ModuleManager* modules = nullptr);

    Weak<WindowPrompt> promptUI;
    int32_t currentLoadingId = -1;

    void ShowPrompt(EAlterType type, const std::string& title, const std::string& text, std::function<void()> ok,
                    std::function<void()> cancel);
    void ClosePrompt();
    int32_t ShowLoading();
    void CloseLoading();
    void CloseLoading(int32_t id);
    bool IsLoading();
    void ShowProcessing();
    // A new progress receiver (0..1) bound to the window.
    std::function<void(float)> OnProcess();
    void CloseProcessing();
    void ShowQuit();
    void PlayVideo(const std::string& id, std::function<void()> onFinish, std::function<void()> onclose);
    // A lesson video with its timed events; onFinish runs at its end as
    // given (no restart is offered) and there is no close action.
    void PlayCourseVideo(const Ref<videoCourseData>& videodata, std::function<void()> onFinish);
    void CloseVideo();
    bool IsVideoing();

    // Expires when this manager is destroyed (for hooks that keep a pointer).
    std::weak_ptr<const bool> lifetime() const { return alive_; }

private:
    WindowPrompt* Window(const char* op);
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace zimbrel

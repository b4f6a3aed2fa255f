/*
 * Opens the prompt window once, in the constructor, and forwards later requests to it through a
 * weak reference. Requests fetch the window through Window(), which logs the operation's name when
 * it is gone, so the callers here only skip their work. The progress receiver is the exception: it
 * carries its own weak reference and stays silent. Loading ids are kept here, not in the window,
 * which knows a single indicator.
 */
#include "shell/prompt/PromptManager.h"

#include <memory>

#include "platform/core/Log.h"
#include "shell/core/IDCreater.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {

// The templates are registered before OpenWindow runs, so that the "WindowPrompt" reader exists by
// the time the window is built.
PromptManager::PromptManager(ModuleManager* modules) {
    currentLoadingId = -1;
    RegisterPromptTemplates();
    if (!modules && Zimbrel::GETINSTANCE) modules = Zimbrel::GETINSTANCE->modulemanager;
    if (!modules) {
        Log::Error("[error] PromptManager: no module manager to open \"UI_Prompt\"");
        return;
    }
    UIBase* w = modules->OpenWindow(std::make_shared<ModuleDataPrompt>(), EModuleTransitionType::eFadeInOut);
    // The cast gives null both when no window opened and when one of another class did, so one
    // test covers both.
    auto* prompt = dynamic_cast<WindowPrompt*>(w);
    if (!prompt) {
        Log::Error("[error] PromptManager: \"UI_Prompt\" did not open as a WindowPrompt");
        return;
    }
    promptUI.Reset(prompt);
    prompt->gameObject()->SetActive(true);
}

WindowPrompt* PromptManager::Window(const char* op) {
    WindowPrompt* w = promptUI.get();
    if (!w) Log::Error(std::string("[error] PromptManager.") + op + ": no prompt window");
    return w;
}

void PromptManager::ShowPrompt(EAlterType type, const std::string& title, const std::string& text,
                               std::function<void()> ok, std::function<void()> cancel) {
    WindowPrompt* w = Window("ShowPrompt");
    if (!w) return;
    switch (type) {
        case EAlterType::twoButton:
            w->ShowPrompt2(title, text, std::move(ok), std::move(cancel));
            break;
        case EAlterType::oneButton:
            w->ShowPrompt1(title, text, std::move(ok));
            break;
        default:
            break;
    }
}

void PromptManager::ClosePrompt() {
    if (WindowPrompt* w = Window("ClosePrompt")) w->ClosePrompt();
}

int32_t PromptManager::ShowLoading() {
    if (WindowPrompt* w = Window("ShowLoading")) w->ShowLoading();
    // An id is handed out even without a window, so the caller's later CloseLoading(id) works the
    // same way.
    int32_t id = IDCreater::GetID();
    currentLoadingId = id;
    return id;
}

void PromptManager::CloseLoading() {
    if (WindowPrompt* w = Window("CloseLoading")) w->CloseLoading();
}

void PromptManager::CloseLoading(int32_t id) {
    Log::Error("Close LoadingID:" + std::to_string(id) + "  currentID:" + std::to_string(currentLoadingId));
    // Only the latest id closes the indicator: if ShowLoading returned 7 and then 8, closing 7
    // leaves it up for the second caller and closing 8 hides it.
    if (id == currentLoadingId) CloseLoading();
}

bool PromptManager::IsLoading() {
    WindowPrompt* w = Window("IsLoading");
    return w && w->IsLoading();
}

void PromptManager::ShowProcessing() {
    if (WindowPrompt* w = Window("ShowProcessing")) w->ShowProcess();
}

std::function<void(float)> PromptManager::OnProcess() {
    // The receiver captures the weak reference and not this, so it may outlive both manager and
    // window.
    Weak<WindowPrompt> w = promptUI;
    return [w](float p) {
        if (WindowPrompt* win = w.get()) win->OnUpdateProcess(p);
    };
}

void PromptManager::CloseProcessing() {
    if (WindowPrompt* w = Window("CloseProcessing")) w->CloseProcess();
}

void PromptManager::ShowQuit() {
    if (WindowPrompt* w = Window("ShowQuit")) w->ShowQuit();
}

void PromptManager::PlayVideo(const std::string& id, std::function<void()> onFinish, std::function<void()> onclose) {
    WindowPrompt* w = Window("PlayVideo");
    if (!w) return;
    Weak<WindowPrompt> self(w);
    // The caller's action runs first and the window is looked up after it, because that action may
    // destroy the window.
    auto finish = [self, onFinish = std::move(onFinish)] {
        if (onFinish) onFinish();
        if (WindowPrompt* win = self.get()) win->OnVideoFinish();
    };
    w->PlayVideo(id, std::move(finish), std::move(onclose));
}

void PromptManager::PlayCourseVideo(const Ref<videoCourseData>& videodata, std::function<void()> onFinish) {
    if (WindowPrompt* w = Window("PlayCourseVideo")) w->PlayVideoCourse(videodata, std::move(onFinish));
}

void PromptManager::CloseVideo() {
    if (WindowPrompt* w = Window("CloseVideo")) w->CloseVideo();
}

bool PromptManager::IsVideoing() {
    WindowPrompt* w = Window("IsVideoing");
    return w && w->IsVideoing();
}

}  // namespace zimbrel

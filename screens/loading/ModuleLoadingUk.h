#pragma once
// The loading screen: takes one request (ModuleDataUkLoading), preloads its
// resources with a bounded number of loads at once, releases what nothing
// references, waits 0.5 s, jumps to the target screen with a fade and runs
// the completion action. Back abandons the request and opens the main menu.
//
// The download and conversion phases keep their state here (downLoadRes,
// convertBGM); while either is set the preload pump waits.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/UIBase.h"

namespace zimbrel {

class UIButton;

class ModuleLoadingUk : public Cloneable<ModuleLoadingUk, UIBaseModule> {
public:
    UIData::Text downloadId1;
    UIData::Text downloadId2;
    bool cancel = false;
    bool downLoadRes = false;
    bool convertBGM = false;
    bool finishLoading = false;
    int32_t currentBGM = -1;
    std::string currentBGMPath;
    Weak<UIButton> btnBack;
    bool startLoading = false;
    int32_t isLoading = 0;
    int32_t loadCount = 0;
    int32_t finishLoad = 0;
    std::vector<ResHandlePtr> needLoad;
    std::vector<std::pair<int32_t, ResHandlePtr>> BGMConvert;
    ResHandlePtr SPEEDConvert;
    UIDataPtr moduleToLoad;
    std::function<void()> callBack;
    // From the request: a failed preload shows the prompt (start-up only).
    bool promptOnFailure = false;
    // Title and text keys of that prompt.
    static constexpr const char* kFailedTitleKey = "key104";
    static constexpr const char* kFailedTextKey = "key310";

    void LoadModule(UIDataPtr data) override;
    bool UnloadModule(bool destroy) override;
    void DidfinishTransition() override { startLoading = true; }
    int32_t moduleID() const override { return int32_t(EModuleLayerUk::loading); }
    void Update() override;

    void OnLoadAsset(const ResHandlePtr& handle);
    void OnFinishLoading();
    void JumpModule();
    void OnClickBack();

    // Registers the template reader of this screen ("ModuleLoadingUk").
    static void RegisterTemplate();

private:
    void SetProgress(const std::string& text, float fill);
    void CountFinished();
    void ShowFailurePrompt();
    // Failed preloads the prompt's button has not gone past yet.
    int32_t failedWaiting_ = 0;
    bool failurePromptShown_ = false;
    // Drops a prompt's answer meant for an earlier request.
    uint32_t requestGeneration_ = 0;
};

}  // namespace zimbrel

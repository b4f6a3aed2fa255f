#pragma once
// The loading screen: takes one request (ModuleDataUkLoading), preloads its
// resources with a bounded number of loads at once, releases what nothing
// references, waits 0.5 s, jumps to the target screen with a fade and runs
// the completion action. Back abandons the request and opens the main menu.
//
// Before the preloads come the download phase (a lesson video, a course or
// library song package, then an optional second course package; published
// builds only) and the conversion phase (each MP3 of BGMConvert to its WAV,
// one after another, then the speed-practice source to headerless PCM).
// While either flag (downLoadRes, convertBGM) is set the preload pump waits.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/UIBase.h"

namespace zimbrel {

class UIButton;
class ZTimer;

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

    // Download phase.
    void OnProcessingDownload(float progress);
    void OnFinishDownload();
    void OnFinishDownload2();
    // Conversion phase. OnPCMEvent is also the recorder's event receiver and
    // may run on the recorder's thread (see PcmReceiver).
    void CheckBGM();
    void OnFinishConvert();
    void OnPCMEvent(int32_t eventType);
    // Opens the companion app (no template node binds it).
    void OnClickSorvane();

    // The tip's random source (uniform 0..9 draws); tests seed it.
    static std::mt19937& TipRandom();

    void OnLoadAsset(const ResHandlePtr& handle);
    void OnFinishLoading();
    void JumpModule();
    void OnClickBack();

    // Registers the template reader of this screen ("ModuleLoadingUk").
    static void RegisterTemplate();

    // What the recorder's thread may touch: the map's size, kept by the main
    // thread, and a weak handle to the screen, read only by posted steps on
    // the main thread. The receiver outlives the screen, so it holds this and
    // never the screen itself.
    struct PcmReceiver {
        std::atomic<int32_t> bgmCount{0};
        Weak<ModuleLoadingUk> screen;
        // The scheduler, taken on the main thread when the request starts:
        // the recorder's thread never looks it up itself.
        ZTimer* scheduler = nullptr;
    };

private:
    void StartConversionPhase();
    void StartSecondDownload();
    void DownloadVideo(const std::string& id);
    // A failed lesson video: the one-button prompt "key276", OK as Back.
    void OnVideoFailed();
    // The full paths of a handle and of the WAV of key k; false (logged) when
    // the name is refused by the path rules.
    bool SourcePath(const ResHandlePtr& handle, std::string& out) const;
    bool WavPath(int32_t key, std::string& out) const;
    void ConversionFailed();
    // Converts one file (to a WAV with its header, or to raw PCM); when it
    // is done for this request, `then` runs, else the conversion phase fails.
    void Convert(bool wav, const std::string& source, const std::string& out, void (*then)(ModuleLoadingUk*));
    void CountBGM();
    // The recorder's step posted to the main thread: one step, unless it is
    // meant for an earlier request.
    static void PostStep(const std::shared_ptr<PcmReceiver>& r);
    std::shared_ptr<PcmReceiver> pcm_;
    // A conversion was started and has not reported yet.
    bool converting_ = false;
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

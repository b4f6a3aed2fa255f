#include "screens/loading/ModuleLoadingUk.h"

#include <cstdio>
#include <random>

#include "platform/core/Log.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UITemplate.h"
#include "platform/ui/Widgets.h"
#include "shell/config/Config.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/prompt/PromptManager.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"

namespace zimbrel {
namespace {

std::string Percent(float value, bool twoDecimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, twoDecimals ? "%.2f%%" : "%.0f%%", double(value));
    return buf;
}

ResourceManager* Resources() {
    return Zimbrel::GETINSTANCE ? Zimbrel::GETINSTANCE->resourcemanager : nullptr;
}

ModuleManager* Modules() { return Zimbrel::GETINSTANCE ? Zimbrel::GETINSTANCE->modulemanager : nullptr; }

}  // namespace

void ModuleLoadingUk::SetProgress(const std::string& text, float fill) {
    if (UILabel* l = GetUILabel("LoadingPercent")) l->SetText(text);
    if (UISprite* s = GetUISprite("LoadingProcess")) s->SetFillAmount(fill);
}

void ModuleLoadingUk::LoadModule(UIDataPtr data) {
    SetModuleActive(true);
    auto request = std::dynamic_pointer_cast<ModuleDataUkLoading>(data);
    if (!request) {
        Log::Error("[error] the loading screen takes only a loading request");
        return;
    }
    downLoadRes = false;
    moduleToLoad = request->moduleToLoad;
    callBack = request->CallBack;
    needLoad = request->loadList;
    BGMConvert = std::move(request->BGMConvert);
    request->BGMConvert.clear();
    SPEEDConvert = request->SPEEDConvert;
    promptOnFailure = request->promptOnFailure;
    failedWaiting_ = 0;
    failurePromptShown_ = false;
    ++requestGeneration_;
    isLoading = 0;
    finishLoad = 0;
    finishLoading = false;
    loadCount = int32_t(needLoad.size());
    startLoading = false;
    SetProgress(Percent(0, true), 0);
    if (UIButton* b = GetUIButton("btnBack")) {
        btnBack.Reset(b);
        EventDelegate::Set(b->onClick, EventDelegate([this] { OnClickBack(); }, this, "OnClickBack"));
    }
    cancel = false;
    static std::mt19937 rng{std::random_device{}()};
    int r = std::uniform_int_distribution<int>(0, 9)(rng);
    if (UILabel* tip = GetUILabel("TipsLabel")) tip->SetText(UINodeManager::Get("key" + std::to_string(226 + r)));
}

bool ModuleLoadingUk::UnloadModule(bool destroy) {
    if (UILabel* l = GetUILabel("LoadingPercent")) l->SetText(Percent(0, true));
    Unload(destroy);
    return true;
}

void ModuleLoadingUk::Update() {
    if (downLoadRes || convertBGM) return;
    if (loadCount == 0) {
        if (!finishLoading) {
            SetProgress("100%", 1);
            OnFinishLoading();
        }
        return;
    }
    if (!startLoading || needLoad.empty() || isLoading >= Config::Instance()->maxLoadFileNum) return;
    ResourceManager* rm = Resources();
    if (!rm) {
        Log::Error("[error] the loading screen has no resource manager");
        return;
    }
    ResHandlePtr h = needLoad.back();
    needLoad.pop_back();
    ++isLoading;
    Weak<ModuleLoadingUk> self(this);
    rm->Load(h, [self](const ResHandlePtr& done) {
        if (self) self->OnLoadAsset(done);
    });
}

void ModuleLoadingUk::OnLoadAsset(const ResHandlePtr& handle) {
    --isLoading;
    if (handle && handle->HandleState == EResHandleState::Fail) {
        Log::Error("[error] preload failed: " + handle->Name);
        // A failed preload is not counted: the screen waits for Back, except
        // at start-up, where the prompt lets the user go on without it.
        if (promptOnFailure) {
            ++failedWaiting_;
            ShowFailurePrompt();
        }
        return;
    }
    ++finishLoad;
    CountFinished();
}

void ModuleLoadingUk::CountFinished() {
    float share = loadCount == 0 ? 1.0f : float(finishLoad) / float(loadCount);
    SetProgress(Percent(share * 100.0f, false), share);
    if (finishLoad >= loadCount && !finishLoading) OnFinishLoading();
}

void ModuleLoadingUk::ShowFailurePrompt() {
    if (failurePromptShown_) return;  // one prompt answers every failure so far
    failurePromptShown_ = true;
    Weak<ModuleLoadingUk> self(this);
    const uint32_t gen = requestGeneration_;
    auto goOn = [self, gen] {
        ModuleLoadingUk* me = self.get();
        if (!me || me->requestGeneration_ != gen) return;
        me->failurePromptShown_ = false;
        me->finishLoad += me->failedWaiting_;
        me->failedWaiting_ = 0;
        me->CountFinished();
    };
    auto* root = Zimbrel::GETINSTANCE;
    if (root && root->promptmanager && root->promptmanager->promptUI.get()) {
        root->promptmanager->ShowPrompt(EAlterType::oneButton, Localization::Get(kFailedTitleKey),
                                        Localization::Get(kFailedTextKey), goOn, nullptr);
    } else {
        Log::Error("[error] loading: no prompt window; going on without the failed resources");
        ZTimer::Instance()->RunOnMainThread(goOn, 0);
    }
}

void ModuleLoadingUk::OnFinishLoading() {
    finishLoading = true;
    // Release what nothing references before the next screen comes.
    if (ResourceManager* rm = Resources()) {
        rm->UnLoadUnUsed(EResType::Texture2D);
        rm->UnLoadUnUsed(EResType::Atlas);
    }
    Weak<ModuleLoadingUk> self(this);
    ZTimer::Instance()->RunOnMainThread([self] {
        if (self) self->JumpModule();
    }, 0.5f);
}

void ModuleLoadingUk::JumpModule() {
    if (cancel) return;
    if (moduleToLoad) {
        if (ModuleManager* mm = Modules()) mm->JumpModule(moduleToLoad, EModuleTransitionType::eFadeInOut);
    }
    if (callBack) callBack();
}

void ModuleLoadingUk::OnClickBack() {
    cancel = true;
    if (ModuleManager* mm = Modules())
        mm->OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eFadeInOut);
}

void ModuleLoadingUk::RegisterTemplate() {
    UITemplate::Register("ModuleLoadingUk", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<ModuleLoadingUk>();
    });
}

}  // namespace zimbrel

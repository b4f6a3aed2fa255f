#include "webclient/social/ModuleShareUk.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UITemplate.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/prompt/PromptManager.h"
#include "shell/root/Zimbrel.h"
#include "webclient/social/JQZimbrelShareSDK.h"

namespace zimbrel {
namespace {

void Sound(const char* name) {
    if (ModuleShareUk::playSound) ModuleShareUk::playSound(name);
}

ModuleManager* Modules() {
    Zimbrel* root = Zimbrel::GETINSTANCE;
    return root ? root->modulemanager : nullptr;
}

PromptManager* Prompts() {
    Zimbrel* root = Zimbrel::GETINSTANCE;
    return root ? root->promptmanager : nullptr;
}

}  // namespace

void ModuleShareUk::Awake() {
    UIBaseWindow::Awake();
    receiver_ = std::make_shared<ShareReceiver>();
    receiver_->screen.Reset(this);
}

std::string ModuleShareUk::ShareIdOf(const std::string& url) {
    std::string path = url;
    // A query or fragment is not part of the file name.
    if (size_t q = path.find_first_of("?#"); q != std::string::npos) path.resize(q);
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void ModuleShareUk::LoadModule(UIDataPtr data) {
    auto record = std::dynamic_pointer_cast<ModuleDataViZovir>(data);
    if (!record) {
        Log::Error("[error] the share window takes only a ModuleDataViZovir record");
        return;
    }
    shareUrl = record->shareId.value_or("");
    UserDataUk::lastshareid = ShareIdOf(shareUrl);
    SetModuleActive(true);
    if (!receiver_) {
        receiver_ = std::make_shared<ShareReceiver>();
        receiver_->screen.Reset(this);
    }

    btnback = GetUIButton("btnCancel");
    btnWeixin = GetUIButton("btnWeixin");
    btnWeixinFriendCircle = GetUIButton("btnWeixinPengyouquan");
    btnWeibo = GetUIButton("btnWeibo");
    facebookBtn = GetUIButton("btnFacebook");
    china = GetUINode("china");
    foreign = GetUINode("foreign");

    AddClick("btnCancel", "OnClickBack", [this] { OnClickBack(); });
    AddClick("btnWeixin", "OnClickShareWeixin", [this] { OnClickShareWeixin(false); });
    AddClick("btnWeixinPengyouquan", "OnClickShareWeixinMoments", [this] { OnClickShareWeixin(true); });
    AddClick("btnWeibo", "OnClickShareSinaWeibo", [this] { OnClickShareSinaWeibo(); });
    AddClick("btnFacebook", "OnClickShareFacebook", [this] { OnClickShareFacebook(); });

    if (UINode* n = china.get()) n->gameObject()->SetActive(!Zimbrel::ISFOREIGN);
    if (UINode* n = foreign.get()) n->gameObject()->SetActive(Zimbrel::ISFOREIGN);
    if (UIButton* b = btnWeixin.get()) b->gameObject()->SetActive(false);
}

bool ModuleShareUk::UnloadModule(bool) {
    Unload(false);
    return true;
}

void ModuleShareUk::OnClickBack() {
    if (ModuleManager* mm = Modules()) mm->CloseWindow(false, EModuleTransitionType::eDirectOpen);
    else Log::Error("[error] the share window's back: no module manager");
    Sound("button2");
}

void ModuleShareUk::OnClickShareFacebook() {
    Sound("button1");
    StartShare(SocialSdk::kFacebook, "Tavindor", "share.logo_facebook", "Tavindor");
}

void ModuleShareUk::OnClickShareWeixin(bool moments) {
    Sound("button1");
    Log::Error("OnClickShareWeixin:" + shareUrl);
    StartShare(moments ? SocialSdk::kWeChatMoments : SocialSdk::kWeChat, "我的录音分享", "share.logo_wechat",
               "我的录音");
}

void ModuleShareUk::OnClickShareSinaWeibo() {
    StartShare(SocialSdk::kSinaWeibo, "录音分享", "share.logo_weibo", "我的录音");
}

void ModuleShareUk::StartShare(int32_t platform, const std::string& text, const std::string& pictureSetting,
                               const std::string& title) {
    std::shared_ptr<ShareReceiver> receiver = receiver_;
    SocialSdk::Get()->Share(platform, text, Settings::String(pictureSetting), title, shareUrl,
                            [receiver](int p, int status, std::string error) {
                                PostShareFinish(receiver, p, status, std::move(error));
                            });
}

void ModuleShareUk::OnShareFinish(int32_t platform, int32_t status, const std::string& error) {
    PostShareFinish(receiver_, platform, status, error);
}

void ModuleShareUk::PostShareFinish(const std::shared_ptr<ShareReceiver>& receiver, int32_t platform, int32_t status,
                                    std::string error) {
    // The receiver is only read on the main thread, in the posted step.
    ZTimer::PostFromAnyThread([receiver, platform, status, error = std::move(error)] {
        HandleShareFinish(receiver ? receiver->screen.get() : nullptr, platform, status, error);
    });
}

void ModuleShareUk::HandleShareFinish(ModuleShareUk* screen, int32_t platform, int32_t status,
                                      const std::string& error) {
    PromptManager* prompts = Prompts();
    if (status == SocialSdk::kSuccess) {
        Weak<ModuleShareUk> window(screen);
        if (prompts)
            prompts->ShowPrompt(
                EAlterType::oneButton, Localization::Get("key32"), Localization::Get("key106"),
                [window] {
                    // Only while this window is the open one: a window closed
                    // in the meantime never takes another window with it.
                    ModuleManager* mm = Modules();
                    ModuleShareUk* w = window.get();
                    if (mm && w && mm->currentUIWindow.get() == w && w->gameObject()->activeSelf())
                        mm->CloseWindow(false, EModuleTransitionType::eDirectOpen);
                },
                nullptr);
        else
            Log::Error("[error] the share window's result: no prompt window");
        Log::Info("分享成功");
    } else {
        if (prompts)
            prompts->ShowPrompt(EAlterType::oneButton, Localization::Get("key177"),
                                Localization::Get("key104") + ":" + error, nullptr, nullptr);
        else
            Log::Error("[error] the share window's result: no prompt window");
        Log::Info("分享失败:" + error);
    }
    if (JQZimbrelShareSDK* bridge = JQZimbrelShareSDK::Current())
        bridge->socialShareCallback(platform, status, error);
    else
        Log::Error("[error] the share window's result: no share service; nothing reported");
}

void ModuleShareUk::RegisterTemplate() {
    UITemplate::Register("ModuleShareUk", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<ModuleShareUk>();
    });
}

}  // namespace zimbrel

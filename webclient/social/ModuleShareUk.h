#pragma once
// The share window (module 22): shares the page of an uploaded recording to
// a social platform through the social SDK's direct share, shows the result
// in a prompt and has a successful share reported to the web service
// (JQZimbrelShareSDK::socialShareCallback). Opened with a ModuleDataViZovir
// whose shareId is the page's address; the template is "UI_SharePanel".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/ui/Controls.h"
#include "shell/modules/UIBase.h"
#include "shell/ui/UINode.h"

namespace zimbrel {

class ModuleShareUk : public Cloneable<ModuleShareUk, UIBaseWindow> {
public:
    ModuleShareUk() = default;
    // A template copy looks its nodes up afresh and gets its own receiver.
    ModuleShareUk(const ModuleShareUk& o) : Cloneable(o) {}
    // The address received.
    std::string shareUrl;
    Weak<UIButton> btnback;
    Weak<UIButton> btnWeixin;
    Weak<UIButton> btnWeixinFriendCircle;
    Weak<UIButton> btnWeibo;
    Weak<UIButton> facebookBtn;
    Weak<UINode> china;
    Weak<UINode> foreign;

    // Takes shareId into shareUrl and UserDataUk::lastshareid (the last path
    // segment without its extension), shows the window and wires the nodes.
    void LoadModule(UIDataPtr data) override;
    // Only hides the window, whatever is asked; true.
    bool UnloadModule(bool destroy) override;
    int32_t moduleID() const override { return 22; }

    void OnClickBack();
    void OnClickShareFacebook();
    void OnClickShareWeixin(bool moments);
    void OnClickShareSinaWeibo();
    // The result of a direct share, from any thread: the handling is posted
    // to the main thread first.
    void OnShareFinish(int32_t platform, int32_t status, const std::string& error);

    // The shared file's id of a share page address: its last path segment
    // without the extension ("https://h/share/view/ab12.mp3" gives "ab12").
    static std::string ShareIdOf(const std::string& url);

    // Plays a click sound (installed by the root; none plays nothing).
    static inline std::function<void(const std::string&)> playSound;

    // Registers the template reader of this window ("ModuleShareUk").
    static void RegisterTemplate();

    void Awake() override;

    // What a result's thread may hold: a weak handle to the window, read only
    // by the step posted to the main thread.
    struct ShareReceiver {
        Weak<ModuleShareUk> screen;
    };

private:
    void StartShare(int32_t platform, const std::string& text, const std::string& pictureSetting,
                    const std::string& title);
    static void PostShareFinish(const std::shared_ptr<ShareReceiver>& receiver, int32_t platform, int32_t status,
                                std::string error);
    // On the main thread: the prompt and the report (screen may be gone).
    static void HandleShareFinish(ModuleShareUk* screen, int32_t platform, int32_t status, const std::string& error);
    std::shared_ptr<ShareReceiver> receiver_;
};

}  // namespace zimbrel

#pragma once
// The pause window a scrolling play screen opens over itself (module 7). It
// calls the play screen back through the four actions of its record: pause
// as soon as it is filled, then continue, return, restart, or a detour to
// the tuner. It holds no game state.
#include <functional>

#include "platform/ui/Controls.h"
#include "shell/modules/UIBase.h"

namespace zimbrel {

class ModuleGamePauseUk : public Cloneable<ModuleGamePauseUk, UIBaseWindow> {
public:
    std::function<void()> onPause;
    std::function<void()> onResume;
    std::function<void()> onRestart;
    std::function<void()> onGoBack;

    int32_t moduleID() const override { return 7; }
    // Copies the actions of the record (ModuleDataUkGamePause); without a
    // go-back action the default one is used; then Init().
    void LoadModule(UIDataPtr moduledata) override;
    bool UnloadModule(bool destroy) override;
    void DidfinishTransition() override { UIBaseWindow::DidfinishTransition(); }

    // Binds the buttons, then runs onPause.
    void Init();
    void OnClickGoon();
    void OnClickReturn();
    void OnClickRestart();
    void OnTune();

    // The default go-back: the level-type selection (module 10) of the
    // current level, with the fade. A current level outside the course list
    // is logged and the selection opens without "levelData".
    static void DefaultGoBack();

    // Registers the template reader of this window ("ModuleGamePauseUk").
    static void RegisterTemplate();
};

}  // namespace zimbrel

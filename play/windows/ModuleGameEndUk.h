#pragma once
// The result window of a course level in the scrolling modes (module 6, a
// window over the play screen, which stays loaded behind it). It shows the
// key-chord share and the pass share against their requirements, the stars
// and the fail text of the level end; stores better stars (which syncs
// them), reports a level's first pass, marks a level just unlocked, plays
// the unlock video of certain levels at Back, and offers again, home, next
// and back. Once it has opened, the fretboard shows its idle lights again.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/scene/Math.h"
#include "platform/ui/Controls.h"
#include "shell/modules/UIBase.h"

namespace zimbrel {

class ModuleGameEndUk : public Cloneable<ModuleGameEndUk, UIBaseWindow> {
public:
    bool fromLib = false;
    Color passColor{145 / 255.0f, 219 / 255.0f, 161 / 255.0f, 1.0f};
    Color failColor{1.0f, 60 / 255.0f, 60 / 255.0f, 1.0f};
    int32_t keyPercent = 0;
    int32_t keyReq = 0;
    int32_t scorePercent = 0;
    int32_t scoreReq = 0;
    // 0 or 3 from the level end; more than 1 counts as a pass.
    int32_t star = 0;
    std::string text;
    std::string keychord;
    // This pass has just opened the next level.
    bool isUnlock = false;
    Weak<UIButton> againBtn, homeBtn, backBtn, NextBtn;
    std::function<void()> restartAction;

    int32_t moduleID() const override { return 6; }
    // Reads the record (ModuleDataUkGameEnd), decides the unlock mark and
    // the stars (a library song stores and reports nothing), then Init().
    void LoadModule(UIDataPtr moduledata) override;
    // Hides the window; the window object is never destroyed.
    bool UnloadModule(bool destroy) override;
    void DidfinishTransition() override;

    // Fills and binds the window.
    void Init();
    void OnClickPlayAgain();
    void OnClickHome();
    void OnClickNext();
    void OnClickBack();

    // The unlock video of a level ("strikeshelp.mp4" for level 1 in the
    // domestic edition only, "advanced.mp4" for 5, "finishedgame.mp4" for
    // 10); empty for none.
    static std::string UnlockVideo(int32_t level, bool foreign);
    // The preference that records that the unlock after level L was shown.
    static std::string UnlockKey(int32_t level) { return "LEVELUNLOCK" + std::to_string(level); }

    // Registers the template reader of this window ("ModuleGameEndUk").
    static void RegisterTemplate();

private:
    bool passed() const { return star > 1; }
    void SetShare(const char* bar, const char* label, int32_t share, int32_t req);
    void EnableLevelButtons(bool enable);
    // The fretboard's idle lights are sent once per opening.
    bool idleLightsPending_ = false;
};

}  // namespace zimbrel

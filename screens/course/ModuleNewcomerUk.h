#pragma once
// The course map (module 38): six level buttons in a horizontal scroll
// view, a star on every completed level, a pointing hand that rocks beside
// the next level to play, and Back. A level button opens the level player
// directly (level 1), through the loading screen that first fetches the
// level's lesson video (levels 2 to 5), or in place of the map (level 6).
#include <array>
#include <cstdint>

#include "platform/ui/Controls.h"
#include "shell/modules/UIBase.h"

namespace zimbrel {

class UIScrollView;

class ModuleNewcomerUk : public Cloneable<ModuleNewcomerUk, UIBaseModule> {
public:
    Weak<UIButton> backBtn;
    std::array<Weak<UIButton>, 6> levelBtns;

    void LoadModule(UIDataPtr data) override;
    bool UnloadModule(bool destroy) override;
    int32_t moduleID() const override { return 38; }

    void Init();
    void OnClickBack();
    // Opens course level index (0-based) when it is open.
    void enterLevel(int32_t index);

    // How far the scroll view's content moves for a hand at local x.
    static float ScrollFor(float handX) { return handX <= 1000 ? -100.0f : -(handX - 1000); }
    // The move Init makes from the view's start position: ScrollFor, but
    // near the start never so far that the map's left edge leaves the view.
    static float StartMove(UIScrollView& view, float handX);
    static constexpr float kStartMargin = 40;
    // The lesson video the loading screen fetches for level index 1..4.
    static const char* VideoOf(int32_t index);

    // Registers the template reader of this screen ("ModuleNewcomerUk").
    static void RegisterTemplate();
};

}  // namespace zimbrel

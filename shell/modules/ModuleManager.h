#pragma once
// Shows the app's screens: one live instance per module id, one current
// module with the record it was opened with, a history of records and
// transitions for going back, and the window opened last. Every change runs
// a transition on unscaled time while the touch mask blocks input.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "shell/modules/ModuleTypes.h"
#include "shell/modules/UIBase.h"
#include "shell/modules/UIData.h"

namespace zimbrel {

class ModuleManager {
public:
    Weak<UIBase> currentUIModule;
    Weak<UIBase> currentUIWindow;
    UIDataPtr CurrentActiveModule;
    std::vector<UIDataPtr> ModuleHistoryStack;
    std::vector<EModuleTransitionType> ModuleTransitionHistoryStack;
    EModuleTransitionType WindowTransitionHistroy = EModuleTransitionType::eDirectOpen;

    UIBase* OpenModule(const UIDataPtr& data, EModuleTransitionType transitionType);
    UIBase* JumpModule(const UIDataPtr& data, EModuleTransitionType transitionType);
    bool GoBack();
    UIBase* OpenWindow(const UIDataPtr& data, EModuleTransitionType transitionType);
    bool CloseWindow(bool UserCustomTransition, EModuleTransitionType transitionType);
    void ClearModuleData();

    // The live instance of a module id (none when absent or destroyed).
    UIBase* Instance(int32_t moduleId) const;

private:
    UIBase* LookUp(const UIDataPtr& data);
    void ModuleTransition(UIBase* from, UIBase* to, EModuleTransitionType type, bool forward);
    void WindowTransition(UIBase* window, EModuleTransitionType type, bool opening);
    // A transition still running is brought to its end first, so that its
    // end cannot hide a screen that the new change shows.
    void FinishRunning(SequencePtr& running);

    std::map<int32_t, Weak<UIBase>> moduleInstanceMap;
    SequencePtr moduleTransition_;
    SequencePtr windowTransition_;
};

}  // namespace zimbrel

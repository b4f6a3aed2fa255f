#pragma once
// The contract between the module manager and a screen.
#include "platform/scene/GameObject.h"
#include "shell/modules/UIData.h"

namespace zimbrel {

class IModuleBase {
public:
    virtual ~IModuleBase() = default;
    virtual Transform* mTransform() = 0;
    // Shows the screen with its input record.
    virtual void LoadModule(UIDataPtr moduledata) = 0;
    // Hides the screen, or destroys it when destroy is true.
    virtual bool UnloadModule(bool destroy) = 0;
    // The opening transition has ended.
    virtual void DidfinishTransition() = 0;
};

}  // namespace zimbrel

#pragma once
// A fresh input record for a module id: script-registered ids first, then
// the fixed table; none for any other id.
#include <cstdint>
#include <functional>
#include <map>

#include "shell/modules/UIData.h"

namespace zimbrel {

class UIDataFactory {
public:
    static UIDataPtr GetUIData(int32_t moduleId);
    static UIDataPtr GetUIData(EModuleLayerUk moduleId) { return GetUIData(int32_t(moduleId)); }

    // Records defined by other areas register their maker here at start-up.
    using Maker = std::function<UIDataPtr()>;
    static void Register(int32_t moduleId, Maker maker);
};

}  // namespace zimbrel

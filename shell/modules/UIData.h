#pragma once
// The input record a screen is loaded with. The records themselves and their
// factory build on this base.
#include <memory>

namespace zimbrel {

class UIData {
public:
    virtual ~UIData() = default;
};
using UIDataPtr = std::shared_ptr<UIData>;

}  // namespace zimbrel

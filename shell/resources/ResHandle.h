#pragma once
// One resource request and, once loaded, one cache entry.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/resources/ResObject.h"
#include "shell/resources/ResTypes.h"

namespace zimbrel {

class ResHandle {
public:
    ResHandle(std::string name, int32_t type) : Name(std::move(name)), TypeID(type) {}

    std::string Name;  // as asked
    int32_t TypeID;  // an EResType value
    EResHandleState HandleState = EResHandleState::Start;
    ResObject Ref;  // the loaded object (texture, clip, package object)
    std::shared_ptr<std::vector<uint8_t>> ResDatas;  // bytes of types without a decoder
    std::string ResConfigData;  // text of Text files
    int32_t RefCount = 0;

    // Drops Ref and ResDatas.
    void Clear() {
        Ref.reset();
        ResDatas.reset();
    }
};

using ResHandlePtr = std::shared_ptr<ResHandle>;
// Called with the handle of a finished load.
using ResCallBack = std::function<void(const ResHandlePtr&)>;

// One callback calling a, then b (either may be empty).
inline ResCallBack JoinCallBacks(ResCallBack a, ResCallBack b) {
    if (!a) return b;
    if (!b) return a;
    return [a = std::move(a), b = std::move(b)](const ResHandlePtr& h) {
        a(h);
        b(h);
    };
}

}  // namespace zimbrel

#pragma once
// The package resource loader with a hold: loads of one name wait until the
// test releases them (a chart slow to load); every other load goes through.
#include <functional>
#include <string>
#include <vector>

#include "shell/resources/ResourceLoader.h"

namespace zimbrel::test {

class HoldingLoader : public ResourceLoader {
public:
    std::string holdName;
    bool Load(const ResHandlePtr& handle, ResCallBack completion) override {
        if (!handle || handle->Name != holdName) return ResourceLoader::Load(handle, std::move(completion));
        held_.push_back([this, handle, completion = std::move(completion)] { ResourceLoader::Load(handle, completion); });
        return true;
    }
    size_t held() const { return held_.size(); }
    // Lets the held loads run.
    void Release() {
        auto held = std::move(held_);
        held_.clear();
        holdName.clear();
        for (auto& load : held) load();
    }

private:
    std::vector<std::function<void()>> held_;
};

}  // namespace zimbrel::test

#pragma once
// The ear of the scene. The output is silent while the listener is paused,
// and while listeners exist but none is active and enabled.
#include <vector>

#include "platform/scene/Component.h"

namespace zimbrel {

class AudioListener : public Component {
public:
    AudioListener() = default;
    AudioListener(const AudioListener&) : Component() {}
    ~AudioListener() override;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<AudioListener>(*this); }

    // Process-wide: pause silences the whole output; volume scales it (0..1).
    static bool pause;
    static float volume;
    // The latest output frames of one channel, oldest first.
    static void GetOutputData(std::vector<float>& out, int channel);

    void Awake() override;
    void OnDestroy() override;

private:
    bool registered_ = false;
};

}  // namespace zimbrel

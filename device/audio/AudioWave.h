#pragma once
// Bar meter of track 1's output: each child of the node is a column; every
// third frame a column shows 1..6 of its nodes by the level of one sample.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace zimbrel {

class AudioManager;

class AudioWave : public Cloneable<AudioWave> {
public:
    // Per column: the column node followed by every node below it, in hierarchy order.
    std::vector<std::vector<Transform*>> waves;
    int index = 0;

    void Start() override;
    void Update() override;

private:
    void Redraw();
};

}  // namespace zimbrel

/*
 * Lights a column of nodes for each audio sample. Start gathers the columns once, so nodes added
 * later stay outside the meter; Update counts frames, and Redraw pairs sample i with column i,
 * leaving surplus columns as they were.
 */
#include "device/audio/AudioWave.h"

#include <algorithm>
#include <cmath>

#include "device/audio/AudioManager.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {

namespace {
void Collect(Transform* t, std::vector<Transform*>& out) {
    out.push_back(t);
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), out);
}
}  // namespace

void AudioWave::Start() {
    waves.clear();
    Transform& me = transform();
    for (int i = 0; i < me.childCount(); ++i) {
        std::vector<Transform*> column;
        Collect(me.GetChild(i), column);
        waves.push_back(std::move(column));
    }
}

void AudioWave::Update() {
    ++index;
    if (index % 3 == 0) Redraw();
}

void AudioWave::Redraw() {
    Zimbrel* root = Zimbrel::GETINSTANCE;
    if (!root || !root->audiomanager) return;
    std::vector<float> samples = root->audiomanager->GetBGMAudioData();
    for (size_t i = 0; i < samples.size() && i < waves.size(); ++i) {
        float scaled = std::trunc(samples[i] * 25.0f);
        // The sign is dropped: -0.13 gives -3.25, truncated to -3, so 3 nodes. Silence still shows
        // 1, 0.5 gives 12 and shows 6, and NaN or infinity shows 1.
        int n = std::isfinite(scaled) ? int(std::clamp(std::fabs(scaled), 1.0f, 6.0f)) : 1;
        auto& column = waves[i];
        // The children's nodes come first: hiding the column node would hide them all.
        for (auto it = column.rbegin(); it != column.rend(); ++it) (*it)->gameObject()->SetActive(false);
        for (size_t k = 0; k < column.size() && k < size_t(n); ++k) column[k]->gameObject()->SetActive(true);
    }
}

}  // namespace zimbrel

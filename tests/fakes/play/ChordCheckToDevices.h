#pragma once
// Hands the chord maths' own seam (SetChordCheck's analyser and lights) to
// the one recording fake of the play screens, so a test reads every device
// call in one list.
#include <string>
#include <vector>

#include "play/music/ChordCheckTargets.h"
#include "tests/fakes/play/RecordingDevices.h"

namespace zimbrel::test {

class ChordCheckToDevices : public IValidateAnalyser, public ILightFretboard {
public:
    explicit ChordCheckToDevices(RecordingDevices& d) : d_(d) {}
    void PSetInValidating(bool flag, float offset, float length, int32_t tag) override {
        d_.PSetInValidating(flag, offset, length, tag);
    }
    void PSetFreqValidInfo(int32_t index, const std::vector<float>& freqs, int32_t size,
                           const std::vector<float>& cfreqs, int32_t csize, int32_t count, int32_t tag) override {
        d_.PSetFreqValidInfo(index, freqs, size, cfreqs, csize, count, tag);
    }
    bool SendLeftData(const std::vector<std::string>& items, bool uk) override { return d_.SendLeftData(items, uk); }

private:
    RecordingDevices& d_;
};

}  // namespace zimbrel::test

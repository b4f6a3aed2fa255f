#pragma once
// Binds the chord check to the plug-in holder's analyser facade and
// fretboard link. The root calls Bind once after creating the plug-in
// holder, and Unbind before destroying it.
#include "device/plugins/JQZimbrelAudio.h"
#include "device/plugins/JQZimbrelBLE.h"
#include "play/music/ChordCheckTargets.h"

namespace zimbrel {

class PluginChordCheck : public IValidateAnalyser, public ILightFretboard {
public:
    PluginChordCheck(JQZimbrelAudio& audio, JQZimbrelBLE& ble) : audio_(audio), ble_(ble) {}

    static void Bind(JQZimbrelAudio& audio, JQZimbrelBLE& ble);
    static void Unbind();

    void PSetInValidating(bool validateFlag, float timeOffset, float timeLength, int32_t processorTag) override {
        audio_.PSetInValidating(validateFlag, timeOffset, timeLength, processorTag);
    }
    void PSetFreqValidInfo(int32_t index, const std::vector<float>& freqs, int32_t size,
                           const std::vector<float>& cfreqs, int32_t csize, int32_t vaildCount,
                           int32_t processorTag) override {
        audio_.PSetFreqValidInfo(index, freqs, size, cfreqs, csize, vaildCount, processorTag);
    }
    bool SendLeftData(const std::vector<std::string>& wire_frets, bool uk) override {
        return ble_.SendLeftData(wire_frets, uk);
    }

private:
    JQZimbrelAudio& audio_;
    JQZimbrelBLE& ble_;
};

}  // namespace zimbrel

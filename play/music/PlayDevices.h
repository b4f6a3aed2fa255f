#pragma once
// The play subsystem's one seam to the analyser facade and the fretboard
// link: the play screens and the chord check (GameUtilManager.SetChordCheck)
// both call through it. By default the calls go to the plug-in holder of the
// root; tests and headless runs bind their own (one recording fake, or a
// facade they own).
#include <cstdint>
#include <string>
#include <vector>

#include "device/plugins/JQZimbrelAudio.h"

namespace zimbrel {

class JQZimbrelBLE;

class IPlayAnalyser {
public:
    using Receiver = JQZimbrelAudio::Receiver;
    virtual ~IPlayAnalyser() = default;
    virtual void PStartValidateManager(int32_t SamplingRate, int32_t AudioFrameSize, int32_t type,
                                       const std::string& musicFreqConfig) = 0;
    virtual void PStopValidateManager() = 0;
    virtual void PSetCallBack(Receiver receiver) = 0;
    virtual void PSetInValidating(bool validateFlag, float timeOffset, float timeLength, int32_t processorTag) = 0;
    virtual void PSetFreqValidInfo(int32_t index, const std::vector<float>& freqs, int32_t size,
                                   const std::vector<float>& cfreqs, int32_t csize, int32_t vaildCount,
                                   int32_t processorTag) = 0;
    // Tells the analyser that the backing track starts now (offset ms).
    virtual void PSetMusicStartTime(int32_t offset, int64_t startTime) = 0;
    // True while a microphone (or a capture file) delivers.
    virtual bool PisValiateRecorderInited() = 0;
    // Effects of the device library: decoded once, played by name.
    virtual void PPreloadEffect(const std::string& filename) = 0;
    virtual void PPlayEffect(const std::string& filename) = 0;
};

class IPlayFretboard {
public:
    virtual ~IPlayFretboard() = default;
    virtual bool SendLeftData(const std::vector<std::string>& wire_frets, bool uk) = 0;
    virtual bool SendRightData(const std::vector<std::string>& wire_frets, float beatlength, bool uk,
                               int32_t capo) = 0;
    virtual void SendCustomData(int32_t flag) = 0;
    virtual void ShowContentInfo(bool uk) = 0;
};

// Forwards to one analyser facade (not owned).
class FacadePlayAnalyser : public IPlayAnalyser {
public:
    explicit FacadePlayAnalyser(JQZimbrelAudio* audio = nullptr) : audio(audio) {}
    JQZimbrelAudio* audio;
    void PStartValidateManager(int32_t rate, int32_t frame, int32_t type, const std::string& config) override;
    void PStopValidateManager() override;
    void PSetCallBack(Receiver receiver) override;
    void PSetInValidating(bool validateFlag, float timeOffset, float timeLength, int32_t processorTag) override;
    void PSetFreqValidInfo(int32_t index, const std::vector<float>& freqs, int32_t size,
                           const std::vector<float>& cfreqs, int32_t csize, int32_t vaildCount,
                           int32_t processorTag) override;
    void PSetMusicStartTime(int32_t offset, int64_t startTime) override;
    bool PisValiateRecorderInited() override;
    void PPreloadEffect(const std::string& filename) override;
    void PPlayEffect(const std::string& filename) override;
};

// Forwards to one fretboard link (not owned).
class FacadePlayFretboard : public IPlayFretboard {
public:
    explicit FacadePlayFretboard(JQZimbrelBLE* ble = nullptr) : ble(ble) {}
    JQZimbrelBLE* ble;
    bool SendLeftData(const std::vector<std::string>& wire_frets, bool uk) override;
    bool SendRightData(const std::vector<std::string>& wire_frets, float beatlength, bool uk, int32_t capo) override;
    void SendCustomData(int32_t flag) override;
    void ShowContentInfo(bool uk) override;
};

class PlayDevices {
public:
    // The bound analyser, else the root's plug-in holder's facade; never null
    // (calls without any facade are logged and do nothing).
    static IPlayAnalyser& Analyser();
    static IPlayFretboard& Fretboard();
    // Binds (not owned) or, with null, unbinds.
    static void Bind(IPlayAnalyser* analyser, IPlayFretboard* fretboard);
};

}  // namespace zimbrel

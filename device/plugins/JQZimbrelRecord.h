#pragma once
// The recorder facade over the device library's recorder and mixer: takes,
// their preview, mixing and MP3 playback, the headset test and two event
// callbacks. It owns the recorder folder ("record" under the persistent data
// path) and guards start and stop with the recording flag.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "validmanager/validmanager.h"

namespace zimbrel {

// A receiver slot read on library threads and written on the main thread.
class KivMixerReceiverSlot {
public:
    using Receiver = std::function<void(int32_t)>;
    void Set(Receiver r) {
        auto p = r ? std::make_shared<const Receiver>(std::move(r)) : nullptr;
        std::lock_guard l(mutex_);
        receiver_ = std::move(p);
    }
    std::shared_ptr<const Receiver> Get() const {
        std::lock_guard l(mutex_);
        return receiver_;
    }
    explicit operator bool() const { return Get() != nullptr; }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Receiver> receiver_;
};

class JQZimbrelRecord {
public:
    using Receiver = KivMixerReceiverSlot::Receiver;

    // Creates "<record>/usr_mp3/" when missing and hands "<record>/" to the library.
    JQZimbrelRecord();

    // The callback objects, made on first use and kept for the facade's lifetime.
    std::function<void(int32_t)> delegateMixCallBack;
    std::function<void(int32_t)> delegatePlaybackCallBack;
    KivMixerCallBack ptrMixCallBack = nullptr;
    KivMixerCallBack ptrPlaybackCallBack = nullptr;
    bool isRecording = false;

    static KivMixerReceiverSlot callBackA;  // recorder events
    static KivMixerReceiverSlot callBackB;  // playback progress
    // The recorder folder: the persistent data path followed by "/record".
    static std::string GetMp3FilePath();
    static constexpr const char* dllimport = "validmanager";

    void PstartKivMixerRecorder(int32_t sampleRate, int32_t audiobuffersize);
    void PstartKivMixer();
    void PstopKivMixer();
    void PpauseKivMixer();
    void PresumeKivMixer();
    void PsetKivMixerCallBack(Receiver callback);
    void PsetKivMixerPCMPlayCallBack(Receiver callback);
    bool PisKivMixerHeadSetOn();
    void PsetKivMixerWriteAblePath(const std::string& filePath);
    void PgetKivMixerMp3PCM(const std::string& file);
    void PsetKivMixerSrcVollum(float srcVol);
    void PmixToMp3(const std::string& mp3FileUrl, float srcVol, float dstVol, int32_t offset);
    void PkivMixerPreview(int32_t offset, int32_t skip);
    void PstopKivMixerPreview();
    void PpauseKivMixerPreview();
    void PresumeKivMixerPreview();
    bool PisKivMixerInPreview();
    void PsetKivMixerPredefinedOffset(int32_t offset);
    void PplayKivMixerMp3(const std::string& file, int32_t percent);
    void PstopKivMixerPlayMp3();
    void PsetKivMixerMp3Percent(int32_t percent);

private:
    static void MixCallBack(int32_t code);
    static void PlaybackCallBack(int32_t value);
};

}  // namespace zimbrel

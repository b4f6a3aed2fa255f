#pragma once
// The facade over the analyser family of the device library: pitch analyser,
// strum detector, effects, tempo converter and stream buffer, MP3 decoding.
// Main thread only, except the verdict callback, which runs on the library's
// thread: it copies the record, checks that a receiver is set and posts the
// delivery to the main thread, where the receiver set at that moment gets it.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/plugins/ResultInfo.h"
#include "validmanager/validmanager.h"

namespace zimbrel {

enum ANALYTIC_TYPE : int32_t {
    ANALYTIC_TYPE_PRECISION = 0,
    ANALYTIC_TYPE_ROUGH = 1,
    ANALYTIC_TYPE_CUSTOM = 2,
};

// The verdict receiver: set and cleared on the main thread, read (for
// presence) on the library's thread. The receiver being called is held by
// the caller, so clearing or replacing it meanwhile never frees it mid-call.
class ValidReceiverSlot {
public:
    using Receiver = std::function<void(const ResultInfo&)>;
    ValidReceiverSlot& operator=(Receiver r);
    ValidReceiverSlot& operator=(std::nullptr_t);
    std::shared_ptr<const Receiver> Get() const;
    explicit operator bool() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Receiver> receiver_;
};

class ZTimer;

class JQZimbrelAudio {
public:
    using Receiver = ValidReceiverSlot::Receiver;

    // Sets isValiding false and clears the static receiver.
    JQZimbrelAudio();
    // Stops the analyser when it runs (no verdict is posted afterwards).
    ~JQZimbrelAudio();
    JQZimbrelAudio(const JQZimbrelAudio&) = delete;
    JQZimbrelAudio& operator=(const JQZimbrelAudio&) = delete;

    // The verdict callback object (made on the first start) and its C pointer.
    std::function<void(::ResultInfo)> delegateValidCallBack;
    ValidateHandler ptrValidCallBack = nullptr;
    bool hasAddHandler = false;
    bool isValiding = false;
    static constexpr const char* dllimport = "validmanager";

    // Process-wide settings (scripts may read and change every one).
    static ValidReceiverSlot OnValidCakkBack;
    static inline int32_t processorTag = 0;
    static inline int32_t kiv_sampleRate = 8000;
    static inline int32_t kiv_dataLength = 2048;
    static inline int32_t kiv_gameSampleRate = 8000;
    static inline int32_t kiv_gameDataLength = 2048;
    static inline bool kiv_game_paused = false;
    static inline float kiv_window_delay = 0.3f;
    static inline float kiv_window_min_factor = 0.9f;
    static inline float kiv_window_good_factor = 0.5f;
    static inline float kiv_window_perfect_factor = 0.5f;
    static inline float kiv_good_offect = 0.18f;

    // Analyser.
    void PStartValidateManager(int32_t SamplingRate, int32_t AudioFrameSize, int32_t type,
                               const std::string& musicFreqConfig);
    void PStopValidateManager();
    void PPauseValidateManager();
    void PResumeValidateManager();
    void PSetCallBack(Receiver receiver);
    void PSetInValidating(bool validateFlag, float timeOffset, float timeLength, int32_t processorTag);
    void PSetFreqValidInfo(int32_t index, const std::vector<float>& freqs, int32_t size, const std::vector<float>& cfreqs,
                           int32_t csize, int32_t vaildCount, int32_t processorTag);
    void PSetTuningValidInfo(float freqs, int32_t processorTag);
    void PSetModePaused(bool paused, double mtime);
    void PSetMusicStartTime(int32_t offset, int64_t startTime);
    bool PisValiateRecorderInited();
    // The app's own output (interleaved, channels at rate) as it is played,
    // so that the backing in the room neither passes nor hides a beat.
    void PPushValidateReference(const std::vector<float>& pcm, int32_t channels, int32_t rate);

    // Strum detection, effects, conversion and stream buffer.
    void PstartStriking(int32_t mode);
    void PstopStriking();
    // Detections since the last call, oldest first (see ANALYSER.md).
    std::vector<StrikeInfo> PpollStriking();
    void PPreloadEffect(const std::string& filename);
    void PPlayEffect(const std::string& filename);
    // Folders (':'-separated) where the library looks relative effect names up.
    void PSetEffectRootPath(const std::string& paths);
    void PSetEffectVolume();
    void PkivMixerMp3ToWave(bool addHeader, const std::string& mp3path, const std::string& wavpath,
                            std::function<void(bool)> onfinish);
    void PstartTempoConvert(const std::string& mp3path, const std::string& outpath, float speed, float capo);
    void Pinitbuffer(const std::string& mp3path);
    int32_t PfillBuffer(std::vector<float>& data, float speed, float capo);
    void PsetPlaySamplePosition(float time);
    void PsetPlayTimePosition(float time);
    void PstopBufferBgm();
    std::string PGetMp3Pcm(const std::string& path);

    // The C callback handed to the library (runs on the library's thread).
    static void OnNativeVerdict(::ResultInfo info);

private:
    // The mixer's output tap handed to the analyser as its reference: each
    // frame, after the audio system rendered, what it rendered since the
    // frame before (while validating).
    void StartReferenceTap();
    void StopReferenceTap();
    void FeedReference();
    int tapHook_ = 0;
    uint64_t tapEngine_ = 0;
    int64_t tapSeen_ = -1;
    std::vector<float> tapLeft_, tapRight_, tapBlock_;

    // Where verdicts are posted: the scheduler, captured on the main thread.
    static void CaptureScheduler();
    static inline std::mutex schedulerMutex_;
    static inline ZTimer* scheduler_ = nullptr;
};

}  // namespace zimbrel

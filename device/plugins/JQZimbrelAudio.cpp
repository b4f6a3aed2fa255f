/*
 * Drives the native analyser and brings its verdicts to the main thread. PStartValidateManager
 * starts the library and a per-frame hook that feeds it the rendered output as a reference.
 * Verdicts arrive in OnNativeVerdict on the library's thread, which posts a copy through the
 * scheduler; the posted task then fetches the receiver and calls it. The receiver slot is static
 * and has its own mutex, while the scheduler pointer is guarded by another. Most other methods
 * pass their arguments on to the library, often by address.
 */
#include "device/plugins/JQZimbrelAudio.h"

#include <algorithm>
#include <cstdio>

#include "device/plugins/NativeLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "shell/core/ZTimer.h"
#include "device/plugins/JQZimbrelRecord.h"
#include "device/wav/SavWav.h"

namespace zimbrel {

ValidReceiverSlot JQZimbrelAudio::OnValidCakkBack;

ValidReceiverSlot& ValidReceiverSlot::operator=(Receiver r) {
    // p must be declared before the lock: locals are destroyed in reverse order, so the mutex is
    // free again when the old receiver's captured objects are destroyed, and their destructors may
    // use the slot.
    auto p = r ? std::make_shared<const Receiver>(std::move(r)) : nullptr;
    std::lock_guard l(mutex_);
    receiver_.swap(p);
    return *this;  // the old receiver (p) is released outside the lock
}

ValidReceiverSlot& ValidReceiverSlot::operator=(std::nullptr_t) { return *this = Receiver{}; }

// The caller shares ownership, so it can run the receiver without holding the lock, and the
// receiver stays alive even if it is replaced during its own call.
std::shared_ptr<const ValidReceiverSlot::Receiver> ValidReceiverSlot::Get() const {
    std::lock_guard l(mutex_);
    return receiver_;
}

ValidReceiverSlot::operator bool() const {
    std::lock_guard l(mutex_);
    return receiver_ != nullptr;
}

JQZimbrelAudio::JQZimbrelAudio() {
    isValiding = false;
    // The slot is static, so a new facade drops the receiver set before it; install receivers
    // after construction.
    OnValidCakkBack = nullptr;
    CaptureScheduler();
}

JQZimbrelAudio::~JQZimbrelAudio() {
    // The library's thread must not outlive the facade: stopping joins it,
    // so no verdict is in flight afterwards, and none can reach a scheduler
    // that goes away with the app.
    PStopValidateManager();
    // PStopValidateManager returns early when isValiding is false, so the hook, which captures
    // this, is removed here in any case.
    StopReferenceTap();
    std::lock_guard l(schedulerMutex_);
    scheduler_ = nullptr;
}

void JQZimbrelAudio::StartReferenceTap() {
    Engine& e = Engine::Get();
    // A hook id counts only for the engine with the stored serial. Starting twice on one engine
    // keeps the single hook; a new engine gets a new one.
    if (tapHook_ && tapEngine_ == e.serial()) return;
    tapEngine_ = e.serial();
    tapSeen_ = -1;
    // After the audio system's own render in the same phase.
    tapHook_ = e.AddHook(Phase::AfterLateUpdate, [this] { FeedReference(); }, 1001);
}

void JQZimbrelAudio::StopReferenceTap() {
    if (tapHook_ && tapEngine_ == Engine::Get().serial()) Engine::Get().RemoveHook(tapHook_);
    tapHook_ = 0;
}

void JQZimbrelAudio::FeedReference() {
    AudioSystem* sys = AudioSystem::Existing();
    if (!isValiding || !sys) return;
    const int64_t now = sys->framesRendered();
    // The count is what was rendered since the last call: from 10000 to 10735 gives 735 frames,
    // while a gap of 5000 sends just the latest 4096. The first call after the hook is added only
    // records the position, since -1 is no real starting point.
    const int64_t n = std::min<int64_t>(now - tapSeen_, 4096);  // the tap keeps the latest 4096 frames
    const bool first = tapSeen_ < 0;
    tapSeen_ = now;
    if (first || n <= 0) return;
    tapLeft_.resize(size_t(n));
    tapRight_.resize(size_t(n));
    sys->GetOutputData(tapLeft_, 0);
    sys->GetOutputData(tapRight_, 1);
    tapBlock_.resize(size_t(n) * 2);
    // Interleaves the channels: frame 3 goes to elements 6 (left) and 7 (right).
    for (size_t i = 0; i < size_t(n); ++i) tapBlock_[2 * i] = tapLeft_[i], tapBlock_[2 * i + 1] = tapRight_[i];
    PPushValidateReference(tapBlock_, 2, sys->configuration().sampleRate);
}

void JQZimbrelAudio::CaptureScheduler() {
    // The instance is fetched here, ahead of time, so that OnNativeVerdict needs only the stored
    // pointer on the library's thread.
    ZTimer* t = ZTimer::Instance();
    std::lock_guard l(schedulerMutex_);
    scheduler_ = t;
}

void JQZimbrelAudio::OnNativeVerdict(::ResultInfo info) {
    // Library thread: copy, check for a receiver, post; nothing else.
    if (!OnValidCakkBack) return;
    ResultInfo copy(info);
    // The lock is held through the post, so the destructor can't clear the scheduler between the
    // null check and its use.
    std::lock_guard l(schedulerMutex_);
    if (!scheduler_) return;
    scheduler_->RunOnMainThread(
        [copy = std::move(copy)]() {
            // The receiver is looked up when the task runs, not when it was posted: a verdict
            // still queued goes to the receiver set by then, or is dropped if the slot was
            // cleared.
            auto receiver = OnValidCakkBack.Get();
            if (receiver && *receiver) (*receiver)(copy);
        },
        0);
}

void JQZimbrelAudio::PStartValidateManager(int32_t SamplingRate, int32_t AudioFrameSize, int32_t type,
                                           const std::string& musicFreqConfig) {
    CaptureScheduler();
    isValiding = true;
    StartReferenceTap();
    int32_t rate = SamplingRate, frame = AudioFrameSize, kind = type;
    VM_CALL(0, startValidateManager, &rate, &frame, &kind, musicFreqConfig.c_str());
    // A second start without a stop calls the library again but doesn't register the handler
    // twice. PStopValidateManager clears the flag, so a start after a stop registers again.
    if (hasAddHandler) return;
    hasAddHandler = true;
    if (!delegateValidCallBack) {
        delegateValidCallBack = &JQZimbrelAudio::OnNativeVerdict;
        ptrValidCallBack = &JQZimbrelAudio::OnNativeVerdict;
    }
    VM_CALL(0, addValidateHandler, ptrValidCallBack, &processorTag);
    // The registration is logged by its tag, not by the callback's address:
    // an address in a log line helps an attacker past address randomisation.
    Log::Info("Add Handler :tag " + std::to_string(processorTag));
}

void JQZimbrelAudio::PStopValidateManager() {
    if (!isValiding) return;
    // The hook goes first, so no reference block is pushed once the library has been told to stop.
    StopReferenceTap();
    hasAddHandler = false;
    isValiding = false;
    VM_CALL(0, stopValidateManager);
}

void JQZimbrelAudio::PPauseValidateManager() { VM_CALL(0, pauseValidateManager); }
void JQZimbrelAudio::PResumeValidateManager() { VM_CALL(0, resumeValidateManager); }

void JQZimbrelAudio::PSetCallBack(Receiver receiver) {
    // The scheduler is stored before the receiver becomes visible, so a verdict that finds the
    // receiver also finds a way to post.
    CaptureScheduler();
    OnValidCakkBack = std::move(receiver);
}

void JQZimbrelAudio::PSetInValidating(bool validateFlag, float timeOffset, float timeLength, int32_t tag) {
    VM_CALL(0, setInValidating, validateFlag ? 1 : 0, &timeOffset, &timeLength, &tag);
}

void JQZimbrelAudio::PSetFreqValidInfo(int32_t index, const std::vector<float>& freqs, int32_t size,
                                       const std::vector<float>& cfreqs, int32_t csize, int32_t vaildCount, int32_t tag) {
    // Temporary native blocks (null when empty), released after the call. A
    // count larger than its array is cut to the array so the library never
    // reads past the block.
    std::vector<float> notes(freqs), chord(cfreqs);
    // With 6 notes, a size of 8 becomes 6 and a size of 4 stays 4.
    int32_t n = std::min<int32_t>(size, static_cast<int32_t>(notes.size()));
    int32_t c = std::min<int32_t>(csize, static_cast<int32_t>(chord.size()));
    VM_CALL(0, SetFreqValidInfo, index, notes.empty() ? nullptr : notes.data(), n, chord.empty() ? nullptr : chord.data(),
            c, vaildCount, &tag);
}

void JQZimbrelAudio::PSetTuningValidInfo(float freqs, int32_t tag) { VM_CALL(0, SetTuningValidInfo, &freqs, &tag); }

void JQZimbrelAudio::PSetModePaused(bool paused, double mtime) { VM_CALL(0, setModePaused, paused ? 1 : 0, &mtime); }

void JQZimbrelAudio::PSetMusicStartTime(int32_t offset, int64_t startTime) {
    VM_CALL(0, SetMusicStartTime, &offset, &startTime);
}

bool JQZimbrelAudio::PisValiateRecorderInited() { return VM_CALL(0, isValiateRecorderInited) != 0; }

void JQZimbrelAudio::PPushValidateReference(const std::vector<float>& pcm, int32_t channels, int32_t rate) {
    // At least one whole frame is needed. The division drops an incomplete last frame: 5 values in
    // 2 channels count as 2 frames.
    if (!isValiding || channels <= 0 || pcm.size() < static_cast<size_t>(channels)) return;
    VM_CALL(0, pushValidateReference, pcm.data(), static_cast<int32_t>(pcm.size() / static_cast<size_t>(channels)),
            channels, rate);
}

void JQZimbrelAudio::PstartStriking(int32_t mode) {
    int32_t rate = 8000, frame = 2048;
    VM_CALL(0, startStriking, &rate, &frame, &mode);
}

void JQZimbrelAudio::PstopStriking() { VM_CALL(0, stopStriking); }

std::vector<StrikeInfo> JQZimbrelAudio::PpollStriking() {
    std::vector<StrikeInfo> out(64);
    // One call takes up to 64 strikes. The returned count is clamped before resizing, so -1 gives
    // an empty list and 70 gives 64.
    int32_t n = VM_CALL(0, pollStriking, out.data(), static_cast<int32_t>(out.size()));
    out.resize(static_cast<size_t>(std::clamp<int32_t>(n, 0, 64)));
    return out;
}

void JQZimbrelAudio::PPreloadEffect(const std::string& filename) {
    VM_CALL(0, preLoadEffect, filename.c_str());
}

void JQZimbrelAudio::PPlayEffect(const std::string& filename) {
    VM_CALL(0, playEffect, filename.c_str(), 0, 1.0f, 0.0f, 1.0f);
}

void JQZimbrelAudio::PSetEffectRootPath(const std::string& paths) { VM_CALL(0, setEffectRootPath, paths.c_str()); }

void JQZimbrelAudio::PSetEffectVolume() {
    float v = 1.0f;
    VM_CALL(0, setEffectVolume, &v);
}

void JQZimbrelAudio::PkivMixerMp3ToWave(bool addHeader, const std::string& mp3path, const std::string& wavpath,
                                        std::function<void(bool)> onfinish) {
    SavWav::Save(addHeader, mp3path, wavpath, std::move(onfinish));
}

void JQZimbrelAudio::PstartTempoConvert(const std::string& mp3path, const std::string& outpath, float speed, float capo) {
    VM_CALL(0, startTempoConvert, mp3path.c_str(), outpath.c_str(), &speed, &capo);
}

void JQZimbrelAudio::Pinitbuffer(const std::string& mp3path) {
    int32_t rate = 44100, channels = 2;
    VM_CALL(0, initBuffer, mp3path.c_str(), &rate, &channels);
}

int32_t JQZimbrelAudio::PfillBuffer(std::vector<float>& data, float speed, float capo) {
    // The library fills a copy, and length works both ways: it goes in as the capacity and is read
    // back as the number of values to copy. If 600 comes back for 1024 values, the first 600 are
    // replaced and the other 424 keep their contents; data never changes size.
    std::vector<float> block(data);
    if (block.empty()) block.resize(1, 0.0f);  // never a null block for the library to fill
    int32_t length = static_cast<int32_t>(data.size());
    int32_t result = VM_CALL(0, fillBuffer, block.data(), &length, &speed, &capo);
    size_t back = static_cast<size_t>(std::clamp<int32_t>(length, 0, static_cast<int32_t>(data.size())));
    std::copy(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(back), data.begin());
    return result;
}

void JQZimbrelAudio::PsetPlaySamplePosition(float time) {
    // Seconds become a sample index at a fixed 44100 Hz: 0.5 gives 22050. PsetPlayTimePosition
    // passes its time on unconverted.
    int32_t sample = static_cast<int32_t>(time * 44100.0f);  // float product, truncated toward zero
    VM_CALL(0, setPlaySamplePosition, &sample);
}

void JQZimbrelAudio::PsetPlayTimePosition(float time) {
    VM_CALL(0, setPlayTimePosition, &time);
}

void JQZimbrelAudio::PstopBufferBgm() {
    VM_CALL(0, AudioFliterSrc_stop);
}

std::string JQZimbrelAudio::PGetMp3Pcm(const std::string& path) {
    VM_CALL(0, getMp3PCM, path.c_str());
    // The file name is fixed and doesn't depend on path, so calls for different songs return the
    // same name within the recorder's folder.
    return JQZimbrelRecord::GetMp3FilePath() + "/mixsrc.pcm";
}

}  // namespace zimbrel

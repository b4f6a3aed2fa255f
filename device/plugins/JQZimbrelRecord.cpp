/*
 * Passes recorder and mixer requests on to the device library and keeps little state of its own:
 * the recording flag, which gates start and stop, and two static receiver slots shared by all
 * facades. The constructor prepares the folder and gives its path to the library. Events come back
 * on library threads through static functions that read the slots and call the receiver right
 * there, not on the main thread.
 */
#include "device/plugins/JQZimbrelRecord.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "device/plugins/NativeLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace zimbrel {

KivMixerReceiverSlot JQZimbrelRecord::callBackA;
KivMixerReceiverSlot JQZimbrelRecord::callBackB;

std::string JQZimbrelRecord::GetMp3FilePath() { return (Paths::Data() / "record").string(); }

JQZimbrelRecord::JQZimbrelRecord() {
    std::error_code ec;
    std::filesystem::path usr = GetMp3FilePath() + "/usr_mp3/";
    if (!std::filesystem::exists(usr, ec)) {
        // Creates the parent "record" folder as well. With the error code a failure does not
        // throw: it is logged, and the path is still handed to the library.
        std::filesystem::create_directories(usr, ec);
        if (ec) Log::Error("[error] Cannot create " + usr.string() + ": " + ec.message());
    }
    PsetKivMixerWriteAblePath(GetMp3FilePath() + "/");
    isRecording = false;
}

// On a library thread: hand the value to the receiver set at this moment.
void JQZimbrelRecord::MixCallBack(int32_t code) {
    // Get returns a shared pointer, so the receiver stays alive through the call even when the
    // main thread replaces it, and the slot's lock is not held while it runs.
    if (auto r = callBackA.Get()) (*r)(code);
}

void JQZimbrelRecord::PlaybackCallBack(int32_t value) {
    if (auto r = callBackB.Get()) (*r)(value);
}

void JQZimbrelRecord::PstartKivMixerRecorder(int32_t sampleRate, int32_t audiobuffersize) {
    if (isRecording) return;
    // The library takes addresses here; the parameters behind them live only until this method
    // returns.
    VM_CALL((void)0, startKivMixerRecorder, &sampleRate, &audiobuffersize);
}

void JQZimbrelRecord::PstartKivMixer() {
    isRecording = true;
    VM_CALL((void)0, startKivMixer);
}

void JQZimbrelRecord::PstopKivMixer() {
    // A stop without a start, or a second stop, does not reach the library.
    if (!isRecording) return;
    isRecording = false;
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    // localtime_r fills the local tm instead of a buffer shared between threads. The formatted
    // text takes 19 characters and a terminator, within the 32.
    localtime_r(&now, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
    Log::Info(std::string("stopKivMixer ") + when);
    VM_CALL((void)0, stopKivMixer);
}

void JQZimbrelRecord::PpauseKivMixer() { VM_CALL((void)0, pauseKivMixer); }
void JQZimbrelRecord::PresumeKivMixer() { VM_CALL((void)0, resumeKivMixer); }

void JQZimbrelRecord::PsetKivMixerCallBack(Receiver callback) {
    // Stored before registering, so an event raised at once finds its receiver. An empty callback
    // clears the slot while the C callback stays registered; events are then dropped.
    callBackA.Set(std::move(callback));
    if (!ptrMixCallBack) {
        delegateMixCallBack = &JQZimbrelRecord::MixCallBack;
        ptrMixCallBack = &JQZimbrelRecord::MixCallBack;
    }
    VM_CALL((void)0, setKivMixerCallBack, ptrMixCallBack);
}

void JQZimbrelRecord::PsetKivMixerPCMPlayCallBack(Receiver callback) {
    callBackB.Set(std::move(callback));
    if (!ptrPlaybackCallBack) {
        delegatePlaybackCallBack = &JQZimbrelRecord::PlaybackCallBack;
        ptrPlaybackCallBack = &JQZimbrelRecord::PlaybackCallBack;
    }
    VM_CALL((void)0, setKivMixerPCMPlayCallBack, ptrPlaybackCallBack);
}

bool JQZimbrelRecord::PisKivMixerHeadSetOn() { return VM_CALL(0, isKivMixerHeadSetOn) != 0; }

void JQZimbrelRecord::PsetKivMixerWriteAblePath(const std::string& filePath) {
    VM_CALL((void)0, setKivMixerWriteAblePath, filePath.c_str());
}

void JQZimbrelRecord::PgetKivMixerMp3PCM(const std::string& file) {
    VM_CALL((void)0, getKivMixerMp3PCM, file.c_str());
}

void JQZimbrelRecord::PsetKivMixerSrcVollum(float srcVol) { VM_CALL((void)0, setKivMixerSrcVollum, &srcVol); }

// Volumes and offset go by value here, unlike the neighbouring calls that pass addresses.
void JQZimbrelRecord::PmixToMp3(const std::string& mp3FileUrl, float srcVol, float dstVol, int32_t offset) {
    VM_CALL((void)0, mixToMp3, mp3FileUrl.c_str(), srcVol, dstVol, offset);
}

void JQZimbrelRecord::PkivMixerPreview(int32_t offset, int32_t skip) {
    VM_CALL((void)0, kivMixerPreview, &offset, &skip);
}

void JQZimbrelRecord::PstopKivMixerPreview() { VM_CALL((void)0, stopKivMixerPreview); }
void JQZimbrelRecord::PpauseKivMixerPreview() { VM_CALL((void)0, pauseKivMixerPreview); }
void JQZimbrelRecord::PresumeKivMixerPreview() { VM_CALL((void)0, resumeKivMixerPreview); }
bool JQZimbrelRecord::PisKivMixerInPreview() { return VM_CALL(0, isKivMixerInPreview) != 0; }

void JQZimbrelRecord::PsetKivMixerPredefinedOffset(int32_t offset) {
    VM_CALL((void)0, setKivMixerPredefinedOffset, &offset);
}

void JQZimbrelRecord::PplayKivMixerMp3(const std::string& file, int32_t percent) {
    VM_CALL((void)0, playKivMixerMp3, file.c_str(), &percent);
}

void JQZimbrelRecord::PstopKivMixerPlayMp3() { VM_CALL((void)0, stopKivMixerPlayMp3); }

void JQZimbrelRecord::PsetKivMixerMp3Percent(int32_t percent) { VM_CALL((void)0, setKivMixerMp3Percent, &percent); }

}  // namespace zimbrel

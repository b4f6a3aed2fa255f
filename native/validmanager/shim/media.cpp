// C entry points of the media family. Nothing thrown crosses them.
#include <string>

#include "engine/capture/CaptureHub.h"
#include "engine/media/Events.h"
#include "engine/media/Media.h"
#include "engine/media/Output.h"
#include "engine/media/VmLog.h"
#include "validmanager/validmanager.h"

namespace vm::media {
// Declared directly rather than through a header, so the signatures and the namespace of those
// called below must match their definitions for the library to link.
void ResetPlayers();
void ResetEffects();
void StopJobs();

// Stops what produces sound and work first, then empties the queues, then closes the output. The
// order matters: a job may raise an event as its last act, so the jobs are drained before the
// events.
void ShutdownMedia() {
    RecorderStop();
    ResetPlayers();
    BufferStop();
    DrainJobs();
    Events::Instance().Drain();
    Output::Instance().Shutdown();
    ResetEffects();
    // The callbacks are cleared last, so they are still set while the remaining events are
    // drained.
    Events::Instance().SetEventCallback(nullptr);
    Events::Instance().SetProgressCallback(nullptr);
}
}  // namespace vm::media

namespace {
using namespace vm::media;

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }
// T is deduced from both arguments, so the default must have exactly the pointed-to type: with a
// float pointer 0.0f compiles and 0 does not.
template <class T>
T Val(const T* p, T def) {
    return p ? *p : def;
}

// Runs f and logs the entry point's name if it throws. A function with a result then returns that
// type's zero value, so callers of the int32_t entry points see 0.
template <class F>
auto Guard(const char* name, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (...) {
        vm::LogError(std::string("[error] ") + name + " failed");
        if constexpr (!std::is_void_v<decltype(f())>) return decltype(f())();
    }
}
// __func__ is expanded outside the lambda, so it names the entry point and not the lambda's call
// operator. The body may hold several statements, as in vmMediaDrain; commas have to sit inside
// parentheses or the preprocessor splits the argument.
#define VM_GUARD(body) Guard(__func__, [&]() { body; })
// Contains the return itself and takes a single expression, whose type becomes the guarded result.
#define VM_GUARD_R(body) return Guard(__func__, [&]() { return body; })
}  // namespace

VM_API void preLoadEffect(const char* filename) { VM_GUARD(EffectPreload(Text(filename))); }
VM_API void playEffect(const char* filename, int32_t loop, float pitch, float pan, float gain) {
    VM_GUARD(EffectPlay(Text(filename), loop, pitch, pan, gain));
}
VM_API void setEffectVolume(float* volume) { VM_GUARD(EffectSetVolume(Val(volume, 1.0f))); }
VM_API void setEffectRootPath(const char* paths) { VM_GUARD(SetEffectRoots(Text(paths))); }

VM_API void startTempoConvert(const char* mp3path, const char* outpath, float* speed, float* capo) {
    // A null speed or capo arrives as 0, the same as a caller passing 0.
    VM_GUARD(TempoConvert(Text(mp3path), Text(outpath), Val(speed, 0.0f), Val(capo, 0.0f)));
}
VM_API void initBuffer(const char* mp3path, int32_t* sampleRate, int32_t* channels) {
    VM_GUARD(BufferInit(Text(mp3path), Val(sampleRate, 44100), Val(channels, 2)));
}
VM_API int32_t fillBuffer(float* data, int32_t* length, float* speed, float* capo) {
    VM_GUARD_R(BufferFill(data, length, Val(speed, 0.0f), Val(capo, 0.0f)));
}
VM_API void setPlaySamplePosition(int32_t* sample) { VM_GUARD(BufferSeekFrame(Val(sample, 0))); }
VM_API void setPlayTimePosition(float* time) { VM_GUARD(BufferSeekTime(Val(time, 0.0f))); }
VM_API void AudioFliterSrc_stop(void) { VM_GUARD(BufferStop()); }

// Decodes within the call and ignores the outcome; getKivMixerMp3PCM posts the same work as a job
// and reports it by an event.
VM_API void getMp3PCM(const char* path) { VM_GUARD(DecodeToMixSource(Text(path))); }

VM_API void startKivMixerRecorder(int32_t* sampleRate, int32_t* audioBufferSize) {
    VM_GUARD(RecorderPrepare(Val(sampleRate, 44100), Val(audioBufferSize, 4096)));
}
VM_API void startKivMixer(void) { VM_GUARD(RecorderStart()); }
VM_API void stopKivMixer(void) { VM_GUARD(RecorderStop()); }
VM_API void pauseKivMixer(void) { VM_GUARD(RecorderPause()); }
VM_API void resumeKivMixer(void) { VM_GUARD(RecorderResume()); }
VM_API void setKivMixerCallBack(KivMixerCallBack callback) { Events::Instance().SetEventCallback(callback); }
VM_API void setKivMixerPCMPlayCallBack(KivMixerCallBack callback) {
    Events::Instance().SetProgressCallback(callback);
}
VM_API int32_t isKivMixerHeadSetOn(void) { VM_GUARD_R(HeadsetOn() ? 1 : 0); }
VM_API void setKivMixerWriteAblePath(const char* filePath) { VM_GUARD(SetWritablePath(Text(filePath))); }
VM_API void getKivMixerMp3PCM(const char* file) {
    // The path is copied before posting, and the job captures the copy, because the caller's
    // buffer may be gone when the job runs.
    std::string f = Text(file);
    VM_GUARD(PostJob([f] { Events::Instance().Raise(DecodeToMixSource(f) ? kEventConverted : kEventJobFailed); }));
}
VM_API void setKivMixerSrcVollum(float* srcVol) { VM_GUARD(SetSourceVolume(Val(srcVol, 1.0f))); }
VM_API void mixToMp3(const char* mp3FileUrl, float srcVol, float dstVol, int32_t offset) {
    VM_GUARD(MixToMp3(Text(mp3FileUrl), srcVol, dstVol, offset));
}
VM_API void kivMixerPreview(int32_t* offset, int32_t* skip) { VM_GUARD(PreviewStart(Val(offset, 0), Val(skip, 0))); }
VM_API void stopKivMixerPreview(void) { VM_GUARD(PreviewStop()); }
VM_API void pauseKivMixerPreview(void) { VM_GUARD(PreviewPause()); }
VM_API void resumeKivMixerPreview(void) { VM_GUARD(PreviewResume()); }
VM_API int32_t isKivMixerInPreview(void) { VM_GUARD_R(InPreview() ? 1 : 0); }
VM_API void setKivMixerPredefinedOffset(int32_t* offset) { VM_GUARD(SetPredefinedOffset(Val(offset, 0))); }
VM_API void playKivMixerMp3(const char* file, int32_t* percent) { VM_GUARD(Mp3Play(Text(file), Val(percent, 0))); }
VM_API void stopKivMixerPlayMp3(void) { VM_GUARD(Mp3Stop()); }
VM_API void setKivMixerMp3Percent(int32_t* percent) { VM_GUARD(Mp3SetPercent(Val(percent, 0))); }

VM_API void vmMediaDrain(void) {
    // Jobs go first so that events raised by the last of them are covered by the second drain.
    VM_GUARD(DrainJobs(); Events::Instance().Drain());
}
VM_API void vmMediaShutdown(void) {
    // The media side, with its recorder, stops before the capture hub is shut down.
    VM_GUARD(ShutdownMedia(); vm::capture::CaptureHub::Instance().Shutdown());
}
VM_API int32_t vmMediaVoiceCount(void) { VM_GUARD_R(int32_t(Output::Instance().VoiceCount())); }
VM_API int32_t vmCaptureEnded(void) { VM_GUARD_R(vm::capture::CaptureHub::Instance().SourceEnded() ? 1 : 0); }

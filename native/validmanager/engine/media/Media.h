#pragma once
// The media family's engine: recorder, take preview, MP3 playback and mix,
// effects, tempo jobs, the stream buffer and the headset test. The shims in
// shim/media.cpp forward here; nothing here throws to them.
#include <cstdint>
#include <functional>
#include <string>

#include "core/media/Pcm.h"

namespace vm::media {

// ---- files ----
void SetWritablePath(const std::string& path);
std::string WritablePath();  // ends with '/'
// A caller's name as a file path: relative names go under the writable
// folder; any ".." segment is refused (empty result).
std::string ResolveUserPath(const std::string& name);

// ---- background jobs (one worker, in order) ----
void PostJob(std::function<void()> job);
void DrainJobs();

// ---- recorder ----
bool RecorderPrepare(int sampleRate, int bufferSize);
bool RecorderStart();
void RecorderStop();  // returns once mix.pcm is flushed and closed
void RecorderPause();
void RecorderResume();
bool RecorderPrepared();

// ---- take preview and mix ----
void SetSourceVolume(float v);
void SetPredefinedOffset(int32_t ms);
bool PreviewStart(int32_t offsetMs, int32_t skipMs);
void PreviewStop();
void PreviewPause();
void PreviewResume();
bool InPreview();
void MixToMp3(const std::string& out, float srcVol, float dstVol, int32_t offsetMs);
// Decodes an MP3 to the writable folder's mixsrc.pcm (stereo 16-bit 44100 Hz).
bool DecodeToMixSource(const std::string& mp3);

// ---- MP3 playback ----
bool Mp3Play(const std::string& file, int32_t percent);
void Mp3Stop();
void Mp3SetPercent(int32_t percent);

// ---- effects ----
void EffectPreload(const std::string& name);
int32_t EffectPlay(const std::string& name, int32_t loop, float pitch, float pan, float gain);
void EffectSetVolume(float v);
void SetEffectRoots(const std::string& colonSeparated);

// ---- tempo and stream buffer ----
void TempoConvert(const std::string& in, const std::string& out, float speed, float capo);
bool BufferInit(const std::string& mp3, int rate, int channels);
int32_t BufferFill(float* data, int32_t* length, float speed, float capo);
void BufferSeekFrame(int64_t frame);
void BufferSeekTime(float seconds);
void BufferStop();

// ---- headset ----
bool HeadsetOn();

// Stops every thread and voice of the family (tests; library unload).
void ShutdownMedia();

}  // namespace vm::media

/* validmanager: the media family (included by validmanager.h).
 *
 * Effects, tempo conversion and the stream buffer, MP3 decoding, the take
 * recorder and mixer with preview and MP3 playback, and the headset test.
 *
 * Files: the recorder writes its take to <writable>/mix.pcm (mono, signed
 * 16-bit little-endian, 44100 Hz, no header); the mixer's source is
 * <writable>/mixsrc.pcm (stereo, 16-bit, 44100 Hz, no header). Relative file
 * names of the calls below are taken under the writable folder; names with a
 * ".." segment are refused.
 *
 * Event codes (setKivMixerCallBack), delivered in order and at least 50 ms
 * apart from one library thread:
 *   0 an MP3 was decoded to mixsrc.pcm (getKivMixerMp3PCM)
 *   1 the take's preview ended            2 the mixed MP3 is written
 *   3 the backing source may sound again  4 the backing source should be muted
 *                                           (a take started without a headset)
 *   5 MP3 playback ended                  7 a tempo conversion is written
 *   8 a mix, tempo or decoding job made no file
 * Progress (setKivMixerPCMPlayCallBack): percent 0..100 of the preview or
 * MP3 playback, about every 100 ms of sound, the latest value only.
 *
 * Environment: VALIDMANAGER_CAPTURE=device|file:PATH,
 * VALIDMANAGER_CAPTURE_PACE=realtime|fast (also paces the null output),
 * VALIDMANAGER_OUTPUT=device|null, VALIDMANAGER_HEADSET=on|off (machines
 * without jack controls), VALIDMANAGER_EFFECT_PATH (folders for effects).
 */
#ifndef VALIDMANAGER_VM_MEDIA_H
#define VALIDMANAGER_VM_MEDIA_H

typedef void (*KivMixerCallBack)(int32_t value);

/* ---- effects: decoded once; played by file name or by its stem ("weak") ---- */
VM_API void preLoadEffect(const char* filename);
/* loop: further rounds (0 once, -1 forever); pitch: rate factor; pan -1..1; gain 0..4. */
VM_API void playEffect(const char* filename, int32_t loop, float pitch, float pan, float gain);
VM_API void setEffectVolume(float* volume);
/* Folders (':'-separated) where relative effect names are looked up, before the
 * working folder. */
VM_API void setEffectRootPath(const char* paths);

/* ---- tempo: speed is the tempo change in percent (0 unchanged), capo the
 * pitch shift in semitones; 0 and 0 leave samples untouched ---- */
/* Converts a whole file on the library's worker; outpath ending in ".mp3" is
 * encoded as MP3, anything else written as 16-bit WAV. Raises 7 or 8. */
VM_API void startTempoConvert(const char* mp3path, const char* outpath, float* speed, float* capo);
/* Decodes mp3path into the stream buffer at that rate and channel count. */
VM_API void initBuffer(const char* mp3path, int32_t* sampleRate, int32_t* channels);
/* Fills data with up to *length interleaved floats, through the tempo stream;
 * *length becomes the count written. Returns 1 while more follows, 0 at the
 * end, -1 when no buffer is ready. */
VM_API int32_t fillBuffer(float* data, int32_t* length, float* speed, float* capo);
VM_API void setPlaySamplePosition(int32_t* sample);
VM_API void setPlayTimePosition(float* time);
VM_API void AudioFliterSrc_stop(void);

/* ---- MP3 decoding: writes <writable>/mixsrc.pcm before returning ---- */
VM_API void getMp3PCM(const char* path);

/* ---- recorder and mixer ---- */
VM_API void startKivMixerRecorder(int32_t* sampleRate, int32_t* audioBufferSize);
VM_API void startKivMixer(void);
/* Returns once mix.pcm is flushed and closed. */
VM_API void stopKivMixer(void);
VM_API void pauseKivMixer(void);
VM_API void resumeKivMixer(void);
VM_API void setKivMixerCallBack(KivMixerCallBack callback);
VM_API void setKivMixerPCMPlayCallBack(KivMixerCallBack callback);
VM_API int32_t isKivMixerHeadSetOn(void);
VM_API void setKivMixerWriteAblePath(const char* filePath);
/* Decodes an MP3 to mixsrc.pcm on the worker; raises 0 (or 8). */
VM_API void getKivMixerMp3PCM(const char* file);
/* The source's volume in the preview. */
VM_API void setKivMixerSrcVollum(float* srcVol);
/* Mixes the take (dstVol) with mixsrc.pcm (srcVol) into an MP3 (VBR, with its
 * length tag) at mp3FileUrl on the worker; offset in ms moves the take earlier.
 * Raises 2 (or 8). */
VM_API void mixToMp3(const char* mp3FileUrl, float srcVol, float dstVol, int32_t offset);
/* Plays the take against mixsrc.pcm: offset (ms) as for mixToMp3, skip (ms)
 * where to begin. Raises 1 at the end. */
VM_API void kivMixerPreview(int32_t* offset, int32_t* skip);
VM_API void stopKivMixerPreview(void);
VM_API void pauseKivMixerPreview(void);
VM_API void resumeKivMixerPreview(void);
VM_API int32_t isKivMixerInPreview(void);
/* Added to every preview and mix offset (ms). */
VM_API void setKivMixerPredefinedOffset(int32_t* offset);
/* Plays an MP3 from percent 0..100; raises 5 at the end. */
VM_API void playKivMixerMp3(const char* file, int32_t* percent);
VM_API void stopKivMixerPlayMp3(void);
VM_API void setKivMixerMp3Percent(int32_t* percent);

/* ---- housekeeping (tools and tests) ---- */
/* Waits until queued jobs ran and raised codes were delivered. */
VM_API void vmMediaDrain(void);
/* Voices sounding now (effects, preview, MP3 playback). */
VM_API int32_t vmMediaVoiceCount(void);
/* 1 once a file capture source has delivered its last sample. */
VM_API int32_t vmCaptureEnded(void);
/* Stops every media thread, voice and capture and forgets loaded effects. */
VM_API void vmMediaShutdown(void);

#endif

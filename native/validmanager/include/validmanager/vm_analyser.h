/* validmanager: the analyser family (included by validmanager.h).
 *
 * The pitch and chord analyser judges what the capture hub hears against the
 * open validation window's expected note and chord-tone frequencies and
 * sends one verdict (ResultInfo) per window to the registered handler, on the
 * analyser's own thread. The strum detector reports strums with their
 * direction. See native/validmanager/ANALYSER.md for the configuration text,
 * the judging rules and how strum detections are read.
 */
#ifndef VALIDMANAGER_VM_ANALYSER_H
#define VALIDMANAGER_VM_ANALYSER_H

#include <stddef.h>
#include <stdint.h>

/* One verdict, passed by value (40 bytes, natural alignment). errFreq points
 * to errFreqSize floats that stay valid only until the handler returns. */
typedef struct ResultInfo {
    float freqInfo;      /* frequency heard, Hz */
    uint8_t validFlag;   /* nonzero: the window passed */
    uint8_t pad_[3];
    int32_t error;       /* not passed: 3 missed, 2 volume problem, 0 progress report */
    int32_t index;       /* index handed over with the window's frequencies, or -1 */
    int32_t score;       /* score of a pass, 1..100 */
    int32_t sndTime;     /* ms of the detected sound since the music start mark */
    float maxVal;        /* peak level of the heard signal, 0..1 */
    int32_t errFreqSize; /* number of wrong frequencies on a miss */
    float* errFreq;      /* errFreqSize values in Hz */
} ResultInfo;

#ifdef __cplusplus
static_assert(sizeof(ResultInfo) == 40, "ResultInfo is 40 bytes");
static_assert(offsetof(ResultInfo, freqInfo) == 0, "freqInfo at 0");
static_assert(offsetof(ResultInfo, validFlag) == 4, "validFlag at 4");
static_assert(offsetof(ResultInfo, error) == 8, "error at 8");
static_assert(offsetof(ResultInfo, index) == 12, "index at 12");
static_assert(offsetof(ResultInfo, score) == 16, "score at 16");
static_assert(offsetof(ResultInfo, sndTime) == 20, "sndTime at 20");
static_assert(offsetof(ResultInfo, maxVal) == 24, "maxVal at 24");
static_assert(offsetof(ResultInfo, errFreqSize) == 28, "errFreqSize at 28");
static_assert(offsetof(ResultInfo, errFreq) == 32, "errFreq at 32");
#else
_Static_assert(sizeof(ResultInfo) == 40, "ResultInfo is 40 bytes");
#endif

/* The verdict callback: one ResultInfo by value. */
typedef void (*ValidateHandler)(ResultInfo);

/* Analysis types (the app passes 1). */
enum { VM_ANALYTIC_TYPE_PRECISION = 0, VM_ANALYTIC_TYPE_ROUGH = 1, VM_ANALYTIC_TYPE_CUSTOM = 2 };

/* Starts (or restarts with new values) the analyser: sample rate, frame
 * length (the analysis window) and type by pointer, and the configuration
 * text (null or "" for the defaults). Returns 1 when running, 0 on bad input. */
VM_API int32_t startValidateManager(int32_t* sampleRate, int32_t* frameLength, int32_t* type,
                                    const char* config);
/* Registers the verdict handler (one; a new one replaces it); the tag is kept. */
VM_API void addValidateHandler(ValidateHandler handler, int32_t* processorTag);
/* Stops the analyser thread and forgets the handler; no callback runs after it returns. */
VM_API void stopValidateManager(void);
VM_API void pauseValidateManager(void);
VM_API void resumeValidateManager(void);
/* Opens (flag nonzero) a window starting timeOffset s from now for timeLength s
 * (0: open until it passes or is closed, with a progress verdict every hop); a
 * negative timeOffset (at most 0.5 s back) starts it in the past, where the beat
 * began when the call comes late; or
 * closes the open window (flag 0): its verdict is sent then. */
VM_API void setInValidating(int32_t validateFlag, float* timeOffset, float* timeLength,
                            int32_t* processorTag);
/* The targets of the open window (or of the next one, see ANALYSER.md):
 * note frequencies, chord-tone frequencies and how many chord tones must be
 * heard. Null blocks are empty. */
VM_API void SetFreqValidInfo(int32_t index, float* freqs, int32_t size, float* cfreqs, int32_t csize,
                             int32_t vaildCount, int32_t* processorTag);
/* Tuner target: a verdict every hop with the heard frequency (0 Hz clears it). */
VM_API void SetTuningValidInfo(float* freq, int32_t* processorTag);
/* Holds judging and window timers while paused. */
VM_API void setModePaused(int32_t paused, double* mtime);
/* Marks now (plus offset ms) as the music's start: the reference of sndTime. */
VM_API void SetMusicStartTime(int32_t* offset, int64_t* startTime);
/* 1 when the microphone (or file) capture is ready. */
VM_API int32_t isValiateRecorderInited(void);
/* The sound the app itself plays (the mixer's output), handed over block by
 * block as it is played: frames of interleaved float samples with channels
 * channels (1..8) at sampleRate (4000..192000). While it is handed over, what
 * it explains in the microphone counts neither as the player's sound nor as
 * a wrong tone (see ANALYSER.md). Optional: without it, and with a headset,
 * the analyser judges the microphone alone. Bad blocks are ignored. */
VM_API void pushValidateReference(const float* pcm, int32_t frames, int32_t channels, int32_t sampleRate);

/* Strum detector: sample rate, frame length and mode (0: strums with direction). */
VM_API void startStriking(int32_t* sampleRate, int32_t* frameLength, int32_t* mode);
VM_API void stopStriking(void);

/* One detected strum. */
typedef struct StrikeInfo {
    int32_t direction; /* 1 down (G string first), -1 up (A string first), 0 unknown */
    int32_t timeMs;    /* onset, ms since startStriking */
    float level;       /* peak level, 0..1 */
    float spreadMs;    /* time between the first and the last string's start */
} StrikeInfo;

/* Copies up to max queued detections (oldest first) into out and removes them;
 * returns how many. The queue keeps the latest 64. */
VM_API int32_t pollStriking(StrikeInfo* out, int32_t max);

#endif

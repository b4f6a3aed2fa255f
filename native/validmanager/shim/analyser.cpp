// The analyser family's C entry points: argument checks and hand-over to
// the analyser and strum services. Nothing throws across this boundary.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/analyser/AnalyserService.h"
#include "engine/analyser/StrumService.h"
#include "validmanager/validmanager.h"

using vm::analyser::AnalyserService;
using vm::analyser::StrumService;

namespace {

// Runs f and hands back its result, or def when anything is thrown. The return type is that of
// f(), so def has to convert to it. The catch-all is what lets the function be noexcept: an
// exception that got past it would end the process.
template <class F>
auto Guard(F f, decltype(f()) def) noexcept -> decltype(f()) {
    try {
        return f();
    } catch (...) {
        return def;
    }
}

// The form for entry points without a result: a failure is swallowed and the caller gets no sign
// of it.
template <class F>
void GuardVoid(F f) noexcept {
    try {
        f();
    } catch (...) {
    }
}

// The usable frequencies of a block (finite, above 0; at most 64); dropped
// counts those left out.
std::vector<float> Block(const float* p, int32_t n, int32_t* dropped) {
    std::vector<float> v;
    // A null or empty block gives an empty list and leaves dropped as it was.
    if (!p || n <= 0) return v;
    // The cap comes before the filter, so entries past the 64th are neither kept nor counted as
    // dropped: of 70 values, the last 6 are not looked at.
    n = std::min<int32_t>(n, 64);
    for (int32_t i = 0; i < n; ++i)
        if (std::isfinite(p[i]) && p[i] > 0) v.push_back(p[i]);
        else ++*dropped;
    return v;
}

}  // namespace

VM_API int32_t startValidateManager(int32_t* sampleRate, int32_t* frameLength, int32_t* type, const char* config) {
    return Guard([&]() -> int32_t {
        // The null tests stand first because the range tests read through the pointers. Both ends
        // of each range are accepted: 4000 to 192000 for the rate, 256 to 16384 for the frame
        // length.
        if (!sampleRate || !frameLength || *sampleRate < 4000 || *sampleRate > 192000 || *frameLength < 256 ||
            *frameLength > 16384)
            return 0;
        // A std::string must not be built from null, so a null config becomes empty text; a longer
        // one is cut to its first 16384 bytes.
        std::string cfg = config ? std::string(config).substr(0, 16384) : std::string();
        return AnalyserService::Instance().Start(*sampleRate, *frameLength, type ? *type : 1, cfg) ? 1 : 0;
    }, 0);
}

VM_API void addValidateHandler(ValidateHandler handler, int32_t* processorTag) {
    GuardVoid([&] { AnalyserService::Instance().SetHandler(handler, processorTag ? *processorTag : 0); });
}

VM_API void stopValidateManager(void) {
    GuardVoid([] { AnalyserService::Instance().Stop(); });
}

VM_API void pauseValidateManager(void) {
    GuardVoid([] { AnalyserService::Instance().SetPaused(true); });
}

VM_API void resumeValidateManager(void) {
    GuardVoid([] { AnalyserService::Instance().SetPaused(false); });
}

VM_API void setInValidating(int32_t validateFlag, float* timeOffset, float* timeLength, int32_t* processorTag) {
    GuardVoid([&] {
        // Any nonzero flag opens and zero closes; the offset and length matter only when opening,
        // and a null pointer stands for 0.
        if (validateFlag) AnalyserService::Instance().Open(timeOffset ? *timeOffset : 0.0f, timeLength ? *timeLength : 0.0f);
        else AnalyserService::Instance().Close();
    });
}

VM_API void SetFreqValidInfo(int32_t index, float* freqs, int32_t size, float* cfreqs, int32_t csize, int32_t vaildCount,
                             int32_t* processorTag) {
    GuardVoid([&] {
        vm::analyser::Targets t;
        t.index = index;
        int32_t droppedNotes = 0, droppedTones = 0;
        t.notes = Block(freqs, size, &droppedNotes);
        t.chordTones = Block(cfreqs, csize, &droppedTones);
        // A dropped frequency can never be heard: it no longer counts toward
        // the matched count either (at least one stays needed).
        t.count = std::max<int32_t>(0, vaildCount);
        // The larger of the two losses is used, not their sum. With a count of 3, one dropped note
        // and two dropped tones, dropped is 2 and the count becomes 1.
        const int32_t dropped = std::max(droppedNotes, droppedTones);
        // A count that is already 0 is left alone, so dropping frequencies cannot raise it to 1.
        if (t.count > 0 && dropped > 0) t.count = std::max<int32_t>(1, t.count - dropped);
        AnalyserService::Instance().SetTargets(std::move(t));
    });
}

VM_API void SetTuningValidInfo(float* freq, int32_t* processorTag) {
    GuardVoid([&] { AnalyserService::Instance().SetTuning(freq ? *freq : 0.0f); });
}

VM_API void setModePaused(int32_t paused, double* mtime) {
    GuardVoid([&] { AnalyserService::Instance().SetModePaused(paused != 0); });
}

VM_API void SetMusicStartTime(int32_t* offset, int64_t* startTime) {
    GuardVoid([&] { AnalyserService::Instance().SetMusicStart(offset ? *offset : 0); });
}

VM_API int32_t isValiateRecorderInited(void) {
    // An exception also reads as "not ready".
    return Guard([] { return AnalyserService::Instance().SourceReady() ? 1 : 0; }, 0);
}

VM_API void pushValidateReference(const float* pcm, int32_t frames, int32_t channels, int32_t sampleRate) {
    GuardVoid([&] {
        // At most 1048576 frames and 8 channels pass, so frames times channels stays within 32
        // bits.
        if (!pcm || frames <= 0 || frames > 1 << 20 || channels < 1 || channels > 8 || sampleRate < 4000 ||
            sampleRate > 192000)
            return;
        AnalyserService::Instance().PushReference(pcm, frames, channels, sampleRate);
    });
}

VM_API void startStriking(int32_t* sampleRate, int32_t* frameLength, int32_t* mode) {
    GuardVoid([&] {
        // Null pointers fall back to 8000, 2048 and 0; values that are given go to the service as
        // they are.
        StrumService::Instance().Start(sampleRate ? *sampleRate : 8000, frameLength ? *frameLength : 2048, mode ? *mode : 0);
    });
}

VM_API void stopStriking(void) {
    GuardVoid([] { StrumService::Instance().Stop(); });
}

VM_API int32_t pollStriking(StrikeInfo* out, int32_t max) {
    return Guard([&] { return StrumService::Instance().Poll(out, max); }, 0);
}

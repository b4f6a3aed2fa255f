/*
 * Plays the analyser library for the facade's tests: its entry points note their arguments in one
 * global record, and verdicts are raised on demand from threads of its own. addValidateHandler
 * stores the handler, which fakeAnalyserRaise calls once and fakeAnalyserStream calls repeatedly
 * until stopValidateManager or a reset ends the stream. Stopping joins the streaming thread before
 * it drops the handler, so no streamed verdict arrives after a stop has returned.
 */
#include <atomic>
#include <cstring>
#include <thread>

#include "FakeAnalyser.h"
#include "validmanager/validmanager.h"

namespace {
// Plain integers without a lock: the threads started in this library do not touch them, they use
// just the two atomics below.
FakeAnalyserState g_state;
std::atomic<ValidateHandler> g_handler{nullptr};
std::atomic<bool> g_streaming{false};
std::thread g_stream;

void EndStream() {
    // The flag has to fall before the join, or the loop would not end. The joinable check lets
    // this run when no stream was started or it has already been joined.
    g_streaming = false;
    if (g_stream.joinable()) g_stream.join();
}
}  // namespace

// Raises verdicts from a library thread, one every millisecond, until
// stopValidateManager (which joins it, as the real library does).
VM_API void fakeAnalyserStream(void) {
    // Assigning to a std::thread that is still joinable terminates the process, so an earlier
    // stream is ended first.
    EndStream();
    // Raised before the thread exists; otherwise its loop could see false and finish at once.
    g_streaming = true;
    g_stream = std::thread([] {
        for (int32_t i = 0; g_streaming; ++i) {
            ResultInfo r{};
            r.index = i;
            r.validFlag = 1;
            // Loaded once into h, so the pointer tested is the pointer called even if another
            // thread changes the handler in between.
            if (ValidateHandler h = g_handler) h(r);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

VM_API FakeAnalyserState* fakeAnalyserState(void) { return &g_state; }
VM_API void fakeAnalyserReset(void) {
    EndStream();
    std::memset(&g_state, 0, sizeof g_state);
    g_handler = nullptr;
}

// Raises one verdict from a library thread and waits for it to return.
VM_API void fakeAnalyserRaise(int32_t index, int32_t valid, int32_t error, int32_t nerr) {
    std::thread t([=] {
        float buf[16] = {0};
        // With nerr = 3 the buffer starts 100, 200, 300.
        for (int i = 0; i < nerr && i < 16; ++i) buf[i] = 100.0f * static_cast<float>(i + 1);
        ResultInfo r{};
        r.index = index;
        r.validFlag = valid ? 1 : 0;
        r.error = error;
        r.freqInfo = 440.0f;
        r.score = 90;
        r.errFreqSize = nerr;
        r.errFreq = nerr > 0 ? buf : nullptr;
        if (ValidateHandler h = g_handler) h(r);
        for (float& f : buf) f = -1.0f;  // the library reuses its buffer at once
    });
    // Makes the raise synchronous: the handler has returned when the caller goes on.
    t.join();
}

VM_API int32_t startValidateManager(int32_t* sampleRate, int32_t* frameLength, int32_t* type, const char*) {
    ++g_state.starts;
    g_state.lastRate = *sampleRate;
    g_state.lastFrame = *frameLength;
    g_state.lastType = *type;
    return 1;
}
VM_API void addValidateHandler(ValidateHandler handler, int32_t*) {
    ++g_state.adds;
    g_handler = handler;
}
VM_API void stopValidateManager(void) {
    ++g_state.stops;
    EndStream();
    g_handler = nullptr;
}
VM_API void setInValidating(int32_t flag, float* offset, float* length, int32_t*) {
    ++g_state.setInValidatingCalls;
    g_state.lastFlag = flag;
    g_state.lastOffset = *offset;
    g_state.lastLength = *length;
}
VM_API void SetFreqValidInfo(int32_t index, float* freqs, int32_t size, float* cfreqs, int32_t csize, int32_t count,
                             int32_t*) {
    ++g_state.freqCalls;
    g_state.lastIndex = index;
    g_state.lastSize = size;
    g_state.lastCsize = csize;
    g_state.lastCount = count;
    // Stored as 1 or 0, so a test can tell a null array from an array with a zero count.
    g_state.notesNull = freqs == nullptr;
    g_state.chordNull = cfreqs == nullptr;
    g_state.firstNote = freqs && size > 0 ? freqs[0] : 0.0f;
    g_state.firstChord = cfreqs && csize > 0 ? cfreqs[0] : 0.0f;
}
VM_API void pushValidateReference(const float*, int32_t frames, int32_t channels, int32_t rate) {
    ++g_state.referenceCalls;
    // Frames are summed over the calls, while channels and rate keep the last value.
    g_state.referenceFrames += frames;
    g_state.referenceChannels = channels;
    g_state.referenceRate = rate;
}
VM_API void setPlaySamplePosition(int32_t* sample) { g_state.samplePosition = *sample; }
VM_API int32_t isValiateRecorderInited(void) { return 1; }

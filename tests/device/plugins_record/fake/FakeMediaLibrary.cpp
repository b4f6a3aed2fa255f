// A stand-in for the media family: every entry point counts its calls and
// keeps its last arguments; fakeRaise/fakeProgress call the registered
// callbacks as the library's threads would.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "validmanager/validmanager.h"

namespace {
// Guards the counts, the text and the integers. The two callbacks are atomics instead, since they
// are read on raised threads without this lock.
std::mutex g_m;
std::map<std::string, int> g_counts;
std::string g_lastText;
int32_t g_lastInts[2] = {0, 0};
std::atomic<KivMixerCallBack> g_event{nullptr};
std::atomic<KivMixerCallBack> g_progress{nullptr};

// A call without text leaves the text of an earlier call in place, so a test should read it right
// after a call that passes one.
void Count(const char* name, const char* text = nullptr) {
    std::lock_guard l(g_m);
    ++g_counts[name];
    if (text) g_lastText = text;
}
void Ints(int32_t a, int32_t b) {
    std::lock_guard l(g_m);
    g_lastInts[0] = a;
    g_lastInts[1] = b;
}
}  // namespace

VM_API int32_t fakeCount(const char* name) {
    std::lock_guard l(g_m);
    // find instead of operator[], so asking about an entry point that was not called gives 0
    // without adding it to the map.
    auto it = g_counts.find(name);
    return it == g_counts.end() ? 0 : it->second;
}
// Clears counts and text; the integers and the registered callbacks survive a reset.
VM_API void fakeReset(void) {
    std::lock_guard l(g_m);
    g_counts.clear();
    g_lastText.clear();
}
VM_API const char* fakeLastText(void) {
    std::lock_guard l(g_m);
    // The returned pointer has to outlive the lock. The copy belongs to the calling thread and
    // stays valid until that thread asks again, whatever other calls do to g_lastText.
    static thread_local std::string copy;
    copy = g_lastText;
    return copy.c_str();
}
VM_API int32_t fakeLastInt(int32_t i) {
    std::lock_guard l(g_m);
    // The mask keeps the index inside the two slots: 2 reads slot 0 and 3 reads slot 1.
    return g_lastInts[i & 1];
}
// Calls the event callback from another thread and waits for it.
VM_API void fakeRaise(int32_t code) {
    std::thread([code] {
        // Loaded once, so the tested pointer is the one called; with no callback registered the
        // thread just ends.
        if (auto cb = g_event.load()) cb(code);
    }).join();
}
VM_API void fakeProgress(int32_t v) {
    std::thread([v] {
        if (auto cb = g_progress.load()) cb(v);
    }).join();
}

VM_API void startKivMixerRecorder(int32_t* a, int32_t* b) {
    // __func__ is the name of the exported function, so the tests can look up a count by the entry
    // point's own name.
    Count(__func__);
    // The arguments come as pointers; the values are copied during the call and the pointers are
    // not kept.
    Ints(*a, *b);
}
VM_API void startKivMixer(void) { Count(__func__); }
VM_API void stopKivMixer(void) { Count(__func__); }
VM_API void pauseKivMixer(void) { Count(__func__); }
VM_API void resumeKivMixer(void) { Count(__func__); }
VM_API void setKivMixerCallBack(KivMixerCallBack cb) {
    Count(__func__);
    g_event.store(cb);
}
VM_API void setKivMixerPCMPlayCallBack(KivMixerCallBack cb) {
    Count(__func__);
    g_progress.store(cb);
}
// Differs from the false that the facade gives without a library, so a test can tell a real answer
// from a default.
VM_API int32_t isKivMixerHeadSetOn(void) {
    Count(__func__);
    return 1;
}
VM_API void setKivMixerWriteAblePath(const char* p) { Count(__func__, p); }
VM_API void getKivMixerMp3PCM(const char* p) { Count(__func__, p); }
VM_API void setKivMixerSrcVollum(float*) { Count(__func__); }
// Both float values are dropped; the offset goes to slot 0 and slot 1 is set to 0.
VM_API void mixToMp3(const char* p, float, float, int32_t offset) {
    Count(__func__, p);
    Ints(offset, 0);
}
VM_API void kivMixerPreview(int32_t* a, int32_t* b) {
    Count(__func__);
    Ints(*a, *b);
}
VM_API void stopKivMixerPreview(void) { Count(__func__); }
VM_API void pauseKivMixerPreview(void) { Count(__func__); }
VM_API void resumeKivMixerPreview(void) { Count(__func__); }
VM_API int32_t isKivMixerInPreview(void) {
    Count(__func__);
    return 0;
}
VM_API void setKivMixerPredefinedOffset(int32_t* a) {
    Count(__func__);
    Ints(*a, 0);
}
VM_API void playKivMixerMp3(const char* p, int32_t* a) {
    Count(__func__, p);
    Ints(*a, 0);
}
VM_API void stopKivMixerPlayMp3(void) { Count(__func__); }
VM_API void setKivMixerMp3Percent(int32_t* a) {
    Count(__func__);
    Ints(*a, 0);
}

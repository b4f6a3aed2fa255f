/*
 * Turns the play screens' outside traffic into space-separated text, so a test can compare a whole
 * sequence with plain strings. Devices and server each append to a calls list of their own, in
 * call order, so the order between a device call and a server call is not kept. Floats and lists
 * pass through Num and Join, which fix how they read. Callbacks handed in are kept beside the text
 * and run only when a test invokes them.
 */
#pragma once
// Recording stand-ins for what the play screens call outside themselves:
// the analyser facade and the fretboard link (RecordingDevices) and the web
// client (RecordingServer). Every call becomes one line of text.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "play/music/PlayDevices.h"
#include "play/base/PlayServer.h"

namespace zimbrel::test {

// "%g" keeps six significant digits and drops trailing zeros: 45.0f gives "45", 0.1f gives "0.1"
// and 1234567.0f gives "1.23457e+06". Expected strings in tests depend on this form.
inline std::string Num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", double(v));
    return b;
}
// The comma is added only once s holds text, so {"a", "b"} gives "[a,b]" and an empty list gives
// "[]".
inline std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
    return "[" + s + "]";
}
// Formats each value with Num first, so {1.5f, 2.0f} gives "[1.5,2]".
inline std::string Join(const std::vector<float>& v) {
    std::vector<std::string> t;
    for (float f : v) t.push_back(Num(f));
    return Join(t);
}

// Writes every call as one line.
class RecordingDevices : public IPlayAnalyser, public IPlayFretboard {
public:
    std::vector<std::string> calls;
    // The receiver from the latest PSetCallBack, through which a test can play the analyser's
    // part. It is empty before the first call and after a clearing one, so check it before
    // calling.
    Receiver receiver;
    void PStartValidateManager(int32_t rate, int32_t frame, int32_t type, const std::string& config) override {
        calls.push_back("start " + std::to_string(rate) + " " + std::to_string(frame) + " " + std::to_string(type) +
                        " " + config);
    }
    void PStopValidateManager() override { calls.push_back("stop"); }
    void PSetCallBack(Receiver r) override {
        // Stored before the text is chosen, because r is moved from and only the member still
        // tells whether a receiver was given.
        receiver = std::move(r);
        calls.push_back(receiver ? "callback set" : "callback cleared");
    }
    // The flag is written as 1 or 0: (true, 0.5f, 2, 7) gives "window 1 0.5 2 7".
    void PSetInValidating(bool flag, float offset, float length, int32_t tag) override {
        calls.push_back("window " + std::to_string(int(flag)) + " " + Num(offset) + " " + Num(length) + " " +
                        std::to_string(tag));
    }
    void PSetFreqValidInfo(int32_t index, const std::vector<float>& freqs, int32_t size,
                           const std::vector<float>& cfreqs, int32_t csize, int32_t count, int32_t tag) override {
        // Both sizes are written as passed, not counted from the lists, so a caller's mismatch
        // stays visible. Index 0 with {110, 220}, size 2, an empty second list, csize 0, count 1
        // and tag 3 gives "freq 0 [110,220] 2 [] 0 1 3".
        calls.push_back("freq " + std::to_string(index) + " " + Join(freqs) + " " + std::to_string(size) + " " +
                        Join(cfreqs) + " " + std::to_string(csize) + " " + std::to_string(count) + " " +
                        std::to_string(tag));
    }
    void PSetMusicStartTime(int32_t offset, int64_t startTime) override {
        calls.push_back("music start " + std::to_string(offset) + " " + std::to_string(startTime));
    }
    // What PisValiateRecorderInited answers (not written as a call).
    bool recorderReady = true;
    bool PisValiateRecorderInited() override { return recorderReady; }
    void PPreloadEffect(const std::string& filename) override { calls.push_back("preload " + filename); }
    void PPlayEffect(const std::string& filename) override { calls.push_back("effect " + filename); }
    bool SendLeftData(const std::vector<std::string>& items, bool uk) override {
        calls.push_back("left " + Join(items) + " " + std::to_string(int(uk)));
        // Sending succeeds every time, so a caller's handling of a failed send is not exercised
        // with this fake.
        return true;
    }
    bool SendRightData(const std::vector<std::string>& items, float length, bool uk, int32_t capo) override {
        calls.push_back("right " + Join(items) + " " + Num(length) + " " + std::to_string(int(uk)) + " " +
                        std::to_string(capo));
        return true;
    }
    void SendCustomData(int32_t flag) override { calls.push_back("custom " + std::to_string(flag)); }
    void ShowContentInfo(bool uk) override { calls.push_back("content " + std::to_string(int(uk))); }
};

// Writes every call as one line ("video advanced.mp4 0 45", "pass lesson3").
class RecordingServer : public IPlayServer {
public:
    std::vector<std::string> calls;
    // The actions handed with the last video.
    std::function<void()> lastFinish, lastClose;
    void PlayVideo(const std::string& videoname, bool directPlay, float loading, std::function<void()> onFinish,
                   std::function<void()> onclose) override {
        calls.push_back("video " + videoname + " " + std::to_string(int(directPlay)) + " " + Num(loading));
        // Each video replaces both actions, also with empty ones, so a test must run those of an
        // earlier video before the next is asked for.
        lastFinish = std::move(onFinish);
        lastClose = std::move(onclose);
    }
    void AnalyzSongInfo(const std::string& musicid, const std::string& time) override {
        calls.push_back("song " + musicid + " " + time);
    }
    void AnalyzLevelPass(const std::string& levelid) override { calls.push_back("pass " + levelid); }
    // Starts with "freq" like the analyser's line, but the two go to different lists.
    void AnalyzLevelFreqInfo(const std::string& levelid, const std::string& data) override {
        calls.push_back("freq " + levelid + " " + data);
    }
};

}  // namespace zimbrel::test

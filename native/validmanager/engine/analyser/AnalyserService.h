#pragma once
// The analyser thread: reads the capture source, applies the app's calls at
// the stream position they were made at, runs the analyser core and calls
// the registered handler with each verdict (on this thread). Every entry is
// safe from any thread; no handler runs after Stop returns.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "core/analyser/Analyser.h"
#include "engine/analyser/SampleSource.h"
#include "validmanager/validmanager.h"

namespace vm::analyser {

class AnalyserService {
public:
    static AnalyserService& Instance();

    // Where samples come from (tests); null: OpenSampleSource.
    using SourceFactory = std::function<std::unique_ptr<SampleSource>(int rate)>;
    void SetSourceFactory(SourceFactory f);

    bool Start(int rate, int frame, int type, const std::string& config);
    void Stop();
    bool Running();
    void SetHandler(ValidateHandler h, int32_t tag);

    void Open(float offset, float length);
    void Close();
    void SetTargets(Targets t);
    void SetTuning(float freq);
    // The app's pause (pauseValidateManager) and the play mode's
    // (setModePaused) are held apart: judging resumes when neither holds.
    void SetPaused(bool paused);
    void SetModePaused(bool paused);
    void SetMusicStart(double offsetMs);
    // The app's own output: mixed to mono, brought to the analyser's rate
    // and applied at the stream position it is handed over at.
    void PushReference(const float* pcm, int frames, int channels, int rate);
    bool SourceReady();

private:
    struct OpenEv { double offset, length; };
    struct CloseEv {};
    struct TuneEv { float freq; };
    struct PauseEv { bool mode; bool paused; };
    struct MusicEv { double offsetMs; };
    struct RefEv { std::vector<float> mono; };
    using Payload = std::variant<OpenEv, CloseEv, Targets, TuneEv, PauseEv, MusicEv, RefEv>;
    struct Event {
        uint64_t at;
        Payload what;
    };

    void Post(Payload p);
    void Run(uint64_t generation, std::shared_ptr<SampleSource> src, std::unique_ptr<Analyser> a);
    void Apply(Analyser& a, Payload& p, std::vector<Verdict>& out);
    void Deliver(uint64_t generation, std::vector<Verdict>& out);
    void StopLocked(std::unique_lock<std::mutex>& l);

    std::mutex mutex_;
    SourceFactory factory_;
    std::shared_ptr<SampleSource> source_;
    std::deque<Event> events_;
    std::thread thread_;
    bool stop_ = false;
    bool running_ = false;
    uint64_t generation_ = 0;
    ValidateHandler handler_ = nullptr;
    int32_t tag_ = 0;
    int rate_ = 8000;
    // Resampling of the reference: the source rate and the position of the
    // next output sample in source samples, carried from block to block.
    int refRate_ = 0;
    double refPhase_ = 0;
    double refAcc_ = 0;
    int refAccN_ = 0;
};

}  // namespace vm::analyser

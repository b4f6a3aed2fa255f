#pragma once
// The streaming analyser: fed mono samples in order, it finds onsets, keeps
// the validation window the app opened and closed, judges the sound after an
// onset against the window's targets each hop, and produces verdicts. Pure:
// no threads, no devices; events apply at the current stream position (the
// engine splits its input at the positions the app's calls were made).
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/analyser/Config.h"
#include "core/analyser/Judge.h"
#include "core/analyser/Onset.h"
#include "core/analyser/Spectrum.h"

namespace vm::analyser {

struct Verdict {
    bool pass = false;
    int32_t error = 0;  // 3 missed, 2 clipping, 0 progress/tuner report
    int32_t index = -1;
    int32_t score = 0;
    float freq = 0;
    float maxVal = 0;
    int32_t sndTimeMs = 0;
    std::vector<float> errFreq;
    int64_t position = 0;  // stream position (samples) at which it was made
    int64_t onset = -1;    // the onset judged (samples), -1 when none
    bool tuner = false;
};

class Analyser {
public:
    Analyser(int sampleRate, int frameLength, const Config& cfg);

    int SampleRate() const { return rate_; }
    int FrameLength() const { return frame_; }
    int Hop() const { return hop_; }
    int64_t Position() const { return pos_; }
    const Config& Settings() const { return cfg_; }

    // Opens a window offset s from now, length s long (0: until passed or
    // closed). A window still open ends first (its verdict goes to out).
    // A negative offset (at most kMaxLookBackSec back) opens it in the past:
    // the app's call came that long after the beat began.
    static constexpr double kMaxLookBackSec = 0.5;
    void OpenWindow(double offsetSec, double lengthSec, std::vector<Verdict>& out);
    // Closes the open window; its verdict is made when the stream reaches
    // the close (now plus the latency offset).
    void CloseWindow(std::vector<Verdict>& out);
    void SetTargets(Targets t);
    void SetTuning(float freq);
    // Two holds, each released only by its own resume: the app's pause and
    // the play mode's pause.
    void SetPaused(bool paused);
    void SetModePaused(bool paused);
    void SetMusicStart(double offsetMs);

    // The app's own output as it is played (the mixer's output tap), mono
    // at this analyser's rate: placed from the current stream position on
    // (plus reference_delay_ms), after what was handed over before. While a
    // reference is known, what it explains at the measured coupling counts
    // neither as the player's sound nor as a wrong tone.
    void PushReference(const float* x, size_t n);

    // Feeds samples; verdicts are appended to out in stream order.
    void Process(const float* x, size_t n, std::vector<Verdict>& out);

private:
    struct Window {
        bool live = false;
        bool zero = false;
        int64_t start = 0;
        int64_t end = std::numeric_limits<int64_t>::max();    // own timer
        int64_t close = std::numeric_limits<int64_t>::max();  // the app's close
        std::optional<Targets> targets;
        int64_t onset = -1;
        int64_t firstOnset = -1;  // the window's first onset
        bool weakFirst = false;   // ... found only by the weak-attack detector
        int agree = 0;
        bool clipped = false;
        float maxVal = 0;
        std::optional<Judgement> last;
    };

    void Hop(std::vector<Verdict>& out);
    void Finish(std::vector<Verdict>& out);
    void Segment(int64_t from, int64_t to);
    int32_t SndTime(int64_t at) const;
    float HopLevel() const;

    int rate_;
    int frame_;
    Config cfg_;
    std::unique_ptr<Config> appOnset_;  // cfg_ for an onset the app's own sound explains (made once)
    int hop_;
    int64_t pos_ = 0;
    int hopFill_ = 0;
    std::vector<float> hist_;
    size_t histMask_;
    std::vector<float> scratch_;
    Spectrum spec_;
    Spectrum pre_;
    Spectrum earlier_;
    bool earlierKnown_ = false;
    Spectrum older_;
    bool olderKnown_ = false;
    int64_t preOnset_ = -1;
    OnsetDetector onset_;
    std::unique_ptr<OnsetDetector> weak_;  // the weak-attack detector (weak_onset_ratio)
    Window win_;
    std::optional<Targets> pending_;
    std::optional<int32_t> lastIndex_;
    float tuning_ = 0;
    bool paused_ = false;
    bool modePaused_ = false;
    int64_t musicStart_ = 0;
    int clipRun_ = 0;
    bool clipSeen_ = false;
    float hopPeak_ = 0;
    float RefAt(int64_t p) const;
    bool ReferenceActive() const;
    // Whether the onset's attack stands out of what the reference explains.
    bool PlayersAttack(int64_t onset);
    // The attack over the 24 ms from the onset, less the most the reference
    // explains there, against the 30 ms before it.
    double AttackRatio(int64_t onset) const;
    int64_t attackOnset_ = -1;
    bool attackMine_ = false;
    std::vector<float> ref_;      // ring like hist_, by stream position
    int64_t refEnd_ = 0;          // positions below hold the reference
    int64_t refSince_ = -1;       // first position with a reference
    OnsetDetector refBand_;       // the reference's band energy, by stream position
    Spectrum refSpec_;
    std::vector<float> refScratch_;
    double coupling_ = -1;        // microphone / reference band energy (-1 unknown)
    int64_t refDelay_, refSpread_;
    int64_t minLen_;
    int64_t early_;
    int64_t latency_;
    int64_t slack_;
    int64_t preGap_;
};

}  // namespace vm::analyser

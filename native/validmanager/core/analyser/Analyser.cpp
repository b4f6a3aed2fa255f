#include "core/analyser/Analyser.h"

#include <algorithm>
#include <cmath>

namespace vm::analyser {
namespace {
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
}

Analyser::Analyser(int sampleRate, int frameLength, const Config& cfg)
    : rate_(std::clamp(sampleRate, 4000, 192000)),
      frame_(std::clamp(frameLength, 256, 16384)),
      cfg_(cfg),
      spec_(rate_, frame_),
      pre_(rate_, frame_),
      earlier_(rate_, frame_),
      older_(rate_, frame_),
      onset_(rate_, cfg.onsetRatio, cfg.minLevelDb, cfg.spreadOnsetRatio),
      refBand_(rate_, cfg.onsetRatio, cfg.minLevelDb),
      refSpec_(rate_, frame_) {
    if (cfg_.weakOnsetRatio > 1)
        weak_ = std::make_unique<OnsetDetector>(rate_, std::min(cfg.onsetRatio, cfg.weakOnsetRatio * 1.5), cfg.minLevelDb,
                                                cfg.weakOnsetRatio);
    const int block = onset_.Block();
    int hop = cfg_.hop > 0 ? cfg_.hop : std::max(32, frame_ / 16);
    hop_ = std::max(block, (hop / block) * block);
    size_t n = 1;
    while (n < static_cast<size_t>(frame_ * 2 + rate_)) n <<= 1;
    hist_.assign(n, 0.0f);
    histMask_ = n - 1;
    scratch_.resize(static_cast<size_t>(frame_));
    minLen_ = std::min<int64_t>(frame_, std::llround(cfg_.firstVerdictMs * rate_ / 1000.0));
    early_ = std::llround(cfg_.earlyMs * rate_ / 1000.0);
    latency_ = std::llround(cfg_.latencyMs * rate_ / 1000.0);
    slack_ = std::llround(cfg_.timerSlackMs * rate_ / 1000.0);
    preGap_ = std::llround(cfg_.preGapMs * rate_ / 1000.0);
    refDelay_ = std::llround(cfg_.referenceDelayMs * rate_ / 1000.0);
    refSpread_ = std::llround(cfg_.referenceSpreadMs * rate_ / 1000.0);
    ref_.assign(hist_.size(), 0.0f);
}

void Analyser::PushReference(const float* x, size_t n) {
    if (!x || n == 0) return;
    int64_t at = std::max(refEnd_, pos_ + refDelay_);
    // Never further ahead than the ring keeps behind the judged sound.
    const int64_t room = static_cast<int64_t>(ref_.size()) - frame_ - refSpread_ - rate_ / 4;
    for (int64_t p = refEnd_; p < at; ++p) ref_[static_cast<size_t>(p) & histMask_] = 0.0f;
    for (size_t i = 0; i < n && at - pos_ < room; ++i, ++at)
        ref_[static_cast<size_t>(at) & histMask_] = std::isfinite(x[i]) ? x[i] : 0.0f;
    if (refSince_ < 0) refSince_ = std::max(refEnd_, pos_ + refDelay_);
    refEnd_ = at;
}

float Analyser::RefAt(int64_t p) const {
    if (p < 0 || p >= refEnd_ || refEnd_ - p >= static_cast<int64_t>(ref_.size())) return 0.0f;
    return ref_[static_cast<size_t>(p) & histMask_];
}

double Analyser::AttackRatio(int64_t onset) const {
    // The attack over the 24 ms from the onset against the 30 ms before it,
    // less the most the reference explains there at any delay up to
    // reference_spread_ms.
    const int64_t ms = std::max(1, rate_ / 1000), len = 24 * ms;
    double app = 0;
    if (coupling_ > 0)
        for (int64_t lag = 0; lag <= refSpread_; lag += 5 * ms)
            app = std::max(app, refBand_.Energy(onset - lag, onset + len - lag));
    const double attack = onset_.Energy(onset, onset + len) - std::max(0.0, coupling_) * app;
    const double before = onset_.Energy(onset - 30 * ms, onset);
    return before > 0 ? attack / before : (attack > 0 ? 1e12 : 0.0);
}

bool Analyser::PlayersAttack(int64_t onset) {
    if (attackOnset_ == onset) return attackMine_;
    attackOnset_ = onset;
    attackMine_ = AttackRatio(onset) > cfg_.heldAttackRatio;
    return attackMine_;
}

bool Analyser::ReferenceActive() const { return refSince_ >= 0 && refSince_ <= pos_ && refEnd_ + rate_ > pos_; }

void Analyser::OpenWindow(double offsetSec, double lengthSec, std::vector<Verdict>& out) {
    if (win_.live) Finish(out);
    win_ = Window{};
    win_.live = true;
    if (!std::isfinite(offsetSec)) offsetSec = 0;
    if (!std::isfinite(lengthSec) || lengthSec < 0) lengthSec = 0;
    // A negative offset places the window where its beat began when the call
    // came late (a late frame): the onsets since then are still known.
    offsetSec = std::max(offsetSec, -kMaxLookBackSec);
    win_.start = std::max<int64_t>(0, pos_ + latency_ + std::llround(offsetSec * rate_));
    win_.zero = lengthSec <= 0;
    if (!win_.zero) win_.end = win_.start + std::llround(std::min(lengthSec, 3600.0) * rate_) + slack_;
    if (pending_) {
        win_.targets = std::move(pending_);
        pending_.reset();
    }
}

void Analyser::CloseWindow(std::vector<Verdict>& out) {
    if (!win_.live) return;
    win_.close = std::min(win_.close, pos_ + std::max<int64_t>(0, latency_));
    if (win_.close <= pos_) Finish(out);
}

void Analyser::SetTargets(Targets t) {
    if (win_.live && win_.close == kNever && (!win_.targets || win_.targets->index == t.index)) {
        win_.targets = std::move(t);
        return;
    }
    if (!win_.live && lastIndex_ && *lastIndex_ == t.index) return;  // a late repeat for a judged window
    pending_ = std::move(t);
}

void Analyser::SetTuning(float freq) { tuning_ = std::isfinite(freq) && freq > 0 ? freq : 0; }
void Analyser::SetPaused(bool paused) { paused_ = paused; }
void Analyser::SetModePaused(bool paused) { modePaused_ = paused; }
void Analyser::SetMusicStart(double offsetMs) {
    musicStart_ = pos_ - std::llround((std::isfinite(offsetMs) ? offsetMs : 0) * rate_ / 1000.0);
}

int32_t Analyser::SndTime(int64_t at) const {
    if (at < 0) return 0;
    return static_cast<int32_t>(std::clamp<int64_t>((at - musicStart_) * 1000 / rate_, INT32_MIN, INT32_MAX));
}

void Analyser::Segment(int64_t from, int64_t to) {
    int64_t len = std::min<int64_t>(to - from, frame_);
    from = to - len;
    for (int64_t i = 0; i < len; ++i) scratch_[static_cast<size_t>(i)] = hist_[static_cast<size_t>(from + i) & histMask_];
    spec_.Analyse(scratch_.data(), static_cast<int>(len));
}

void Analyser::Finish(std::vector<Verdict>& out) {
    if (!win_.live) return;
    Verdict v;
    v.pass = false;
    v.error = win_.clipped ? 2 : 3;
    v.index = win_.targets ? win_.targets->index : -1;
    v.maxVal = win_.maxVal;
    v.position = pos_;
    v.onset = win_.onset;
    v.sndTimeMs = SndTime(win_.onset);
    if (win_.last) {
        v.freq = win_.last->freq;
        v.errFreq = win_.last->wrong.empty() ? win_.last->heard : win_.last->wrong;
    }
    lastIndex_ = v.index;
    out.push_back(std::move(v));
    win_ = Window{};
}

void Analyser::Process(const float* x, size_t n, std::vector<Verdict>& out) {
    for (size_t i = 0; i < n; ++i) {
        float s = std::isfinite(x[i]) ? x[i] : 0.0f;
        hist_[static_cast<size_t>(pos_) & histMask_] = s;
        onset_.Push(s, pos_);
        if (weak_) weak_->Push(s, pos_);
        if (refSince_ >= 0) refBand_.Push(RefAt(pos_), pos_);
        float a = std::fabs(s);
        hopPeak_ = std::max(hopPeak_, a);
        if (a >= cfg_.clipLevel) {
            if (++clipRun_ >= cfg_.clipRun) clipSeen_ = true;
        } else {
            clipRun_ = 0;
        }
        ++pos_;
        if (++hopFill_ >= hop_) {
            hopFill_ = 0;
            Hop(out);
            hopPeak_ = 0;
            clipSeen_ = false;
        }
    }
}

void Analyser::Hop(std::vector<Verdict>& out) {
    if (ReferenceActive() && pos_ - refSince_ > rate_ / 2) {
        // Speaker to microphone: the lowest ratio of band energies over
        // 400 ms spans (the player adds to it, never takes away), allowed to
        // creep up by 0.2 dB a second when the room or the volume changes.
        const int64_t span = rate_ * 2 / 5, lag = refSpread_ / 3;
        double ref = refBand_.BandEnergy(pos_ - span - lag, pos_ - lag), mic = onset_.BandEnergy(pos_ - span, pos_);
        if (ref > std::pow(10.0, (cfg_.minLevelDb - 10) / 10.0)) {
            double r = mic / ref;
            const double creep = std::pow(10.0, 0.02 * hop_ / static_cast<double>(rate_));
            coupling_ = coupling_ < 0 ? r : std::min(coupling_ * creep, r);
        }
    }
    if (paused_ || modePaused_) {
        // Held: the window's timers move with the stream.
        if (win_.live) {
            if (win_.end != kNever) win_.end += hop_;
            win_.start += hop_;
        }
        return;
    }
    if (tuning_ > 0) {
        Segment(pos_ - frame_, pos_);
        Verdict v;
        v.tuner = true;
        v.position = pos_;
        v.maxVal = hopPeak_;
        float f = hopPeak_ >= std::pow(10.0, cfg_.minLevelDb / 20.0) ? EstimatePitch(spec_, cfg_) : 0.0f;
        v.freq = f;
        v.pass = f > 0 && Near(f, tuning_, cfg_.tunerCents);
        v.sndTimeMs = SndTime(pos_);
        out.push_back(std::move(v));
    }
    if (!win_.live) return;
    if (pos_ >= win_.close || pos_ >= win_.end) {
        Finish(out);
        return;
    }
    if (pos_ < win_.start) return;
    win_.maxVal = std::max(win_.maxVal, hopPeak_);
    if (clipSeen_) win_.clipped = true;
    // The latest onset that counts for this window.
    int64_t onset = -1;
    for (auto it = onset_.Recent().rbegin(); it != onset_.Recent().rend(); ++it)
        if (*it >= win_.start - early_ && *it <= pos_) {
            onset = *it;
            break;
        }
    // None yet: a strum with a weak attack (a soft up strum over a chord
    // still ringing) may have been found by the weak detector, once its
    // attack is heard. Not with the app's sound in the room: its beats
    // would give such onsets to a player who left the beat out.
    bool weak = false;
    if (onset < 0 && win_.onset < 0 && weak_ && !ReferenceActive())
        for (auto it = weak_->Recent().rbegin(); it != weak_->Recent().rend(); ++it)
            if (*it >= win_.start - early_ && *it + rate_ / 40 <= pos_) {
                if (AttackRatio(*it) > cfg_.heldAttackRatio) onset = *it, weak = true;
                break;
            }
    if (onset > win_.onset) {
        // A weak onset is only tentative: an onset the ratios find after
        // it is the strum, and the sound before is taken before that one.
        if (win_.onset < 0 || (win_.weakFirst && !weak)) win_.firstOnset = onset, win_.weakFirst = weak;
        win_.onset = onset;
        win_.agree = 0;
    }
    bool judged = false;
    if (win_.onset >= 0 && win_.targets && pos_ - win_.onset >= minLen_) {
        // The sound before the strum: a quarter frame ending pre_gap_ms
        // before the onset (an onset under a ringing chord may be found only
        // at a later string of the strum).
        // A later onset in the same window (a string of the same strum, an
        // up strum after a down one) is judged against the sound before the
        // window's first onset: what that strum brought stays new, so its
        // wrong tones cannot hide under a later onset.
        const int64_t first = win_.firstOnset >= 0 ? win_.firstOnset : win_.onset;
        const int64_t preEnd = std::max<int64_t>(0, first - preGap_);
        const bool preKnown = pos_ - preEnd + frame_ / 4 + rate_ / 5 < static_cast<int64_t>(hist_.size());
        if (preKnown && preOnset_ != first) {
            const int64_t len = std::min<int64_t>(frame_ / 4, preEnd);
            for (int64_t i = 0; i < len; ++i)
                scratch_[static_cast<size_t>(i)] = hist_[static_cast<size_t>(preEnd - len + i) & histMask_];
            pre_.Analyse(scratch_.data(), static_cast<int>(len));
            // And 40 ms earlier still: under a ringing chord the onset may be
            // found at a later string, and the first ones must not count as
            // sound from before.
            const int64_t end2 = preEnd - rate_ / 25;
            earlierKnown_ = end2 >= len;
            if (earlierKnown_) {
                for (int64_t i = 0; i < len; ++i)
                    scratch_[static_cast<size_t>(i)] = hist_[static_cast<size_t>(end2 - len + i) & histMask_];
                earlier_.Analyse(scratch_.data(), static_cast<int>(len));
            }
            // And 200 ms earlier: what decayed since was a string ringing.
            const int64_t end3 = preEnd - rate_ / 5;
            olderKnown_ = end3 >= len;
            if (olderKnown_) {
                for (int64_t i = 0; i < len; ++i)
                    scratch_[static_cast<size_t>(i)] = hist_[static_cast<size_t>(end3 - len + i) & histMask_];
                older_.Analyse(scratch_.data(), static_cast<int>(len));
            }
            preOnset_ = first;
        }
        Segment(win_.onset, pos_);
        judged = true;
        // How far the middle of the judged segment lies past the "before"
        // quarter frame, in steps of the 40 ms between the two before it.
        const int64_t quarter = std::min<int64_t>(frame_ / 4, preEnd);
        const double ahead = static_cast<double>((win_.onset + pos_) / 2 - (preEnd - quarter / 2)) / (rate_ / 25.0);
        // The app's own sound over the same time, and the spread before it.
        const bool own = ReferenceActive() && coupling_ > 0;
        if (own) {
            const int64_t to = pos_, from = std::max<int64_t>(0, std::max(win_.onset - refSpread_, to - frame_));
            std::vector<float>& buf = refScratch_;
            buf.resize(static_cast<size_t>(to - from));
            for (int64_t i = from; i < to; ++i) buf[static_cast<size_t>(i - from)] = RefAt(i);
            refSpec_.Analyse(buf.data(), static_cast<int>(buf.size()));
        }
        const float ownGain = own ? static_cast<float>(std::sqrt(coupling_) * std::pow(10.0, cfg_.ownDb / 20.0)) : 0.0f;
        // A note merely ringing on counts only under the player's own
        // attack: with the app's sound in the room, an onset the reference
        // explains hears only what is clearly new.
        const Config* judgeCfg = &cfg_;
        if (own && cfg_.heldDb >= 0 && !PlayersAttack(win_.onset)) {
            if (!appOnset_) {
                appOnset_ = std::make_unique<Config>(cfg_);
                appOnset_->heldDb = -1;
                appOnset_->ownExcused = 0;
                appOnset_->ringingNewDb = std::max(cfg_.ringingNewDb, cfg_.coverNewDb);
            }
            judgeCfg = appOnset_.get();
        }
        Judgement j = Judge(spec_, *win_.targets, *judgeCfg, preKnown ? &pre_ : nullptr,
                            preKnown && earlierKnown_ ? &earlier_ : nullptr, ahead, own ? &refSpec_ : nullptr, ownGain,
                            preKnown && olderKnown_ ? &older_ : nullptr);
        // The sound must stand out of what came before its onset, as that
        // sound would have gone on decaying (a chord still ringing).
        const int64_t pre = std::llround(0.06 * rate_);
        double before = DecayedLevel(onset_.BandEnergy(first - 2 * pre, first - pre), onset_.BandEnergy(first - pre, first),
                                     static_cast<double>(pos_ - first + pre) / (2.0 * static_cast<double>(pre)));
        double after = onset_.BandEnergy(win_.onset, pos_);
        bool rises = after > before * std::pow(10.0, cfg_.riseDb / 10.0) &&
                     after > std::pow(10.0, (cfg_.minLevelDb - 6) / 10.0);
        // ... and, with the app's sound in the room, stand out of it: the
        // player's part (what the reference does not explain) must itself
        // rise over its decaying level, or the app's own beat under a chord
        // still ringing would pass.
        if (own) {
            const int64_t lag = refSpread_ / 3;
            auto mine = [&](int64_t from, int64_t to) {
                return std::max(0.0, onset_.BandEnergy(from, to) - coupling_ * refBand_.BandEnergy(from - lag, to - lag));
            };
            double beforeMine = DecayedLevel(mine(first - 2 * pre, first - pre), mine(first - pre, first),
                                             static_cast<double>(pos_ - first + pre) / (2.0 * static_cast<double>(pre)));
            if (!(mine(win_.onset, pos_) > beforeMine * std::pow(10.0, cfg_.riseDb / 10.0))) rises = false;
            if (after < coupling_ * refBand_.BandEnergy(win_.onset - refSpread_, pos_) * std::pow(10.0, cfg_.ownDb / 20.0))
                rises = false;
        }
        if (!rises) j.pass = false;
        win_.agree = j.pass ? win_.agree + 1 : 0;
        win_.last = std::move(j);
        if (win_.agree >= cfg_.passHops) {
            Verdict v;
            v.pass = true;
            v.error = 0;
            v.index = win_.targets->index;
            v.score = win_.last->score;
            v.freq = win_.last->freq;
            v.maxVal = win_.maxVal;
            v.position = pos_;
            v.onset = win_.onset;
            v.sndTimeMs = SndTime(win_.onset);
            lastIndex_ = v.index;
            out.push_back(std::move(v));
            win_ = Window{};
            return;
        }
    }
    if (win_.zero) {
        // Progress report for the level meter.
        Verdict v;
        v.index = win_.targets ? win_.targets->index : -1;
        v.maxVal = hopPeak_;
        v.position = pos_;
        v.onset = win_.onset;
        if (judged && win_.last) {
            v.freq = win_.last->freq;
        } else if (hopPeak_ >= std::pow(10.0, cfg_.minLevelDb / 20.0)) {
            Segment(pos_ - frame_, pos_);
            v.freq = EstimatePitch(spec_, cfg_);
        }
        v.sndTimeMs = SndTime(pos_);
        out.push_back(std::move(v));
    }
}

}  // namespace vm::analyser

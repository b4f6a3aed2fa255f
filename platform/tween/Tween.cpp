/*
 * Runs tweens over time: settings are stored on the tween, the manager advances it from engine
 * hooks, and Render turns elapsed time into a loop and a local time for ApplyTime. A sequence is
 * itself a tween whose ApplyTime renders its children, so nested tweens are skipped by the
 * manager. Startup runs once, before the first Render, to capture starting values. Callbacks may
 * kill the tween that fires them, so active_ is tested again after they run. Killed tweens stay in
 * the manager's list until Purge removes them.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace zimbrel {

// ---- Tween settings ----

Tween& Tween::SetEase(Ease e, float amplitude) {
    ease_ = e;
    amplitude_ = amplitude;
    // Drops an earlier curve, so a later SetEase(Ease::Curve) would run linearly.
    customEase_ = nullptr;
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    ease_ = Ease::Curve;
    // The curve is captured by copy, so the caller's object need not outlive the tween.
    customEase_ = [curve](float t) { return curve.Evaluate(t); };
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> fn) {
    ease_ = Ease::Curve;
    customEase_ = std::move(fn);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Fixed once started, because the loop bookkeeping depends on it. A count of -5 is stored as
    // -1 (endless) and 0 becomes 1.
    if (!started_) {
        loops_ = loops < 0 ? -1 : std::max(1, loops);
        loopType_ = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // delay_ keeps the full value for Restart, while delayLeft_ counts down.
    if (!started_) delay_ = delayLeft_ = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetUpdate(bool independentUpdate) {
    independent_ = independentUpdate;
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type, bool independentUpdate) {
    updateType_ = type;
    independent_ = independentUpdate;
    return *this;
}

Tween& Tween::SetTarget(GameObject* go) {
    // hasTarget_ tells a tween that never had a target from one whose target is gone. targetKey_
    // is just compared by TweenManager::Kill, not dereferenced.
    hasTarget_ = go != nullptr;
    target_.Reset(go);
    targetKey_ = go;
    return *this;
}

Tween& Tween::SetId(std::string id) {
    id_ = std::move(id);
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (!started_) relative_ = relative;
    return *this;
}

Tween& Tween::OnStart(Callback f) {
    onStart_ = std::move(f);
    return *this;
}
Tween& Tween::OnUpdate(Callback f) {
    onUpdate_ = std::move(f);
    return *this;
}
Tween& Tween::OnStepComplete(Callback f) {
    onStepComplete_ = std::move(f);
    return *this;
}
Tween& Tween::OnComplete(Callback f) {
    onComplete_ = std::move(f);
    return *this;
}
Tween& Tween::OnKill(Callback f) {
    onKill_ = std::move(f);
    return *this;
}

// ---- running ----

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return duration_ * float(loops_);
}

bool Tween::TargetAlive() const { return !hasTarget_ || target_.get() != nullptr; }

float Tween::EaseValue(float t) const {
    // Only the input is clamped; a custom function may return values outside 0..1 to overshoot.
    if (ease_ == Ease::Curve && customEase_) return customEase_(std::clamp(t, 0.0f, 1.0f));
    return Evaluate(ease_, t, amplitude_);
}

// A dead target ends the tween instead of running the callback, so callers must check active_
// afterwards in either case.
void Tween::Fire(const Callback& f) {
    if (!f) return;
    if (!TargetAlive()) {
        KillSilently();
        return;
    }
    // The callback may drop the last owner of this tween.
    auto keep = shared_from_this();
    f();
}

// Runs no onKill_ callback.
void Tween::KillSilently() {
    active_ = false;
    playing_ = false;
}

// Elapsed time excludes the delay. With duration 2, three loops and elapsed 2.5, the loop is 1 and
// local is 0.5; Yoyo plays that pass backwards and applies 1.5. Returns true when the last loop
// has ended, which a zero duration does at once, even with endless loops.
bool Tween::Render(float elapsed) {
    const float d = duration_;
    bool finished = false;
    if (d <= 0) {
        finished = true;
        elapsed = 0;
    } else if (loops_ > 0 && elapsed >= d * float(loops_)) {
        finished = true;
        elapsed = d * float(loops_);
    }
    elapsed = std::max(0.0f, elapsed);
    int loop;
    float local;
    if (d <= 0) {
        loop = std::max(0, loops_ - 1);
        local = 0;
    } else if (finished) {
        // The end belongs to the last loop: for 6 seconds of 3 x 2, floor would give a fourth pass
        // at time 0.
        loop = loops_ - 1;
        local = d;
    } else {
        loop = int(std::floor(elapsed / d));
        local = elapsed - float(loop) * d;
    }
    elapsed_ = elapsed;
    bool loopChanged = loop != lastLoop_;
    if (loopChanged && d > 0) {
        // Close the previous pass at its end before starting the new one.
        bool prevReversed = loopType_ == LoopType::Yoyo && (lastLoop_ % 2) == 1;
        // A long step could otherwise jump over the final value. A reversed pass ends at 0, not at
        // d.
        if (loop > lastLoop_) ApplyTime(prevReversed ? 0 : d, false);
    }
    bool reversed = loopType_ == LoopType::Yoyo && (loop % 2) == 1;
    float t = reversed ? d - local : local;
    // The second argument marks a jump back to the start, which lets a sequence fire its callbacks
    // again.
    ApplyTime(t, loopChanged && loopType_ == LoopType::Restart);
    lastLoop_ = loop;
    int done = finished ? std::max(1, loops_) : loop;
    // Fires once for each loop passed, even if one step covers several, and stops if a callback
    // kills the tween.
    while (completedLoops_ < done && active_) {
        ++completedLoops_;
        Fire(onStepComplete_);
    }
    // After a move backwards the count drops too, so the repeated loops report again.
    if (done < completedLoops_) completedLoops_ = done;
    if (active_) Fire(onUpdate_);
    return finished;
}

void Tween::Advance(float dt) {
    // Tweens in a sequence get their time from its ApplyTime instead.
    if (!active_ || !playing_ || sequenced_) return;
    if (!TargetAlive()) {
        KillSilently();
        return;
    }
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // Time beyond the delay is not lost: with 0.1 left and a step of 0.25, the tween starts
        // with 0.15.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    if (!started_) {
        started_ = true;
        // Held back until the delay is over, so starting values are read when motion begins.
        Startup();
        Fire(onStart_);
        // The start callback may have killed or paused the tween.
        if (!active_ || !playing_) return;
    }
    bool finished = Render(elapsed_ + dt);
    if (!active_) return;
    if (finished && !completed_) {
        completed_ = true;
        playing_ = false;
        Fire(onComplete_);
        // Without auto-kill the tween stays active but stopped, so Restart can run it again.
        if (active_ && autoKill_) Kill();
    }
}

void Tween::Kill(bool complete) {
    if (!active_) return;
    // Endless tweens have no end to jump to and are simply killed.
    if (complete && !completed_ && loops_ > 0) {
        if (!started_) {
            started_ = true;
            Startup();
        }
        Render(Duration(true));
        completed_ = true;
        Fire(onComplete_);
        if (!active_) return;
    }
    // Cleared before onKill_ runs, so a Kill from inside that callback returns at once.
    active_ = false;
    playing_ = false;
    Fire(onKill_);
}

void Tween::Restart() {
    if (!active_) return;
    elapsed_ = 0;
    delayLeft_ = delay_;
    completed_ = false;
    completedLoops_ = 0;
    lastLoop_ = 0;
    playing_ = true;
    ResetState();
    // Before the first start there are no captured values to go back to. Startup is not repeated,
    // so a restarted tween keeps its original starting values.
    if (started_) ApplyTime(0, true);
}

void Tween::Complete() {
    // Unlike Kill(true), this leaves the tween active when auto-kill is off.
    if (!active_ || completed_ || loops_ < 0) return;
    if (!started_) {
        started_ = true;
        Startup();
    }
    Render(Duration(true));
    if (!active_) return;
    completed_ = true;
    playing_ = false;
    Fire(onComplete_);
    if (active_ && autoKill_) Kill();
}

void Tween::Goto(float seconds, bool andPlay) {
    if (!active_) return;
    if (!started_) {
        started_ = true;
        Startup();
    }
    // The position is counted from the end of the delay, so any remaining delay is dropped.
    // Neither onStart_ nor onComplete_ fires here.
    delayLeft_ = 0;
    Render(seconds);
    playing_ = andPlay;
}

// ---- ShakeTweener ----

ShakeTweener::ShakeTweener(std::function<Vec3()> get, std::function<void(Vec3)> set, float duration, Vec3 strength,
                           int vibrato, float randomness, bool fadeOut, uint32_t seed)
    : get_(std::move(get)), set_(std::move(set)), strength_(strength), vibrato_(std::clamp(vibrato, 1, 1000)),
      randomness_(std::clamp(randomness, 0.0f, 180.0f)), fadeOut_(fadeOut), seed_(seed) {
    duration_ = std::max(0.0f, duration);
    ease_ = Ease::Linear;
}

void ShakeTweener::Startup() {
    origin_ = get_ ? get_() : Vec3{};
    // Seeding on each Startup makes the path depend on the seed and settings alone.
    std::mt19937 rng(seed_);
    std::uniform_real_distribution<float> spread(-randomness_, randomness_);
    // Vibrato is moves per second: 10 over 0.5 seconds gives 5 points, and very short shakes still
    // get 2.
    int n = std::max(2, int(std::lround(float(vibrato_) * duration_)));
    points_.clear();
    float angle = std::uniform_real_distribution<float>(0, 360)(rng);
    const float deg = 3.14159265f / 180.0f;
    for (int i = 0; i < n; ++i) {
        // Fading scales point i by 1 - i/n: of 5 points, the first has full strength and the last
        // 0.2.
        float f = fadeOut_ ? 1.0f - float(i) / float(n) : 1.0f;
        // Each move turns away from the previous one, varied by the randomness.
        angle += 180.0f + spread(rng);
        float a = angle * deg;
        float b = (angle * 0.5f + spread(rng)) * deg;
        points_.push_back({std::cos(a) * strength_.x * f, std::sin(a) * strength_.y * f, std::sin(b) * strength_.z * f});
    }
    // A final zero offset leads the path back to the origin.
    points_.push_back({});
}

void ShakeTweener::ApplyTime(float local, bool) {
    if (!set_) return;
    if (duration_ <= 0 || points_.empty()) {
        set_(origin_);
        return;
    }
    // Each point ends one equal segment, and the first segment starts at zero offset. With 6
    // points and a quarter of the time, pos is 1.5: halfway from point 0 to point 1.
    float pos = std::clamp(local / duration_, 0.0f, 1.0f) * float(points_.size());
    int i = std::min(int(pos), int(points_.size()) - 1);
    float frac = pos - float(i);
    Vec3 a = i == 0 ? Vec3{} : points_[size_t(i - 1)];
    Vec3 b = points_[size_t(i)];
    if (local >= duration_) {
        // Sets the exact origin, so no rounding error stays behind.
        set_(origin_);
        return;
    }
    set_(origin_ + a + (b - a) * frac);
}

// ---- Sequence ----

void Sequence::Add(float at, const TweenPtr& t) {
    if (!t || t.get() == this || t->sequenced_ || t->started_) {
        Log::Error("[error] tween cannot join a sequence (null, running or already nested)");
        return;
    }
    // From here on the manager ignores the tween and Purge drops it; items_ keeps it alive.
    t->sequenced_ = true;
    float start = std::max(0.0f, at);
    items_.push_back({start, t, nullptr});
    // An endless child counts as one loop, as infinity would give the sequence no usable length.
    // At 1 with delay 0.5 and two loops of 2, a child ends at 5.5.
    float full = t->loops_ < 0 ? t->duration_ : t->Duration(true);
    duration_ = std::max(duration_, start + t->delay_ + full);
}

Sequence& Sequence::Append(const TweenPtr& t) {
    float at = duration_;
    // Remembered so that a following Join starts together with this tween.
    lastStart_ = at;
    Add(at, t);
    return *this;
}

Sequence& Sequence::Join(const TweenPtr& t) {
    Add(lastStart_, t);
    return *this;
}

Sequence& Sequence::Insert(float atTime, const TweenPtr& t) {
    Add(atTime, t);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    float s = std::max(0.0f, seconds);
    for (auto& it : items_) it.start += s;
    duration_ += s;
    // Shifted along with the items, so a later Join still lines up with the last appended tween.
    lastStart_ += s;
    return *this;
}

Sequence& Sequence::AppendCallback(Callback f) {
    items_.push_back({duration_, nullptr, std::move(f)});
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, Callback f) {
    float at = std::max(0.0f, atTime);
    items_.push_back({at, nullptr, std::move(f)});
    duration_ = std::max(duration_, at);
    return *this;
}

bool Sequence::TargetAlive() const { return Tween::TargetAlive(); }

// Starts are never negative, so -1 lets a callback at time 0 count as crossed on the first step.
void Sequence::ResetState() { lastTime_ = -1; }

void Sequence::ApplyTime(float local, bool rewound) {
    float t = local;
    // Easing a sequence bends its whole timeline, so children and callbacks both see the eased
    // time.
    if (duration_ > 0 && ease_ != Ease::Linear) t = EaseValue(local / duration_) * duration_;
    if (rewound) lastTime_ = -1;
    float from = lastTime_;
    auto keep = shared_from_this();
    for (auto& it : items_) {
        if (!active_) return;
        if (!it.tween || it.dead) continue;
        Tween& c = *it.tween;
        if (!c.active_ || !c.TargetAlive()) {
            // A child that was killed or lost its target is skipped for good, while the others go
            // on.
            it.dead = true;
            c.KillSilently();
            continue;
        }
        float full = c.loops_ < 0 ? c.duration_ : c.Duration(true);
        float childT = t - it.start - c.delay_;
        // A child that was reached before does not stop here: its time clamps to 0, which puts it
        // back at its start on a rewind.
        if (childT < 0 && it.lastLocal < 0) continue;  // not reached yet
        float cl = std::clamp(childT, 0.0f, full);
        // A child resting at its end writes nothing more, so it does not overwrite a later tween
        // of the same value.
        if (cl == it.lastLocal) continue;
        if (!c.started_) {
            c.started_ = true;
            c.Startup();
            c.Fire(c.onStart_);
            if (!c.active_) continue;
        }
        bool done = c.Render(cl);
        it.lastLocal = cl;
        if (done && !c.completed_) {
            c.completed_ = true;
            c.Fire(c.onComplete_);
        } else if (!done) {
            // Rendering short of the end rearms completion, so a replayed child can fire
            // onComplete_ again.
            c.completed_ = false;
        }
    }
    // Callbacks run after the tweens, so they see the values of this step.
    for (auto& it : items_) {
        if (!active_) return;
        if (it.tween || !it.callback) continue;
        // One end of the range is open, so neighbouring steps do not fire a callback twice: at 1.0
        // it fires in the step 0.9 to 1.1, but not in the one from 1.1. Backward steps mirror
        // this.
        bool cross = t >= from ? (it.start > from && it.start <= t) : (it.start <= from && it.start > t);
        if (cross) Fire(it.callback);
    }
    lastTime_ = t;
}

// ---- TweenManager ----

namespace {
std::mt19937& SeedSource() {
    // The fixed seed makes the series of seeds the same in each run until SeedRandom changes it.
    static std::mt19937 r(0x7ea5);
    return r;
}
}  // namespace

void TweenManager::SeedRandom(uint32_t seed) { SeedSource().seed(seed); }
uint32_t TweenManager::NextSeed() { return SeedSource()(); }

TweenManager& TweenManager::Get() {
    static TweenManager m;
    Engine& e = Engine::Get();
    if (m.engineSerial_ != e.serial()) {
        // A fresh engine: tweens of the old one are gone with its objects.
        for (auto& t : m.tweens_) t->KillSilently();
        m.tweens_.clear();
        // Storing the serial keeps the hooks from being added more than once per engine.
        m.engineSerial_ = e.serial();
        e.AddHook(Phase::AfterUpdate, [] { TweenManager::Get().Update(UpdateType::Normal); });
        e.AddHook(Phase::AfterLateUpdate, [] { TweenManager::Get().Update(UpdateType::Late); });
    }
    return m;
}

void TweenManager::Add(TweenPtr t) {
    if (t) tweens_.push_back(std::move(t));
}

void TweenManager::Update(UpdateType type) {
    Engine& e = Engine::Get();
    float scaled = e.deltaTime(), unscaled = e.unscaledDeltaTime();
    bool outer = !updating_;
    updating_ = true;
    // The count is taken up front, so tweens added by callbacks wait for the next update.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        // A copy of the pointer, because a callback can grow the list and move its elements.
        TweenPtr t = tweens_[i];
        if (!t->active_ || t->sequenced_ || t->updateType_ != type) continue;
        t->Advance(t->independent_ ? unscaled : scaled);
    }
    // Only the outermost update purges; removing entries during a nested one would shift the
    // indexes of the loop outside.
    if (outer) {
        updating_ = false;
        Purge();
    }
}

void TweenManager::Purge() {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const TweenPtr& t) { return !t->active_ || t->sequenced_; }),
                  tweens_.end());
}

int TweenManager::Kill(const void* key, bool complete) {
    // SetTarget(nullptr) stores a null key, so null must not match.
    if (!key) return 0;
    int n = 0;
    // Works on a copy, since kill callbacks may add tweens or cause a purge of the real list.
    auto list = tweens_;
    for (auto& t : list)
        if (t->active_ && !t->sequenced_ && t->targetKey_ == key) {
            t->Kill(complete);
            ++n;
        }
    if (!updating_) Purge();
    return n;
}

int TweenManager::Kill(const std::string& id, bool complete) {
    if (id.empty()) return 0;
    int n = 0;
    auto list = tweens_;
    for (auto& t : list)
        if (t->active_ && !t->sequenced_ && t->id_ == id) {
            t->Kill(complete);
            ++n;
        }
    if (!updating_) Purge();
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    auto list = tweens_;
    for (auto& t : list)
        if (t->active_ && !t->sequenced_) {
            t->Kill(complete);
            ++n;
        }
    if (!updating_) Purge();
    return n;
}

int TweenManager::PlayingCount() const {
    // Tweens still waiting out their delay count as playing.
    return int(std::count_if(tweens_.begin(), tweens_.end(),
                             [](const TweenPtr& t) { return t->active_ && !t->sequenced_ && t->playing_; }));
}

int TweenManager::TotalCount() const {
    // Also counts paused tweens and finished ones kept by switching auto-kill off.
    return int(std::count_if(tweens_.begin(), tweens_.end(),
                             [](const TweenPtr& t) { return t->active_ && !t->sequenced_; }));
}

}  // namespace zimbrel

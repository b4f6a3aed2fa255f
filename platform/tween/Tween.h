#pragma once
// Code tweens and sequences. A tween starts playing when made, advances in
// the engine's frame (after Update, or after LateUpdate when set to late),
// on game time or on unscaled time, and is removed when it completes (auto
// kill) or is killed. A tween bound to a target object is killed silently,
// without any callback, once that object is destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/animation/AnimationCurve.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Ease.h"

namespace zimbrel {

enum class LoopType { Restart, Yoyo };
enum class UpdateType { Normal, Late };

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- settings (chainable) ---
    Tween& SetEase(Ease e, float amplitude = 1);
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetEase(std::function<float(float)> fn);
    // loops: -1 repeats forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // Unscaled time when independent is true.
    Tween& SetUpdate(bool independentUpdate);
    Tween& SetUpdate(UpdateType type, bool independentUpdate = false);
    // Binds the tween to an object: kill-by-target key and safe mode.
    Tween& SetTarget(GameObject* go);
    Tween& SetId(std::string id);
    Tween& SetAutoKill(bool autoKill);
    Tween& SetRelative(bool relative = true);
    Tween& OnStart(Callback f);
    Tween& OnUpdate(Callback f);
    Tween& OnStepComplete(Callback f);
    Tween& OnComplete(Callback f);
    Tween& OnKill(Callback f);

    // --- control ---
    // Stops the tween; with complete it first jumps to its end (callbacks run).
    void Kill(bool complete = false);
    void Pause() { playing_ = false; }
    void Play() { playing_ = true; }
    // Back to the start (delay included) and playing.
    void Restart();
    // Jumps to the end: final values, then the completion callback.
    void Complete();
    // Places the tween at a time (seconds after the delay, loops included).
    void Goto(float seconds, bool andPlay = false);

    bool IsActive() const { return active_; }
    bool IsPlaying() const { return active_ && playing_; }
    bool IsComplete() const { return completed_; }
    float Duration(bool includeLoops = true) const;
    float Elapsed() const { return elapsed_; }
    int CompletedLoops() const { return completedLoops_; }
    GameObject* target() const { return target_.get(); }
    const void* targetKey() const { return targetKey_; }
    const std::string& id() const { return id_; }
    UpdateType updateType() const { return updateType_; }
    bool independentUpdate() const { return independent_; }
    bool isSequenced() const { return sequenced_; }

    // Advances by dt seconds (the manager calls it).
    void Advance(float dt);

protected:
    Tween() = default;
    friend class Sequence;
    friend class TweenManager;
    // Captures start values the first time the tween runs.
    virtual void Startup() {}
    // Renders a time within one loop (0..duration).
    virtual void ApplyTime(float local, bool loopChanged) = 0;
    // False once a bound target or a nested tween's target is gone.
    virtual bool TargetAlive() const;
    // Restores the state that lets the tween run again from its start.
    virtual void ResetState() {}
    float EaseValue(float t) const;
    // Renders an elapsed time; returns true when it reached the end.
    bool Render(float elapsed);
    void KillSilently();

    float duration_ = 0;
    Ease ease_ = kDefaultEase;
    float amplitude_ = 1;
    std::function<float(float)> customEase_;
    bool relative_ = false;

private:
    void Fire(const Callback& f);
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    float delay_ = 0, delayLeft_ = 0;
    UpdateType updateType_ = UpdateType::Normal;
    bool independent_ = false;
    bool autoKill_ = true;
    bool hasTarget_ = false;
    Weak<GameObject> target_;
    const void* targetKey_ = nullptr;
    std::string id_;
    Callback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
    bool active_ = true, playing_ = true, started_ = false, completed_ = false;
    bool sequenced_ = false;
    float elapsed_ = 0;
    int completedLoops_ = 0;
    int lastLoop_ = 0;
};

// A value driven through a getter and a setter.
template <class V>
class TweenerOf : public Tween {
public:
    TweenerOf(std::function<V()> get, std::function<void(V)> set, V end, float duration)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {
        duration_ = duration < 0 ? 0 : duration;
    }
    // Starts from this value instead of the one read at start.
    TweenerOf& From(V start) {
        from_ = start;
        fromSet_ = true;
        return *this;
    }
    V startValue() const { return from_; }
    V endValue() const { return to_; }

protected:
    void Startup() override {
        if (!fromSet_ && get_) from_ = get_();
        to_ = relative_ ? from_ + end_ : end_;
    }
    void ApplyTime(float local, bool) override {
        float e = EaseValue(duration_ > 0 ? local / duration_ : 1.0f);
        if (set_) set_(from_ + (to_ - from_) * e);
    }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V end_{}, from_{}, to_{};
    bool fromSet_ = false;
};

// Shakes a vector around its start value: `vibrato` moves per second, each
// of up to `strength` per axis, directions varied by `randomness` degrees;
// with fade-out the moves shrink to nothing; it ends on the start value.
class ShakeTweener : public Tween {
public:
    ShakeTweener(std::function<Vec3()> get, std::function<void(Vec3)> set, float duration, Vec3 strength,
                 int vibrato, float randomness, bool fadeOut, uint32_t seed);

protected:
    void Startup() override;
    void ApplyTime(float local, bool) override;

private:
    std::function<Vec3()> get_;
    std::function<void(Vec3)> set_;
    Vec3 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    uint32_t seed_;
    Vec3 origin_;
    std::vector<Vec3> points_;
};

class Sequence : public Tween {
public:
    // Adds at the end of the sequence.
    Sequence& Append(const TweenPtr& t);
    // Starts together with the last appended or joined tween.
    Sequence& Join(const TweenPtr& t);
    // Adds at a time from the sequence's start.
    Sequence& Insert(float atTime, const TweenPtr& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback f);
    Sequence& InsertCallback(float atTime, Callback f);

protected:
    friend class Tweens;
    Sequence() { ease_ = Ease::Linear; }
    void ApplyTime(float local, bool loopChanged) override;
    bool TargetAlive() const override;
    void ResetState() override;

private:
    struct Item {
        float start;
        TweenPtr tween;  // null for a callback
        Callback callback;
        float lastLocal = -1;
        bool dead = false;
    };
    void Add(float at, const TweenPtr& t);
    std::vector<Item> items_;
    float lastStart_ = 0;
    float lastTime_ = -1;
};

// Runs every live tween; installs itself into the engine's frame.
class TweenManager {
public:
    static TweenManager& Get();
    void Add(TweenPtr t);
    // Advances every tween of that update type by the frame's delta.
    void Update(UpdateType type);
    // Kills tweens bound to this target (or with this key); returns how many.
    int Kill(const void* targetOrKey, bool complete = false);
    int Kill(const std::string& id, bool complete = false);
    int KillAll(bool complete = false);
    int PlayingCount() const;
    int TotalCount() const;
    // Re-seeds the shake random source.
    static void SeedRandom(uint32_t seed);
    static uint32_t NextSeed();

private:
    TweenManager() = default;
    void Purge();
    std::vector<TweenPtr> tweens_;
    uint64_t engineSerial_ = 0;
    bool updating_ = false;
};

}  // namespace zimbrel

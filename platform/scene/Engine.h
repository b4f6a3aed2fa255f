#pragma once
#include <atomic>
// The frame loop, clocks and object registry. One engine per process,
// reached as Engine::Get(); tests call Engine::Reset() between cases.
//
// Tick(dt) runs, in order: EarlyUpdate hooks (input, the root's keys),
// PreUpdate hooks (script looper, scheduler), fixed steps of 0.02 s,
// components' Update, Update hooks (stepwise tasks), AfterUpdate hooks
// (tweens), LateUpdate, AfterLateUpdate hooks (late tweens, audio), EndOfFrame
// hooks (end-of-frame tasks), deferred destroys and scene loads.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace zimbrel {

enum class Phase { EarlyUpdate, PreUpdate, FixedUpdate, Update, AfterUpdate, AfterLateUpdate, EndOfFrame };

class Engine {
public:
    static Engine& Get();
    // Destroys every object (kept ones too), clears hooks, scenes and clocks.
    static void Reset();
    // Distinct for every engine made since start-up (address reuse aside), so
    // services that hook into the engine can tell a fresh one after Reset().
    uint64_t serial() const { return serial_; }

    // --- clocks (seconds) ---
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() const { return realtime_; }
    float deltaTime() const { return float(deltaTime_); }
    float unscaledDeltaTime() const { return float(unscaledDeltaTime_); }
    double fixedDeltaTime() const { return fixedDeltaTime_; }
    double timeScale() const { return timeScale_; }
    void SetTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
    int64_t frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // Screen sleep timeout: -1 never sleeps.
    int sleepTimeout = -2;
    // "Android", "IPhonePlayer", "LinuxPlayer"...; from the setting "platform".
    std::string platform;

    // One frame of dt seconds of real time (scaled by timeScale for game time).
    void Tick(double dt);
    // Ticks frames of dt until `seconds` of real time have passed.
    void Pump(double seconds, double dt = 0.02);

    // Runs frames until quit or maxSeconds: realClock paces by the wall clock
    // at the target frame rate, otherwise the virtual clock advances 1/fps.
    void Run(double maxSeconds, bool realClock);
    void Quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // --- hooks ---
    using Hook = std::function<void()>;
    int AddHook(Phase phase, Hook h, int order = 0);
    void RemoveHook(int id);

    // --- scenes ---
    using SceneBuilder = std::function<void()>;
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    // Loads at the end of the current frame (or at once outside a frame):
    // destroys every root object not kept across scenes, then builds the scene.
    void LoadScene(int buildIndex);
    int activeScene() const { return activeScene_; }
    std::string activeSceneName() const;
    // Listeners told after a scene was built.
    int AddSceneLoadedListener(std::function<void(int)> fn);

    // --- objects ---
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    // First active object with that name anywhere in the scene (path allowed).
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        for (auto& r : roots_)
            if (!r->destroyed())
                if (auto* t = r->GetComponentInChildren<T>()) return t;
        return nullptr;
    }

private:
    friend class GameObject;
    friend class Component;
    Engine() = default;
    void AddRoot(std::shared_ptr<GameObject> go);
    std::shared_ptr<GameObject> TakeRoot(GameObject* go);
    void RegisterComponent(Component* c);
    // A component just became active and enabled: back into the frame lists
    // it had left while inactive.
    void Wake(Component* c);
    void QueueDestroy(GameObject* go);
    void QueueDestroy(Component* c);
    void RunHooks(Phase p);
    void RunComponents(int which);
    // Update order: UpdateOrder, then registration.
    struct RunOrder {
        bool operator()(const Component* a, const Component* b) const {
            return a->order_ != b->order_ ? a->order_ < b->order_ : a->seq_ < b->seq_;
        }
    };
    static bool Wants(int which, const Component* c);
    void MergePending();
    void InsertListed(int which, Component* c);
    template <class Pred>
    void EraseListed(int which, Pred drop);
    void FlushDestroys();
    void DoLoadScene(int index);

    struct HookEntry {
        int id;
        Phase phase;
        int order;
        Hook fn;
    };
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };

    double time_ = 0, unscaledTime_ = 0, realtime_ = 0;
    double deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double fixedDeltaTime_ = 0.02, fixedAccum_ = 0;
    double timeScale_ = 1;
    int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    bool quit_ = false;
    bool inFrame_ = false;
    uint64_t serial_ = 0;

    std::vector<std::shared_ptr<GameObject>> roots_;
    // The frame lists, one per phase (0 Update, 1 LateUpdate, 2 FixedUpdate),
    // each in update order (UpdateOrder, then registration). A list holds the
    // components whose kind has work in its phase (the Update list also those
    // not yet started), except those found inactive in a pass (dormant until
    // enabled again) and those registered since the last pass (pending_).
    std::vector<Component*> lists_[3];
    std::vector<Component*> pending_;
    // The running pass's position in each list (null outside a pass): an
    // entry inserted before it is not visited in this pass.
    size_t* cursor_[3] = {nullptr, nullptr, nullptr};
    int passes_ = 0;
    uint64_t nextSeq_ = 1;
    std::vector<std::weak_ptr<GameObject>> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<HookEntry> hooks_;
    int nextHookId_ = 1;
    std::map<int, SceneEntry> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    std::vector<std::function<void(int)>> sceneLoaded_;
};

// Shorthands for the clocks, read like the engine's static Time.
struct Time {
    static float deltaTime() { return Engine::Get().deltaTime(); }
    static float unscaledDeltaTime() { return Engine::Get().unscaledDeltaTime(); }
    static float time() { return float(Engine::Get().time()); }
    static float unscaledTime() { return float(Engine::Get().unscaledTime()); }
    static float realtimeSinceStartup() { return float(Engine::Get().realtimeSinceStartup()); }
    static float timeScale() { return float(Engine::Get().timeScale()); }
    static void SetTimeScale(float s) { Engine::Get().SetTimeScale(s); }
    static int64_t frameCount() { return Engine::Get().frameCount(); }
};

}  // namespace zimbrel

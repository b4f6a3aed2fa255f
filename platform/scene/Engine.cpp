/*
 * Runs the game's frames and owns the root objects that live in them. Tick is the heart: input and
 * early hooks, fixed steps, Update, LateUpdate, end-of-frame hooks, then queued destroys and at
 * last a requested scene load. Registered components wait in pending_ until a pass merges them
 * into up to three sorted lists, one per phase, which hold raw pointers. Inactive components go
 * dormant and leave the lists until Wake puts them back. Since callbacks can change the lists in
 * mid-pass, cursors are adjusted on insertion and removal, and storage is released in
 * FlushDestroys.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Input.h"

namespace zimbrel {
namespace {
Engine* g_engine = nullptr;
// Indexed by the `which` used throughout: 0 is Update, 1 is LateUpdate, 2 is FixedUpdate.
constexpr unsigned char kListBit[3] = {kWorkUpdate, kWorkLateUpdate, kWorkFixedUpdate};

// An object's own components come before those of its children, which fixes the order of OnDestroy
// in FlushDestroys.
void CollectComponents(GameObject& g, std::vector<Component*>& out) {
    for (auto& c : g.components()) out.push_back(c.get());
    for (auto& ch : g.children()) CollectComponents(*ch, out);
}
}  // namespace

Engine& Engine::Get() {
    if (!g_engine) {
        // The count outlives the engine, so one made after Reset has a new serial.
        // UIRenderer::Detach compares serials to avoid removing hooks by an id that belongs to an
        // earlier engine.
        static uint64_t made = 0;
        g_engine = new Engine();
        g_engine->serial_ = ++made;
        g_engine->platform = Settings::String("platform", "Android");
    }
    return *g_engine;
}

void Engine::Reset() {
    if (!g_engine) return;
    Engine* old = g_engine;
    // Every object gets its OnDestroy, kept ones too; the engine stays
    // reachable while they are torn down.
    for (auto& r : std::vector<std::shared_ptr<GameObject>>(old->roots_)) GameObject::Destroy(r.get());
    old->FlushDestroys();
    // The lists hold raw pointers, so they are emptied before the last objects are freed.
    for (auto& l : old->lists_) l.clear();
    old->pending_.clear();
    old->hooks_.clear();
    // Objects are released while g_engine is still set: a destructor calling Get() after it became
    // null would create a fresh engine.
    auto roots = std::move(old->roots_);
    roots.clear();
    g_engine = nullptr;
    delete old;
}

void Engine::AddRoot(std::shared_ptr<GameObject> go) {
    go->parent_ = nullptr;
    GameObject::HierarchyChanged();
    roots_.push_back(std::move(go));
}

// Returns null when the object is not a root; otherwise ownership passes to the caller.
std::shared_ptr<GameObject> Engine::TakeRoot(GameObject* go) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == go; });
    if (it == roots_.end()) return nullptr;
    // Copied before the erase, which could otherwise drop the last reference.
    auto s = *it;
    roots_.erase(it);
    return s;
}

// Callbacks do not start here: the component waits in pending_ for MergePending. seq_ keeps
// growing, so components of equal order run in the order they were registered.
void Engine::RegisterComponent(Component* c) {
    c->order_ = c->UpdateOrder();
    c->seq_ = nextSeq_++;
    c->listed_ = 0;
    c->dormant_ = false;
    c->pending_ = true;
    pending_.push_back(c);
}

// Start is run by the Update pass, so an unstarted component wants list 0 even if its kind has no
// Update. Once started, it stays there only with the kWorkUpdate bit.
bool Engine::Wants(int which, const Component* c) {
    if (which == 0) return !c->started_ || (c->work_ & kWorkUpdate);
    return c->work_ & (which == 1 ? kWorkLateUpdate : kWorkFixedUpdate);
}

void Engine::InsertListed(int which, Component* c) {
    auto& list = lists_[which];
    auto pos = std::upper_bound(list.begin(), list.end(), c, RunOrder{});
    // With the pass on index 5, an insert at 3 pushes the running entry to 6 and the cursor must
    // follow, or that entry would be visited twice. An insert behind the cursor's entry is still
    // reached in the same pass.
    const size_t at = size_t(pos - list.begin());
    list.insert(pos, c);
    c->listed_ |= kListBit[which];
    // Before the running pass's position: it was passed over, inactive, as
    // it would have been without the lists.
    if (cursor_[which] && at <= *cursor_[which]) ++*cursor_[which];
}

// Compacts the list in place, keeping its order, and moves the cursor of a pass in progress.
// RunComponents clears its cursor before its own sweep, so the adjustment serves a FlushDestroys
// that happens inside a pass, as in a nested Tick.
template <class Pred>
void Engine::EraseListed(int which, Pred drop) {
    auto& list = lists_[which];
    size_t* cursor = cursor_[which];
    size_t kept = 0;
    // Take A, B, C, D with the cursor on C, and drop A and C: one entry is kept by then, so the
    // cursor becomes 0 and the loop's increment lands on D at index 1. If nothing before the
    // cursor is kept, kept - 1 wraps around and the increment brings it back to 0.
    size_t newCursor = cursor ? *cursor : 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (drop(c)) {
            // The bit must match the list, since Wake uses it to decide whether to insert.
            c->listed_ &= static_cast<unsigned char>(~kListBit[which]);
            // The running pass resumes after the entry it stood on.
            if (cursor && i == *cursor) newCursor = kept - 1;
            continue;
        }
        if (cursor && i == *cursor) newCursor = kept;
        list[kept++] = c;
    }
    list.resize(kept);
    if (cursor) *cursor = newCursor;
}

void Engine::MergePending() {
    if (pending_.empty()) return;
    auto incoming = std::move(pending_);
    pending_.clear();
    // In registration order: sorted already unless a kind runs earlier or
    // later than the one registered before it.
    if (!std::is_sorted(incoming.begin(), incoming.end(), RunOrder{}))
        std::stable_sort(incoming.begin(), incoming.end(), RunOrder{});
    std::vector<Component*> fresh;
    for (int which = 0; which < 3; ++which) {
        fresh.clear();
        for (Component* c : incoming) {
            // Settled in the first round and read by the other two, so a component found inactive
            // joins none of the lists.
            if (which == 0) {
                c->pending_ = false;
                // Inactive when its first pass begins: it joins when enabled.
                if (!c->isActiveAndEnabled()) c->dormant_ = true;
            }
            if (!c->dormant_ && Wants(which, c)) fresh.push_back(c);
        }
        if (fresh.empty()) continue;
        auto& list = lists_[which];
        // Newcomers that sort after the current last entry can simply be appended. One with order
        // -10 behind a list ending in order 0 needs the merge below.
        const bool tail = list.empty() || RunOrder{}(list.back(), fresh.front());
        for (Component* c : fresh) c->listed_ |= kListBit[which];
        list.insert(list.end(), fresh.begin(), fresh.end());
        if (!tail) std::inplace_merge(list.begin(), list.end() - long(fresh.size()), list.end(), RunOrder{});
    }
}

void Engine::Wake(Component* c) {
    if (!c->dormant_) return;  // listed, or pending (never dormant)
    c->dormant_ = false;
    // A dormant component can still have entries: a pass marks it first and sweeps later, and the
    // other phases keep theirs until their own pass. Checking listed_ prevents a second entry,
    // which would run it twice a frame.
    for (int which = 0; which < 3; ++which)
        if (!(c->listed_ & kListBit[which]) && Wants(which, c)) InsertListed(which, c);
}

// Held weakly, so an object freed before the flush is skipped there.
void Engine::QueueDestroy(GameObject* go) { pendingDestroy_.push_back(go->weak_from_this()); }

// OnDisable runs at once, OnDestroy waits for FlushDestroys. The flag set in between also keeps
// the flush from calling OnDisable again.
void Engine::QueueDestroy(Component* c) {
    if (c->isActiveAndEnabled()) c->OnDisable();
    c->destroyed_ = true;
    pendingComponentDestroy_.push_back(c);
}

int Engine::AddHook(Phase phase, Hook h, int order) {
    int id = nextHookId_++;
    HookEntry e{id, phase, order, std::move(h)};
    // upper_bound puts a hook after those of equal order, so ties run as added. The phase is not
    // part of the sorting; RunHooks filters by it.
    auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), e, [](const HookEntry& a, const HookEntry& b) {
        return a.order < b.order;
    });
    hooks_.insert(pos, std::move(e));
    return id;
}

// The entry keeps its place with an empty function, so indices held by a running RunHooks stay
// valid. An unknown id changes nothing.
void Engine::RemoveHook(int id) {
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;  // erased after the current run
}

void Engine::RunHooks(Phase p) {
    // Index loop: hooks may add hooks while running.
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase != p || !hooks_[i].fn) continue;
        // Called through a copy, because the hook may remove itself or add others, and either
        // would destroy or move the function being run.
        Hook fn = hooks_[i].fn;
        fn();
    }
}

void Engine::RunComponents(int which) {
    auto& list = lists_[which];
    bool stale = false;
    // One component: false when its entry may leave the list.
    auto visit = [&](Component* c) {
        if (c->dormant_) return false;
        if (!c->isActiveAndEnabled()) {
            // The flag covers all three phases: the other passes skip the component too, until
            // Wake clears it.
            c->dormant_ = true;
            return false;
        }
        if (which == 0) {
            if (!c->started_) {
                // Set before the call, so a frame run from within Start does not start it again.
                c->started_ = true;
                c->Start();
                // Nothing is left to do in this list, so the entry may go. A component that Start
                // switched off keeps its entry for now, misses this Update and turns dormant at
                // the next visit.
                if (!(c->work_ & kWorkUpdate)) return false;
                if (!c->isActiveAndEnabled()) return true;
            }
            c->Update();
        } else if (which == 1) {
            // Start belongs to the Update pass, and fixed steps come earlier in Tick, so a new
            // component's first FixedUpdate falls in a later frame than its Start.
            if (c->started_) c->LateUpdate();
        } else {
            if (c->started_) c->FixedUpdate();
        }
        return true;
    };
    if (cursor_[which]) {
        // A frame run from inside a pass (not done in the app): a copy, and
        // the outer pass keeps the bookkeeping.
        std::vector<Component*> snapshot(list);
        for (Component* c : snapshot) visit(c);
        return;
    }
    // Components registered since the last pass join now; those registered
    // during this pass wait in pending_ (they start next frame). Entries
    // stay allocated until the frame's end, so the pointers remain valid.
    if (passes_ == 0) MergePending();
    // Counts passes of every phase, not just this one, so a nested frame does not merge while an
    // outer pass is running.
    ++passes_;
    size_t i = 0;
    // Published so that InsertListed and EraseListed can correct i while callbacks run. The loop
    // reads list.size() afresh each time for the same reason.
    cursor_[which] = &i;
    for (; i < list.size(); ++i)
        if (!visit(list[i])) stale = true;
    cursor_[which] = nullptr;
    --passes_;
    if (stale) EraseListed(which, [which](Component* c) { return c->dormant_ || !Wants(which, c); });
}

void Engine::FlushDestroys() {
    // OnDisable and OnDestroy may queue further destroys. Those land in the emptied queues and are
    // handled in another round, before this method returns.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        auto objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        std::vector<Component*> dying;
        std::vector<std::shared_ptr<GameObject>> keep;  // freed after bookkeeping
        for (auto& w : objs) {
            auto go = w.lock();
            if (!go) continue;
            CollectComponents(*go, dying);
            // Unlinked from the tree before the callbacks below; the locked pointer in keep holds
            // the object alive meanwhile.
            if (go->parent_) {
                auto& sib = go->parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), go), sib.end());
            } else {
                roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end());
            }
            keep.push_back(go);
        }
        // A loop of its own, so the OnDisable calls of a round are finished before its first
        // OnDestroy.
        for (Component* c : dying) {
            if (!c->destroyed_) {
                c->destroyed_ = true;
                if (c->enabled_ && c->awoken_) c->OnDisable();
            }
        }
        for (Component* c : comps) c->OnDestroy();
        for (Component* c : dying) c->OnDestroy();
        dying.insert(dying.end(), comps.begin(), comps.end());
        // Every destroyed component leaves the lists here, before the storage
        // of the dying objects goes.
        if (!dying.empty()) {
            auto gone = [](Component* c) { return c->destroyed_; };
            for (int which = 0; which < 3; ++which) EraseListed(which, gone);
            // A component can be destroyed before any pass has merged it, so its pointer may still
            // be here.
            std::erase_if(pending_, gone);
        }
        // A component destroyed alone keeps its storage until its object dies,
        // so that handles to it can still tell it is gone.
        keep.clear();
    }
}

void Engine::Tick(double dt) {
    if (dt < 0) dt = 0;
    inFrame_ = true;
    ++frameCount_;
    unscaledDeltaTime_ = dt;
    // timeScale_ affects deltaTime_, time_ and the fixed steps; the unscaled and realtime clocks
    // advance by dt itself.
    deltaTime_ = dt * timeScale_;
    unscaledTime_ += dt;
    realtime_ += dt;
    time_ += deltaTime_;

    Input::BeginFrame();
    RunHooks(Phase::EarlyUpdate);
    RunHooks(Phase::PreUpdate);
    // With a fixedDeltaTime_ of 0.02, a scaled delta of 0.05 on an empty accumulator gives two
    // steps and carries 0.01 into the next frame. The 1e-9 below absorbs rounding, so a step is
    // not lost to a sum that falls just short.
    fixedAccum_ += deltaTime_;
    int fixedSteps = 0;
    while (fixedAccum_ + 1e-9 >= fixedDeltaTime_ && fixedSteps < 10) {
        fixedAccum_ -= fixedDeltaTime_;
        ++fixedSteps;
        RunComponents(2);
        RunHooks(Phase::FixedUpdate);
    }
    // After a long stall the backlog is dropped: one second at 0.02 runs ten steps and forgets the
    // other 0.8 seconds, instead of slowing the frames that follow.
    if (fixedSteps == 10) fixedAccum_ = 0;
    RunComponents(0);
    RunHooks(Phase::Update);
    RunHooks(Phase::AfterUpdate);
    RunComponents(1);
    RunHooks(Phase::AfterLateUpdate);
    RunHooks(Phase::EndOfFrame);
    // Placed after the last hooks, so component pointers used by the passes above stay valid for
    // the whole frame.
    FlushDestroys();
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](auto& h) { return !h.fn; }), hooks_.end());
    if (pendingScene_ >= 0) {
        int s = pendingScene_;
        // Cleared before the load, because a LoadScene call from the builder or a listener is
        // still inside the frame and must survive as the request for the next Tick.
        pendingScene_ = -1;
        DoLoadScene(s);
    }
    inFrame_ = false;
}

// The last step is cut to fit: 1.0 seconds at 0.3 ticks 0.3, 0.3, 0.3 and 0.1. dt must be above
// zero, or the loop makes no progress.
void Engine::Pump(double seconds, double dt) {
    double done = 0;
    while (done + 1e-9 < seconds) {
        double step = std::min(dt, seconds - done);
        Tick(step);
        done += step;
    }
}

// Runs until quit_ is set, or until maxSeconds when that is above zero. Without the real clock it
// does not sleep and time advances by exact frame lengths.
void Engine::Run(double maxSeconds, bool realClock) {
    using clock = std::chrono::steady_clock;
    auto start = clock::now();
    auto last = start;
    double elapsed = 0;
    while (!quit_ && (maxSeconds <= 0 || elapsed < maxSeconds)) {
        int fps = targetFrameRate_ > 0 ? targetFrameRate_ : 60;
        double frame = 1.0 / fps;
        if (realClock) {
            auto next = last + std::chrono::duration<double>(frame);
            std::this_thread::sleep_until(next);
            auto now = clock::now();
            // The measured time is passed on, so a late wake-up yields a longer dt and game time
            // keeps up with the clock.
            double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            Tick(dt);
            elapsed = std::chrono::duration<double>(now - start).count();
        } else {
            // Shortens the last frame so that the simulated time ends on maxSeconds.
            if (maxSeconds > 0) frame = std::min(frame, maxSeconds - elapsed);
            Tick(frame);
            elapsed += frame;
        }
    }
}

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    scenes_[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

void Engine::LoadScene(int buildIndex) {
    if (!scenes_.count(buildIndex)) {
        Log::Error("[error] no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // Loading destroys objects whose callbacks may be running, so inside a frame it waits for the
    // end of Tick. If several calls are made in one frame, the last one counts.
    if (inFrame_) pendingScene_ = buildIndex;
    else DoLoadScene(buildIndex);
}

void Engine::DoLoadScene(int index) {
    for (auto& r : std::vector<std::shared_ptr<GameObject>>(roots_))
        if (!r->dontDestroyOnLoad && !r->hideAndDontSave) GameObject::Destroy(r.get());
    // Flushed before the builder runs, so the new scene does not find objects of the old one.
    FlushDestroys();
    activeScene_ = index;
    auto it = scenes_.find(index);
    if (it != scenes_.end() && it->second.builder) it->second.builder();
    // Iterates over a copy: a listener added during the calls is first told of the next load.
    for (auto& l : std::vector<std::function<void(int)>>(sceneLoaded_)) l(index);
}

std::string Engine::activeSceneName() const {
    auto it = scenes_.find(activeScene_);
    return it == scenes_.end() ? std::string() : it->second.name;
}

int Engine::AddSceneLoadedListener(std::function<void(int)> fn) {
    sceneLoaded_.push_back(std::move(fn));
    // The position counted from one: the first listener gets 1.
    return int(sceneLoaded_.size());
}

namespace {
// Depth first, an object before its children. An inactive or destroyed object hides its whole
// subtree, so checking activeSelf() on the way down is enough.
GameObject* FindIn(GameObject& g, std::string_view name) {
    if (g.destroyed() || !g.activeSelf()) return nullptr;
    if (g.name == name) return &g;
    for (auto& c : g.children())
        if (auto* f = FindIn(*c, name)) return f;
    return nullptr;
}
void TagIn(GameObject& g, std::string_view tag, std::vector<GameObject*>& out) {
    if (g.destroyed() || !g.activeSelf()) return;
    if (g.tag == tag) out.push_back(&g);
    for (auto& c : g.children()) TagIn(*c, tag, out);
}
}  // namespace

// A plain name matches at any depth. In a path such as "A/B/C", "A" must be a root and "B/C" is
// looked up from its transform; if that fails, the next root of the same name is tried.
GameObject* Engine::Find(std::string_view name) const {
    size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        std::string_view first = name.substr(0, slash);
        for (auto& r : roots_)
            if (!r->destroyed() && r->activeSelf() && r->name == first)
                if (auto* t = r->transform().Find(name.substr(slash + 1))) return t->gameObject();
        return nullptr;
    }
    for (auto& r : roots_)
        if (auto* f = FindIn(*r, name)) return f;
    return nullptr;
}

// Results follow the tree: roots in order, each parent before its children, with inactive subtrees
// left out.
std::vector<GameObject*> Engine::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& r : roots_) TagIn(*r, tag, out);
    return out;
}

}  // namespace zimbrel

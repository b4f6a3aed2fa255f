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

void CollectComponents(GameObject& g, std::vector<Component*>& out) {
    for (auto& c : g.components()) out.push_back(c.get());
    for (auto& ch : g.children()) CollectComponents(*ch, out);
}
}  // namespace

Engine& Engine::Get() {
    if (!g_engine) {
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
    old->components_.clear();
    old->hooks_.clear();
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

std::shared_ptr<GameObject> Engine::TakeRoot(GameObject* go) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == go; });
    if (it == roots_.end()) return nullptr;
    auto s = *it;
    roots_.erase(it);
    return s;
}

void Engine::RegisterComponent(Component* c) {
    components_.push_back(c);
    componentsDirty_ = true;
}

void Engine::QueueDestroy(GameObject* go) { pendingDestroy_.push_back(go->weak_from_this()); }

void Engine::QueueDestroy(Component* c) {
    if (c->isActiveAndEnabled()) c->OnDisable();
    c->destroyed_ = true;
    pendingComponentDestroy_.push_back(c);
}

int Engine::AddHook(Phase phase, Hook h, int order) {
    int id = nextHookId_++;
    HookEntry e{id, phase, order, std::move(h)};
    auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), e, [](const HookEntry& a, const HookEntry& b) {
        return a.order < b.order;
    });
    hooks_.insert(pos, std::move(e));
    return id;
}

void Engine::RemoveHook(int id) {
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;  // erased after the current run
}

void Engine::RunHooks(Phase p) {
    // Index loop: hooks may add hooks while running.
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase != p || !hooks_[i].fn) continue;
        Hook fn = hooks_[i].fn;
        fn();
    }
}

void Engine::RunComponents(int which) {
    if (componentsDirty_) {
        std::stable_sort(components_.begin(), components_.end(), [](Component* a, Component* b) {
            return a->UpdateOrder() < b->UpdateOrder();
        });
        componentsDirty_ = false;
    }
    // Components added during this pass start next frame; destroyed ones stay
    // allocated until the end of the frame, so the pointers remain valid.
    size_t n = components_.size();
    std::vector<Component*> snapshot(components_.begin(), components_.begin() + long(n));
    for (Component* c : snapshot) {
        if (!c->isActiveAndEnabled()) continue;
        if (which == 0) {
            if (!c->started_) {
                c->started_ = true;
                c->Start();
                if (!c->isActiveAndEnabled()) continue;
            }
            c->Update();
        } else if (which == 1) {
            if (c->started_) c->LateUpdate();
        } else {
            if (c->started_) c->FixedUpdate();
        }
    }
}

void Engine::FlushDestroys() {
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
            if (go->parent_) {
                auto& sib = go->parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), go), sib.end());
            } else {
                roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end());
            }
            keep.push_back(go);
        }
        for (Component* c : dying) {
            if (!c->destroyed_) {
                c->destroyed_ = true;
                if (c->enabled_ && c->awoken_) c->OnDisable();
            }
        }
        for (Component* c : comps) c->OnDestroy();
        for (Component* c : dying) c->OnDestroy();
        dying.insert(dying.end(), comps.begin(), comps.end());
        std::sort(dying.begin(), dying.end());
        components_.erase(std::remove_if(components_.begin(), components_.end(),
                                         [&](Component* c) {
                                             return std::binary_search(dying.begin(), dying.end(), c);
                                         }),
                          components_.end());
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
    deltaTime_ = dt * timeScale_;
    unscaledTime_ += dt;
    realtime_ += dt;
    time_ += deltaTime_;

    Input::BeginFrame();
    RunHooks(Phase::EarlyUpdate);
    RunHooks(Phase::PreUpdate);
    fixedAccum_ += deltaTime_;
    int fixedSteps = 0;
    while (fixedAccum_ + 1e-9 >= fixedDeltaTime_ && fixedSteps < 10) {
        fixedAccum_ -= fixedDeltaTime_;
        ++fixedSteps;
        RunComponents(2);
        RunHooks(Phase::FixedUpdate);
    }
    if (fixedSteps == 10) fixedAccum_ = 0;
    RunComponents(0);
    RunHooks(Phase::Update);
    RunHooks(Phase::AfterUpdate);
    RunComponents(1);
    RunHooks(Phase::AfterLateUpdate);
    RunHooks(Phase::EndOfFrame);
    FlushDestroys();
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](auto& h) { return !h.fn; }), hooks_.end());
    if (pendingScene_ >= 0) {
        int s = pendingScene_;
        pendingScene_ = -1;
        DoLoadScene(s);
    }
    inFrame_ = false;
}

void Engine::Pump(double seconds, double dt) {
    double done = 0;
    while (done + 1e-9 < seconds) {
        double step = std::min(dt, seconds - done);
        Tick(step);
        done += step;
    }
}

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
            double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            Tick(dt);
            elapsed = std::chrono::duration<double>(now - start).count();
        } else {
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
    if (inFrame_) pendingScene_ = buildIndex;
    else DoLoadScene(buildIndex);
}

void Engine::DoLoadScene(int index) {
    for (auto& r : std::vector<std::shared_ptr<GameObject>>(roots_))
        if (!r->dontDestroyOnLoad && !r->hideAndDontSave) GameObject::Destroy(r.get());
    FlushDestroys();
    activeScene_ = index;
    auto it = scenes_.find(index);
    if (it != scenes_.end() && it->second.builder) it->second.builder();
    for (auto& l : std::vector<std::function<void(int)>>(sceneLoaded_)) l(index);
}

std::string Engine::activeSceneName() const {
    auto it = scenes_.find(activeScene_);
    return it == scenes_.end() ? std::string() : it->second.name;
}

int Engine::AddSceneLoadedListener(std::function<void(int)> fn) {
    sceneLoaded_.push_back(std::move(fn));
    return int(sceneLoaded_.size());
}

namespace {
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

std::vector<GameObject*> Engine::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& r : roots_) TagIn(*r, tag, out);
    return out;
}

}  // namespace zimbrel

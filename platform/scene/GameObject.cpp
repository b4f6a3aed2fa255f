/*
 * Keeps the object tree and tells components when their effective state changes. A component
 * counts as active when it is enabled and its object and all ancestors are active, so enabling,
 * activating and reparenting each compare that answer before and after the change and call
 * OnEnable or OnDisable when it flips. World transforms are computed on demand by walking up the
 * parents. A shared pointer in the parent's child list or the engine's root list keeps an object
 * alive, while the parent link is a raw pointer. Destroying flags a subtree at once and leaves the
 * freeing to the engine.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/scene/Engine.h"

namespace zimbrel {

// ---- Component ----

Transform& Component::transform() const { return owner_->transform(); }

// Toggling a component on an inactive object only stores the flag, since both answers are false.
// Awake runs at most once, guarded by awoken_, and before the first OnEnable.
void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    bool was = isActiveAndEnabled();
    enabled_ = e;
    bool now = isActiveAndEnabled();
    if (was && !now) OnDisable();
    if (!was && now) {
        Engine::Get().Wake(this);
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        OnEnable();
    }
}


// ---- Transform ----

Transform* Transform::parent() const {
    return go_->parent_ ? &go_->parent_->transform_ : nullptr;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    // Read before the parent changes, because position() depends on the ancestors. Rotation and
    // scale keep their local values either way.
    Vec3 world = position();
    go_->SetParent(p ? p->go_ : nullptr);
    if (worldPositionStays) SetPosition(world);
}

int Transform::childCount() const { return int(go_->children_.size()); }

// The index also counts children flagged destroyed but still listed, which Find skips.
Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return &go_->children_[size_t(i)]->transform_;
}

// An empty path returns this transform. Each level takes the first live child with the name and
// never backtracks: with two children "a", "a/b" fails if only the second has a "b".
Transform* Transform::Find(std::string_view path) const {
    const GameObject* cur = go_;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : cur->children_)
            if (!c->destroyed_ && c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(&cur->transform_);
}

Affine Transform::WorldMatrix() const {
    Affine m = LocalMatrix();
    // Each ancestor multiplies from the left, so the point passes through the nearest parent first
    // and the root last.
    for (GameObject* p = go_->parent_; p; p = p->parent_) m = p->transform_.LocalMatrix() * m;
    return m;
}

Vec3 Transform::position() const { return WorldMatrix().t; }

void Transform::SetPosition(Vec3 world) {
    if (auto* p = parent()) localPosition = p->WorldMatrix().Inverse().Apply(world);
    else localPosition = world;
}

// Multiplies scales per axis and ignores rotation: a local x of 2 under parents of 3 and 0.5 gives
// 3.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (GameObject* p = go_->parent_; p; p = p->parent_) {
        s.x *= p->transform_.localScale.x;
        s.y *= p->transform_.localScale.y;
        s.z *= p->transform_.localScale.z;
    }
    return s;
}

// ---- GameObject ----

GameObject::GameObject(Key, std::string n) : name(std::move(n)), transform_(this) {}

std::shared_ptr<GameObject> GameObject::Make(std::string name) {
    return std::make_shared<GameObject>(Key{}, std::move(name));
}
// Also counts objects freed without having been marked destroyed.
GameObject::~GameObject() { destroyEpoch_.fetch_add(1, std::memory_order_relaxed); }

std::shared_ptr<GameObject> GameObject::Create(std::string name, GameObject* parent) {
    std::shared_ptr<GameObject> go = Make(std::move(name));
    if (parent) {
        // No hierarchy bump is needed here: a new object's activeEpoch_ is 0 and the shared count
        // starts at 1, so its first query computes the answer.
        go->parent_ = parent;
        go->layer = parent->layer;
        parent->children_.push_back(go);
    } else {
        Engine::Get().AddRoot(go);
    }
    return go;
}

bool GameObject::ComputeActiveInHierarchy() const {
    const uint64_t epoch = hierarchyEpoch_.load(std::memory_order_relaxed);
    // The parent's answer is cached for the same count, so a whole tree asked
    // after one change walks each object once.
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy());
    activeCached_ = active;
    activeEpoch_ = epoch;
    return active;
}

void GameObject::SetParent(GameObject* p) {
    if (p == parent_ || p == this) return;
    for (GameObject* a = p; a; a = a->parent_)
        if (a == this) return;  // would make a cycle
    bool was = activeInHierarchy();
    // Holds a share while the object is in neither list; without it, erasing the entry could free
    // the object in the middle of the move.
    std::shared_ptr<GameObject> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
        if (it != sib.end()) {
            self = *it;
            sib.erase(it);
        }
    } else {
        self = Engine::Get().TakeRoot(this);
    }
    if (!self) return;
    parent_ = p;
    // Must come after the parent_ change and before PropagateActive, which would otherwise read
    // the cached old answer and see no change.
    HierarchyChanged();
    if (p) p->children_.push_back(self);
    else Engine::Get().AddRoot(self);
    PropagateActive(was);
}

void GameObject::SetActive(bool a) {
    if (activeSelf_ == a) return;
    bool was = activeInHierarchy();
    activeSelf_ = a;
    HierarchyChanged();
    PropagateActive(was);
}

void GameObject::PropagateActive(bool was) {
    bool now = activeInHierarchy();
    // Switching an object under an inactive parent ends here, as it was and stays inactive.
    if (was == now) return;
    for (auto& c : components_) {
        if (c->destroyed_ || !c->enabled_) continue;
        if (now) {
            Engine::Get().Wake(c.get());
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            c->OnEnable();
        } else {
            c->OnDisable();
        }
    }
    // A child with its own flag off was inactive before and stays so; the others shared this
    // object's old answer, so the same value is passed down.
    for (auto& ch : children_)
        if (ch->activeSelf_) ch->PropagateActive(was);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->started_ = false;
    raw->destroyed_ = false;
    raw->awoken_ = false;
    // Listed and registered before Awake, so Awake can already find the component through its
    // object.
    components_.push_back(std::move(c));
    Engine::Get().RegisterComponent(raw);
    if (activeInHierarchy() && !destroyed_) {
        raw->awoken_ = true;
        raw->Awake();
        // Tested after Awake, which may have disabled the component. A disabled component on an
        // active object still gets Awake, but no OnEnable.
        if (raw->enabled_ && !raw->destroyed_) raw->OnEnable();
    }
}

// Builds the copy without registering or waking anything. The top copy points at its parent, but
// the parent does not list it until Clone adds it.
std::shared_ptr<GameObject> GameObject::CloneTree(GameObject* parent) const {
    std::shared_ptr<GameObject> go = Make(name);
    go->tag = tag;
    go->layer = layer;
    go->activeSelf_ = activeSelf_;
    go->dontDestroyOnLoad = false;
    go->hideAndDontSave = hideAndDontSave;
    go->transform_.localPosition = transform_.localPosition;
    go->transform_.localEulerAngles = transform_.localEulerAngles;
    go->transform_.localScale = transform_.localScale;
    go->parent_ = parent;
    go->components_.reserve(components_.size());
    for (auto& c : components_) {
        if (c->destroyed_) continue;
        auto copy = c->Clone();
        // A component whose Clone returns null is left out of the copy.
        if (!copy) continue;
        copy->owner_ = go.get();
        copy->started_ = false;
        copy->awoken_ = false;
        copy->destroyed_ = false;
        go->components_.push_back(std::move(copy));
    }
    go->children_.reserve(children_.size());
    for (auto& ch : children_) {
        if (ch->destroyed_) continue;
        go->children_.push_back(ch->CloneTree(go.get()));
    }
    return go;
}

namespace {
template <class F>
void ForEachComponent(GameObject& g, const F& f) {
    for (auto& c : g.components()) f(*c);
    for (auto& ch : g.children()) ForEachComponent(*ch, f);
}
}  // namespace

std::shared_ptr<GameObject> GameObject::Clone(GameObject* parent) const {
    auto copy = CloneTree(parent);
    if (parent) parent->children_.push_back(copy);
    else Engine::Get().AddRoot(copy);
    Engine& engine = Engine::Get();
    // Registration and OnCloned finish for the whole tree before the first Awake, so no Awake
    // meets a copy that is only partly set up.
    ForEachComponent(*copy, [&](Component& c) {
        engine.RegisterComponent(&c);
        c.OnCloned(*this, *copy);
    });
    ForEachComponent(*copy, [&](Component& c) {
        // An Awake earlier in this walk may have activated or enabled this component and so woken
        // it already; the flag prevents a second call.
        if (c.owner_->activeInHierarchy() && !c.awoken_) {
            c.awoken_ = true;
            c.Awake();
            if (c.enabled_) c.OnEnable();
        }
    });
    return copy;
}

void GameObject::MarkDestroyed() {
    destroyed_ = true;
    destroyEpoch_.fetch_add(1, std::memory_order_relaxed);
    for (auto& ch : children_) ch->MarkDestroyed();
}

void GameObject::Destroy(GameObject* go) {
    // Destroying a parent flags its children too, so a later Destroy on one of them does nothing.
    if (!go || go->destroyed_) return;
    go->MarkDestroyed();
    Engine::Get().QueueDestroy(go);
}

void GameObject::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    Engine::Get().QueueDestroy(c);
}

}  // namespace zimbrel

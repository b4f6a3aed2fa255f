#pragma once
// Scene objects. Roots are owned by the engine, children by their parent,
// components by their object. Code that keeps an object it does not own
// keeps a Weak<T>; a destroyed object counts as absent at once and is freed
// at the end of the frame.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace zimbrel {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* go) : go_(go) {}
    Vec3 localPosition;
    Vec3 localEulerAngles;
    Vec3 localScale = Vec3::one();

    GameObject* gameObject() const { return go_; }
    Transform* parent() const;
    void SetParent(Transform* p, bool worldPositionStays = false);
    int childCount() const;
    Transform* GetChild(int i) const;
    // Child by name, or by a path "a/b/c" through children.
    Transform* Find(std::string_view path) const;

    Affine LocalMatrix() const { return Affine::TRS(localPosition, localEulerAngles, localScale); }
    Affine WorldMatrix() const;
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    Vec3 TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldMatrix().Inverse().Apply(world); }

private:
    GameObject* go_;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    // Creates an object at the scene root (or under parent) and registers it.
    static std::shared_ptr<GameObject> Create(std::string name = "GameObject",
                                              GameObject* parent = nullptr);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    void SetParent(GameObject* p);

    bool activeSelf() const { return activeSelf_; }
    // Cached while no object's own active flag or parent changes.
    bool activeInHierarchy() const {
        if (activeEpoch_ == hierarchyEpoch_.load(std::memory_order_relaxed)) return activeCached_;
        return ComputeActiveInHierarchy();
    }
    void SetActive(bool a);
    // Destroyed (or being destroyed at the end of this frame).
    bool destroyed() const { return destroyed_; }
    bool dontDestroyOnLoad = false;
    // Not listed in the scene tree and not freed when assets are released.
    bool hideAndDontSave = false;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->work_ = WorkOf<T>();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Deep copy (objects and cloneable components) placed under parent
    // (scene root when null). Awake runs on the copy's components.
    std::shared_ptr<GameObject> Clone(GameObject* parent) const;

    // Deferred destroy of the object and its children.
    static void Destroy(GameObject* go);
    // Counts objects marked destroyed or freed: while it stands still, raw
    // pointers taken from live handles stay valid (main thread only).
    static uint64_t destroyEpoch() { return destroyEpoch_.load(std::memory_order_relaxed); }
    static void Destroy(Component* c);

    // Made only through Create and Clone (the key is theirs to give), in one
    // allocation with its shared count.
    class Key {
        friend class GameObject;
        Key() = default;
    };
    GameObject(Key, std::string n);

private:
    friend class Engine;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);
    void MarkDestroyed();
    void PropagateActive(bool was);
    bool ComputeActiveInHierarchy() const;
    std::shared_ptr<GameObject> CloneTree(GameObject* parent) const;
    static std::shared_ptr<GameObject> Make(std::string name);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    static inline std::atomic<uint64_t> destroyEpoch_{0};
    // Bumped whenever an object's own active flag or parent changes: an
    // object's cached activeInHierarchy holds while the count stands (the
    // engine asks it of each listed component in each phase of each frame).
    static inline std::atomic<uint64_t> hierarchyEpoch_{1};
    static void HierarchyChanged() { hierarchyEpoch_.fetch_add(1, std::memory_order_relaxed); }
    mutable uint64_t activeEpoch_ = 0;
    mutable bool activeCached_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
};

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy() && !owner_->destroyed();
}

// A non-owning handle that reads as null once its object is destroyed.
template <class T = GameObject>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* p) { Reset(p); }
    void Reset(T* p = nullptr) {
        ptr_ = p;
        if (!p) {
            go_.reset();
            return;
        }
        if constexpr (std::is_base_of_v<GameObject, T>) {
            go_ = p->weak_from_this();
        } else {
            go_ = p->gameObject() ? p->gameObject()->weak_from_this() : std::weak_ptr<GameObject>();
        }
    }
    T* get() const {
        // Objects live and die on the main thread, where handles are read:
        // an object whose storage is still owned is alive for this call, so
        // the handle only asks whether it is, without taking a share of it.
        if (!ptr_ || go_.expired()) return nullptr;
        if constexpr (std::is_base_of_v<GameObject, T>) {
            if (ptr_->destroyed()) return nullptr;
        } else {
            // A component keeps its object for life; the handle watches that object.
            const GameObject* g = ptr_->gameObject();
            if (!g || g->destroyed() || ptr_->destroyed()) return nullptr;
        }
        return ptr_;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Weak& a, const Weak& b) { return a.get() == b.get(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<GameObject> go_;
};

}  // namespace zimbrel

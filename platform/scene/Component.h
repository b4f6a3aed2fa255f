#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>

namespace zimbrel {

class GameObject;
class Transform;
class Component;

// Which per-frame hooks a component kind overrides, as the engine's frame
// lists need them: a kind that keeps the base Update/LateUpdate/FixedUpdate
// is never visited in that phase once started.
enum ComponentWork : unsigned char {
    kWorkUpdate = 1,
    kWorkLateUpdate = 2,
    kWorkFixedUpdate = 4,
    kWorkAll = kWorkUpdate | kWorkLateUpdate | kWorkFixedUpdate,
};

namespace detail {
// True unless the hook named through T is visibly the base one. A hook that
// cannot be named from here (private, overloaded, ambiguous) counts as work.
template <class T>
constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else return true;
}
template <class T>
constexpr bool OverridesLateUpdate() {
    if constexpr (requires { &T::LateUpdate; })
        return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    else return true;
}
template <class T>
constexpr bool OverridesFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; })
        return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    else return true;
}
}  // namespace detail

template <class T>
constexpr unsigned char WorkOf() {
    return (detail::OverridesUpdate<T>() ? kWorkUpdate : 0) | (detail::OverridesLateUpdate<T>() ? kWorkLateUpdate : 0) |
           (detail::OverridesFixedUpdate<T>() ? kWorkFixedUpdate : 0);
}

// Base of every behaviour attached to a GameObject. The engine calls the
// hooks on the main thread: Awake when added, Start before the first Update,
// Update/LateUpdate/FixedUpdate every frame while active and enabled,
// OnDestroy when the object or component is destroyed (end of frame).
class Component {
public:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    inline bool isActiveAndEnabled() const;  // defined with GameObject
    bool destroyed() const { return destroyed_; }

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Lower runs earlier within each phase; read once, when the component is
    // registered (ties run in the order of registration).
    virtual int UpdateOrder() const { return 0; }
    // The per-frame hooks this component's kind has (ComponentWork bits).
    unsigned char work() const { return work_; }
    // A copy for template instantiation; components that cannot be copied
    // return null and are left out of the copy.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    // Called on the copy after the whole tree was cloned, with the source and
    // copy roots, so a component can re-point references into its own tree.
    virtual void OnCloned(const GameObject& srcRoot, GameObject& dstRoot) {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool destroyed_ = false;
    bool awoken_ = false;
    // Frame-list bookkeeping, kept by the engine. A copy keeps work_ (its
    // kind is the source's or a base of it); the rest is set on registering.
    unsigned char work_ = kWorkAll;
    unsigned char listed_ = 0;  // ComponentWork bits: has an entry in that list
    bool pending_ = false;      // registered, not yet in the lists
    bool dormant_ = false;      // found inactive in a pass, not enabled since
    int order_ = 0;
    uint64_t seq_ = 0;
};

// Gives a component a copy-constructing Clone.
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace zimbrel

#pragma once
#include <memory>

namespace zimbrel {

class GameObject;
class Transform;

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
    // Lower runs earlier within each phase.
    virtual int UpdateOrder() const { return 0; }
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

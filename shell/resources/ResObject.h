#pragma once
// A loaded object of any type (texture, audio clip, template, mixer...),
// held by shared pointer with its type remembered, and an optional
// destroyer run when the resource manager destroys it.
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace zimbrel {

class ResObject {
public:
    ResObject() = default;
    template <class T>
    ResObject(std::shared_ptr<T> p, std::function<void(T&)> destroy = {})  // NOLINT(implicit)
        : ptr_(p), type_(typeid(T)) {
        if (destroy && p) {
            std::weak_ptr<T> w = p;
            destroy_ = [w, destroy] {
                if (auto s = w.lock()) destroy(*s);
            };
        }
    }

    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(std::nullptr_t) const { return ptr_ == nullptr; }
    // The object when it is a T, else none.
    template <class T>
    std::shared_ptr<T> Get() const {
        if (!ptr_ || type_ != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(ptr_);
    }
    template <class T>
    bool Is() const {
        return ptr_ && type_ == std::type_index(typeid(T));
    }
    // Runs the destroyer (once) and drops the object.
    void Destroy() {
        auto d = std::move(destroy_);
        destroy_ = nullptr;
        if (d) d();
        ptr_.reset();
    }
    void reset() {
        ptr_.reset();
        destroy_ = nullptr;
    }

private:
    std::shared_ptr<void> ptr_;
    std::type_index type_ = typeid(void);
    std::function<void()> destroy_;
};

}  // namespace zimbrel

#pragma once
// Re-points a handle held by a cloned component: a node inside the source
// tree maps to the node at the same child path in the copy; handles to
// anything outside the source tree are kept.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "platform/scene/GameObject.h"

namespace zimbrel::remap {

// Child-index path from root down to g; false when g is not inside root.
inline bool PathOf(const GameObject* root, const GameObject* g, std::vector<size_t>& out) {
    out.clear();
    for (const GameObject* cur = g; cur; cur = cur->parent()) {
        if (cur == root) {
            std::reverse(out.begin(), out.end());
            return true;
        }
        const GameObject* p = cur->parent();
        if (!p) return false;
        const auto& sib = p->children();
        size_t i = 0;
        while (i < sib.size() && sib[i].get() != cur) ++i;
        out.push_back(i);
    }
    return false;
}

inline GameObject* Follow(GameObject& root, const std::vector<size_t>& path) {
    GameObject* cur = &root;
    for (size_t i : path) {
        if (i >= cur->children().size()) return nullptr;
        cur = cur->children()[i].get();
    }
    return cur;
}

inline GameObject* Object(GameObject* g, const GameObject& src, GameObject& dst) {
    std::vector<size_t> path;
    if (!g || !PathOf(&src, g, path)) return g;
    return Follow(dst, path);
}

template <class T>
T* Comp(T* c, const GameObject& src, GameObject& dst) {
    if (!c || !c->gameObject()) return c;
    std::vector<size_t> path;
    if (!PathOf(&src, c->gameObject(), path)) return c;
    GameObject* g = Follow(dst, path);
    if (!g) return nullptr;
    auto mine = c->gameObject()->template GetComponents<T>();
    auto theirs = g->template GetComponents<T>();
    for (size_t i = 0; i < mine.size(); ++i)
        if (mine[i] == c) return i < theirs.size() ? theirs[i] : nullptr;
    return nullptr;
}

// Where a component of a template stands, found once and then looked up in
// many copies of that template: Comp(c, root, copy) for each copy, without
// walking up from c again.
template <class T>
class NodePath {
public:
    NodePath() = default;
    NodePath(T* c, const GameObject* root) : node_(c) {
        if (!c || !c->gameObject() || !root) return;
        if (!PathOf(root, c->gameObject(), path_)) return;  // outside root: kept as is
        inside_ = true;
        for (T* o : c->gameObject()->template GetComponents<T>()) {
            if (o == c) return;
            ++ordinal_;
        }
        ordinal_ = kNone;
    }
    // The same node in copy (null when the copy lacks it).
    T* In(GameObject* copy) const {
        if (!inside_) return node_;
        if (!copy) return nullptr;
        GameObject* g = Follow(*copy, path_);
        if (!g || ordinal_ == kNone) return nullptr;
        size_t k = ordinal_;
        for (auto& o : g->components())
            if (!o->destroyed())
                if (auto* t = dynamic_cast<T*>(o.get()); t && k-- == 0) return t;
        return nullptr;
    }

private:
    static constexpr size_t kNone = ~size_t(0);
    T* node_ = nullptr;
    std::vector<size_t> path_;
    size_t ordinal_ = 0;
    bool inside_ = false;
};

// Weak<T> handles, in place.
template <class T>
void Handle(Weak<T>& h, const GameObject& src, GameObject& dst) {
    T* p = h.get();
    if (!p) return;
    if constexpr (std::is_base_of_v<GameObject, T>) h.Reset(Object(p, src, dst));
    else h.Reset(Comp(p, src, dst));
}

}  // namespace zimbrel::remap

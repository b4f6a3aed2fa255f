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

// Weak<T> handles, in place.
template <class T>
void Handle(Weak<T>& h, const GameObject& src, GameObject& dst) {
    T* p = h.get();
    if (!p) return;
    if constexpr (std::is_base_of_v<GameObject, T>) h.Reset(Object(p, src, dst));
    else h.Reset(Comp(p, src, dst));
}

}  // namespace zimbrel::remap

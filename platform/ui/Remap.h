#pragma once
// Re-points a handle held by a cloned component: a node inside the source
// tree maps to the node at the same child path in the copy; handles to
// anything outside the source tree are kept.
#include <algorithm>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/scene/GameObject.h"

namespace zimbrel::remap {

// Child indices from a root down to a node. Template trees are shallow, so
// the indices of a path up to kInline deep are kept in place: mapping a
// handle into a fresh copy allocates nothing.
class ChildPath {
public:
    static constexpr size_t kInline = 16;
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t operator[](size_t i) const { return size_ <= kInline ? inline_[i] : heap_[i]; }
    void clear() {
        size_ = 0;
        heap_.clear();
    }
    void push_back(size_t i) {
        if (size_ < kInline) {
            inline_[size_++] = i;
            return;
        }
        if (size_ == kInline) heap_.assign(inline_, inline_ + kInline);
        heap_.push_back(i);
        ++size_;
    }
    void reverse() {
        if (size_ <= kInline) std::reverse(inline_, inline_ + size_);
        else std::reverse(heap_.begin(), heap_.end());
    }

private:
    size_t inline_[kInline]{};
    std::vector<size_t> heap_;
    size_t size_ = 0;
};

// Child-index path from root down to g; false when g is not inside root.
inline bool PathOf(const GameObject* root, const GameObject* g, ChildPath& out) {
    out.clear();
    for (const GameObject* cur = g; cur; cur = cur->parent()) {
        if (cur == root) {
            out.reverse();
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

inline GameObject* Follow(GameObject& root, const ChildPath& path) {
    GameObject* cur = &root;
    for (size_t k = 0; k < path.size(); ++k) {
        const size_t i = path[k];
        if (i >= cur->children().size()) return nullptr;
        cur = cur->children()[i].get();
    }
    return cur;
}

inline GameObject* Object(GameObject* g, const GameObject& src, GameObject& dst) {
    ChildPath path;
    if (!g || !PathOf(&src, g, path)) return g;
    return Follow(dst, path);
}

template <class T>
T* Comp(T* c, const GameObject& src, GameObject& dst) {
    if (!c || !c->gameObject()) return c;
    ChildPath path;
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
            if (o == c) break;
            ++ordinal_;
        }
        for (auto& o : c->gameObject()->components()) {
            if (o->destroyed()) continue;
            if (o.get() == c) slot_ = types_.size();
            types_.push_back(&typeid(*o));
        }
        if (slot_ == kNone) ordinal_ = kNone;
    }
    // The same node in copy (null when the copy lacks it).
    T* In(GameObject* copy) const {
        if (!inside_) return node_;
        if (!copy) return nullptr;
        GameObject* g = Follow(*copy, path_);
        if (!g || ordinal_ == kNone) return nullptr;
        // A copy whose node holds components of the very kinds of the
        // template's, in the same order, has the wanted one in the same place.
        const auto& comps = g->components();
        if (comps.size() == types_.size()) {
            bool same = true;
            for (size_t i = 0; i < comps.size() && same; ++i)
                same = !comps[i]->destroyed() && typeid(*comps[i]) == *types_[i];
            if (same) return static_cast<T*>(comps[slot_].get());
        }
        size_t k = ordinal_;
        for (auto& o : comps)
            if (!o->destroyed())
                if (auto* t = dynamic_cast<T*>(o.get()); t && k-- == 0) return t;
        return nullptr;
    }

private:
    static constexpr size_t kNone = ~size_t(0);
    T* node_ = nullptr;
    ChildPath path_;
    size_t ordinal_ = 0;
    // The kinds of the template node's live components and the place of ours.
    std::vector<const std::type_info*> types_;
    size_t slot_ = kNone;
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

#pragma once
// GPU copies of textures, made on first use and uploaded again only when
// the texture's applyCount() changes. Entries whose texture is gone are
// dropped at the end of a frame. H is the backend's texture handle.
#include <functional>
#include <memory>
#include <map>

#include "platform/ui/Texture2D.h"

namespace zimbrel {

template <class H>
class TextureCache {
public:
    struct Ops {
        std::function<H(const Texture2D&)> create;          // a handle of the texture's size
        std::function<void(H, const Texture2D&)> upload;    // copies the pixels
        std::function<void(H)> destroy;
    };
    explicit TextureCache(Ops ops) : ops_(std::move(ops)) {}
    ~TextureCache() { Clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The handle for a texture, uploading its pixels when they are new.
    H Get(const TexturePtr& t) {
        if (!t) return H{};
        // Keyed by the texture's ownership, not its address: a new texture at
        // a reused address is a new entry.
        std::weak_ptr<Texture2D> key = t;
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            Entry e{ops_.create(*t), t->applyCount()};
            if (!e.handle) return H{};
            ops_.upload(e.handle, *t);
            it = entries_.emplace(key, e).first;
        } else if (it->second.applied != t->applyCount()) {
            it->second.applied = t->applyCount();
            ops_.upload(it->second.handle, *t);
        }
        return it->second.handle;
    }
    // Drops the copies of textures that no longer exist.
    void EndFrame() {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->first.expired()) {
                Release(it->second);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
    void Clear() {
        for (auto& [k, e] : entries_) Release(e);
        entries_.clear();
    }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        H handle{};
        int applied = 0;
    };
    void Release(Entry& e) {
        if (e.handle && ops_.destroy) ops_.destroy(e.handle);
        e.handle = H{};
    }
    Ops ops_;
    std::map<std::weak_ptr<Texture2D>, Entry, std::owner_less<std::weak_ptr<Texture2D>>> entries_;
};

}  // namespace zimbrel

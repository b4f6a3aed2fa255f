#pragma once
// How screens acquire and release the textures their texture nodes name by
// path. The resource manager fills this table in at start-up; each Load
// counts one reference that exactly one Unload of the same path gives back.
#include <functional>
#include <string>

#include "platform/ui/Texture2D.h"

namespace zimbrel {

struct UITextureSource {
    // Loads the Texture2D resource `path`; done(texture or null) runs when
    // the load completes (possibly at once).
    std::function<void(const std::string& path, std::function<void(TexturePtr)> done)> Load;
    // Releases one reference of `path`.
    std::function<void(const std::string& path)> Unload;

    static UITextureSource& Current();
    static void Set(UITextureSource source) { Current() = std::move(source); }
};

}  // namespace zimbrel

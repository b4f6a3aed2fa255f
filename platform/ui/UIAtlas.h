#pragma once
// A sprite atlas: one texture and a table of named frames (rectangles in
// texels from the top-left, with the border widths of sliced sprites), as
// packed at build time: "<name>.png" beside "<name>.json" holding
//   {"name": "Common", "width": W, "height": H,
//    "sprites": {"btn": {"x": 0, "y": 0, "w": 64, "h": 64, "border": [l, b, r, t]}, ...}}
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Texture2D.h"

namespace zimbrel {

class UIAtlas {
public:
    struct Sprite {
        int x = 0, y = 0, width = 0, height = 0;
        int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    };
    // Null (the reason in *error) when the table is not valid JSON of that
    // shape, its size differs from the texture's, or a frame leaves the texture.
    static std::shared_ptr<UIAtlas> Parse(std::string_view json, TexturePtr texture, std::string* error = nullptr);

    std::string name;
    TexturePtr texture;
    const Sprite* GetSprite(std::string_view spriteName) const;
    const std::map<std::string, Sprite, std::less<>>& sprites() const { return sprites_; }

private:
    std::map<std::string, Sprite, std::less<>> sprites_;
};

using UIAtlasPtr = std::shared_ptr<UIAtlas>;

}  // namespace zimbrel

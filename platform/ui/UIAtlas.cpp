/*
 * Turns a JSON table into a lookup of named frames over a texture the caller has already loaded.
 * Parse checks the table against that texture and fills the map, stopping at the first bad frame,
 * so a caller gets a whole atlas or null. GetSprite then finds frames by name.
 */
#include "platform/ui/UIAtlas.h"

#include <nlohmann/json.hpp>

namespace zimbrel {

std::shared_ptr<UIAtlas> UIAtlas::Parse(std::string_view text, TexturePtr texture, std::string* error) {
    auto fail = [error](std::string why) -> std::shared_ptr<UIAtlas> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!texture) return fail("no texture");
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("the table is not a JSON object");
    auto atlas = std::make_shared<UIAtlas>();
    atlas->texture = texture;
    if (j.contains("name") && j["name"].is_string()) atlas->name = j["name"];
    int w = j.value("width", -1), h = j.value("height", -1);
    if (w != texture->width() || h != texture->height())
        return fail("the table's size " + std::to_string(w) + "x" + std::to_string(h) + " is not the texture's");
    auto sprites = j.find("sprites");
    if (sprites == j.end() || !sprites->is_object()) return fail("the table has no \"sprites\" object");
    // Named, not a structured binding: clang 14 (the fuzz build) cannot
    // capture a binding in the lambda below.
    for (auto& item : sprites->items()) {
        const std::string& key = item.key();
        auto& s = item.value();
        if (!s.is_object()) return fail("sprite " + key + " is not an object");
        Sprite sp;
        // A missing or non-integer field becomes -1, which the range check below rejects; 3.5
        // fails the same way.
        auto num = [&](const char* k) { return s.contains(k) && s[k].is_number_integer() ? s[k].get<int>() : -1; };
        sp.x = num("x"), sp.y = num("y"), sp.width = num("w"), sp.height = num("h");
        // A frame may touch the far edge: in a texture 256 wide, x 200 with w 56 ends at 256 and
        // passes, w 57 does not.
        if (sp.x < 0 || sp.y < 0 || sp.width <= 0 || sp.height <= 0 || sp.x + sp.width > w || sp.y + sp.height > h)
            return fail("sprite " + key + " lies outside the texture");
        if (auto b = s.find("border"); b != s.end()) {
            if (!b->is_array() || b->size() != 4) return fail("sprite " + key + " has a bad border");
            int v[4];
            for (size_t i = 0; i < 4; ++i) {
                if (!(*b)[i].is_number_integer() || (*b)[i].get<int>() < 0)
                    return fail("sprite " + key + " has a bad border");
                v[i] = (*b)[i].get<int>();
            }
            sp.borderLeft = v[0], sp.borderBottom = v[1], sp.borderRight = v[2], sp.borderTop = v[3];
            // Opposite borders may meet but not overlap: in a frame 64 wide, 32 + 32 passes and 40
            // + 32 = 72 fails.
            if (v[0] + v[2] > sp.width || v[1] + v[3] > sp.height) return fail("sprite " + key + " has a bad border");
        }
        atlas->sprites_[key] = sp;
    }
    return atlas;
}

// The map's std::less<> lets a string_view be looked up without building a string. The result
// points into sprites_, so the atlas must outlive its use.
const UIAtlas::Sprite* UIAtlas::GetSprite(std::string_view spriteName) const {
    auto it = sprites_.find(spriteName);
    return it == sprites_.end() ? nullptr : &it->second;
}

}  // namespace zimbrel

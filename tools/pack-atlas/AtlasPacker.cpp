/*
 * Packs sprite images into one RGBA atlas with a JSON table of their frames, and checks that UI
 * templates name only art that exists. PackFiles loads and validates the images and borders, hands
 * them to Pack for layout and copying, then encodes and writes the PNG and the table.
 * CheckTemplates works from the other end: it reads such tables back and walks each template's
 * node tree against them. Failures are reported through an error string, while art that is merely
 * absent comes back as a list.
 */
#include "tools/pack-atlas/AtlasPacker.h"

#include <stb_image_write.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/FileUtil.h"
#include "platform/image/ImageDecoder.h"

namespace zimbrel::art {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Added on all four sides of a sprite, so two neighbours on a shelf have four texels between their
// images, two repeated from each.
constexpr int kPad = 2;
constexpr int kMaxSide = 4096;

// (ox, oy) is where the image's own first texel lands; the padding reaches kPad texels before it.
// Both textures are taken to have four bytes per texel.
void Blit(Texture2D& dst, const Texture2D& src, int ox, int oy) {
    auto& d = dst.mutablePixels();
    const auto& s = src.pixels();
    int dw = dst.width();
    // Each destination texel of the padded box takes the nearest source texel.
    for (int y = -kPad; y < src.height() + kPad; ++y) {
        // Clamping is what repeats the edges: in a sprite 10 texels high, rows -2 and -1 read row
        // 0, and rows 10 and 11 read row 9.
        int sy = std::clamp(y, 0, src.height() - 1);
        for (int x = -kPad; x < src.width() + kPad; ++x) {
            int sx = std::clamp(x, 0, src.width() - 1);
            int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= dw || ty >= dst.height()) continue;
            for (int c = 0; c < 4; ++c)
                d[(size_t(ty) * size_t(dw) + size_t(tx)) * 4 + size_t(c)] =
                    s[(size_t(sy) * size_t(src.width()) + size_t(sx)) * 4 + size_t(c)];
        }
    }
}

// Callback for the PNG encoder; ctx is the std::string that collects the output. Appending keeps
// the result right however many pieces the data arrives in.
void WritePng(void* ctx, void* data, int size) {
    auto* out = static_cast<std::string*>(ctx);
    out->append(static_cast<const char*>(data), size_t(size));
}
}  // namespace

bool Pack(const std::string& atlasName, std::vector<PackInput> sprites, PackedAtlas& out, std::string& error) {
    for (auto& s : sprites)
        if (!s.image || s.image->width() <= 0 || s.image->height() <= 0) {
            error = "sprite " + s.name + " has no pixels";
            return false;
        }
    // With the tallest first, the sprite that opens a shelf sets its height and later ones waste
    // little. The stable sort keeps sprites of equal height in input order, so the same input
    // gives the same layout.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const PackInput& a, const PackInput& b) { return a.image->height() > b.image->height(); });
    // Width: enough for the widest sprite, about square overall.
    long area = 0;
    int widest = 1;
    for (auto& s : sprites) {
        area += long(s.image->width() + 2 * kPad) * long(s.image->height() + 2 * kPad);
        widest = std::max(widest, s.image->width() + 2 * kPad);
    }
    // The side stays a power of two. Ten 100x100 sprites pad to 104x104, 108160 texels in all, so
    // the side doubles from 64 to 512. Four fit on a shelf, giving three shelves and a height of
    // 312.
    int side = 64;
    while (long(side) * side < area || side < widest) side *= 2;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int height = 0;
    // Enough area does not mean the shelves fit, so the layout is redone from scratch at twice the
    // side until the height fits too. Two 36x36 sprites pad to 40x40: at side 64 they need two
    // shelves, 80 high, so the side becomes 128 and one shelf of 40 holds both.
    for (;;) {
        places.clear();
        int x = 0, y = 0, shelf = 0;
        bool ok = true;
        for (auto& s : sprites) {
            int w = s.image->width() + 2 * kPad, h = s.image->height() + 2 * kPad;
            // The side is at least the widest padded sprite, so a sprite moved to a new shelf
            // always fits its width.
            if (x + w > side) {
                y += shelf;
                x = 0;
                shelf = 0;
            }
            // Records the image's corner inside its padding, the position both Blit and the table
            // use.
            places.push_back({x + kPad, y + kPad});
            x += w;
            shelf = std::max(shelf, h);
        }
        height = y + shelf;
        if (height <= side) break;
        side *= 2;
        if (side > kMaxSide) ok = false;
        if (!ok) {
            error = "the sprites do not fit an atlas of " + std::to_string(kMaxSide) + " texels a side";
            return false;
        }
    }
    // With no sprites the height would be 0; this gives a 64x1 texture instead.
    height = std::max(height, 1);
    auto tex = std::make_shared<Texture2D>(side, height);
    json table = {{"name", atlasName}, {"width", side}, {"height", height}, {"sprites", json::object()}};
    // places[i] belongs to sprites[i] only because both follow the sorted order; do not reorder
    // the sprites after the layout.
    for (size_t i = 0; i < sprites.size(); ++i) {
        const auto& s = sprites[i];
        Blit(*tex, *s.image, places[i].x, places[i].y);
        json e = {{"x", places[i].x}, {"y", places[i].y}, {"w", s.image->width()}, {"h", s.image->height()}};
        if (s.border[0] || s.border[1] || s.border[2] || s.border[3])
            e["border"] = {s.border[0], s.border[1], s.border[2], s.border[3]};
        // Keyed by name, so a repeated name would replace the earlier frame. PackFiles refuses
        // duplicates before calling Pack.
        table["sprites"][s.name] = e;
    }
    out.texture = tex;
    out.table = table.dump(1);
    return true;
}

bool PackFiles(const std::string& atlasName, const std::vector<fs::path>& pngs, const fs::path& bordersJson,
               const fs::path& outDir, std::string& error) {
    json borders = json::object();
    std::error_code ec;
    if (!bordersJson.empty() && fs::exists(bordersJson, ec)) {
        auto text = ReadFile(bordersJson);
        // A failed read gives null and a failed parse a discarded value, neither of them an
        // object, so the one check below covers both as well as a wrong top-level type. A borders
        // file that does not exist is fine and leaves the table empty.
        borders = text ? json::parse(*text, nullptr, false) : json();
        if (!borders.is_object()) {
            error = bordersJson.string() + " is not a JSON object";
            return false;
        }
    }
    std::vector<PackInput> in;
    std::set<std::string> names;
    for (const auto& p : pngs) {
        PackInput s;
        s.name = p.stem().string();
        // Only the stem names a sprite, so a/ok.png and b/ok.png collide.
        if (!names.insert(s.name).second) {
            error = "two sprites are named " + s.name;
            return false;
        }
        auto bytes = ReadFile(p);
        std::string err;
        if (bytes) s.image = DecodeImage(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), &err);
        if (!s.image) {
            error = p.string() + ": " + (bytes ? err : "cannot be read");
            return false;
        }
        if (auto b = borders.find(s.name); b != borders.end()) {
            if (!b->is_array() || b->size() != 4) {
                error = "the border of " + s.name + " is not [left, bottom, right, top]";
                return false;
            }
            for (size_t i = 0; i < 4; ++i) s.border[i] = (*b)[i].is_number_integer() ? (*b)[i].get<int>() : 0;
        }
        in.push_back(std::move(s));
    }
    // The reverse check: a border entry left behind after its image was renamed or removed stops
    // the pack.
    for (auto& [k, v] : borders.items())
        if (!names.count(k)) {
            error = "the borders name " + k + ", which has no image";
            return false;
        }
    PackedAtlas out;
    if (!Pack(atlasName, std::move(in), out, error)) return false;
    std::string png;
    if (!stbi_write_png_to_func(WritePng, &png, out.texture->width(), out.texture->height(), 4,
                                out.texture->pixels().data(), out.texture->width() * 4)) {
        error = "the atlas image cannot be encoded";
        return false;
    }
    fs::create_directories(outDir, ec);
    // If the PNG cannot be written, the table is not attempted. A folder that could not be created
    // also shows up here, as ec is not checked above.
    if (!WriteFileAtomic(outDir / (atlasName + ".png"), png) ||
        !WriteFileAtomic(outDir / (atlasName + ".json"), out.table)) {
        error = "the atlas cannot be written to " + outDir.string();
        return false;
    }
    return true;
}

std::string MissingArt::Describe() const {
    std::string where = templateFile + ": node \"" + node + "\": ";
    if (!texture.empty()) return where + "no art for texture \"" + texture + "\"";
    return where + "no art for (atlas \"" + atlas + "\", spriteName \"" + spriteName + "\")";
}

// When error is set, the returned list may be empty or partial, so callers must look at error
// first. The function does not clear error itself.
std::vector<MissingArt> CheckTemplates(const fs::path& uiDir, const fs::path& atlasDir, const fs::path& texturesDir,
                                       std::string& error) {
    std::vector<MissingArt> missing;
    std::map<std::string, std::set<std::string>> atlases;  // name -> sprite names (read on first use)
    // A table that is absent or unreadable is cached as an empty set, so its sprites are reported
    // as missing art rather than as an error. The returned pointer stays valid as more atlases are
    // added, since std::map does not move its elements.
    auto spritesOf = [&](const std::string& atlas) -> const std::set<std::string>* {
        auto it = atlases.find(atlas);
        if (it != atlases.end()) return &it->second;
        std::set<std::string> names;
        auto text = ReadFile(atlasDir / (atlas + ".json"));
        if (text) {
            auto j = json::parse(*text, nullptr, false);
            if (j.is_object() && j.contains("sprites") && j["sprites"].is_object())
                for (auto& [k, v] : j["sprites"].items()) names.insert(k);
        }
        return &atlases.emplace(atlas, std::move(names)).first->second;
    };
    auto textureExists = [&](const std::string& name) {
        std::error_code ec;
        // A leading slash would make the path join drop texturesDir, and ".." could step out of
        // it; such names count as having no art.
        if (name.find("..") != std::string::npos || name.empty() || name[0] == '/') return false;
        for (const char* ext : {".png", ".jpg", ".jpeg"})
            if (fs::is_regular_file(texturesDir / (name + ext), ec)) return true;
        return false;
    };
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(uiDir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    if (ec) {
        error = "cannot list " + uiDir.string();
        return missing;
    }
    // Directory order is unspecified; sorting keeps the report in the same order between runs.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        auto text = ReadFile(f);
        json root = text ? json::parse(*text, nullptr, false) : json();
        if (!root.is_object()) {
            error = f.filename().string() + " is not a template (JSON object)";
            return missing;
        }
        std::string file = f.filename().string();
        // A std::function, so that the lambda can call itself for children. The path grows on the
        // way down, as in "Root/Panel/Icon", and tells the reader which node lacks its art.
        std::function<void(const json&, const std::string&)> walk = [&](const json& node, const std::string& path) {
            std::string name = node.value("name", std::string());
            std::string here = path.empty() ? name : path + "/" + name;
            if (auto cs = node.find("components"); cs != node.end() && cs->is_array())
                for (const auto& c : *cs) {
                    if (!c.is_object()) continue;
                    std::string type = c.value("type", std::string());
                    if (type == "UISprite") {
                        std::string atlas = c.value("atlas", std::string());
                        std::string sprite = c.value("spriteName", std::string());
                        if (sprite.empty()) continue;
                        // An empty atlas name short-circuits, so no table is looked up for it.
                        if (atlas.empty() || !spritesOf(atlas)->count(sprite))
                            missing.push_back({file, here, atlas, sprite, ""});
                    } else if (type == "UITexture") {
                        std::string tex = c.value("uitexturePath", std::string());
                        if (!tex.empty() && !textureExists(tex)) missing.push_back({file, here, "", "", tex});
                    }
                }
            if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
                for (const auto& c : *ch)
                    if (c.is_object()) walk(c, here);
        };
        walk(root, "");
    }
    return missing;
}

}  // namespace zimbrel::art

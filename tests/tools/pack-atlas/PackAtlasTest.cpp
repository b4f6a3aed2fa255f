/*
 * Packs small solid-coloured images into an atlas, parses the table that comes out and checks
 * sizes, borders and pixels, so the packer and the app's atlas reader are tested against each
 * other. Broken tables are then given to the reader alone. The last test runs the art check on a
 * made-up template folder and on the package's own templates.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/FileUtil.h"
#include "platform/ui/UIAtlas.h"
#include "tests/support/TestSupport.h"
#include "tools/pack-atlas/AtlasPacker.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

// One flat colour per image lets a pixel check tell which frame a texel came from.
TexturePtr Solid(int w, int h, Color c) {
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
    return t;
}

TEST(PackAtlasTest, PackedFramesHoldTheirPixelsAndReadBackAsAnAtlas) {
    std::vector<art::PackInput> in(3);
    in[0] = {"red", Solid(30, 10, {1, 0, 0, 1}), {}};
    in[1] = {"green", Solid(12, 40, {0, 1, 0, 1}), {}};
    in[2] = {"frame", Solid(20, 20, {0, 0, 1, 1}), {4, 5, 6, 7}};
    art::PackedAtlas out;
    std::string err;
    ASSERT_TRUE(art::Pack("Test", in, out, err)) << err;
    auto atlas = UIAtlas::Parse(out.table, out.texture, &err);
    ASSERT_NE(atlas, nullptr) << err;
    EXPECT_EQ(atlas->name, "Test");
    struct Want {
        const char* name;
        int w, h;
        Color c;
    } wants[] = {{"red", 30, 10, {1, 0, 0, 1}}, {"green", 12, 40, {0, 1, 0, 1}}, {"frame", 20, 20, {0, 0, 1, 1}}};
    std::vector<const UIAtlas::Sprite*> all;
    for (const auto& w : wants) {
        SCOPED_TRACE(w.name);
        const UIAtlas::Sprite* s = atlas->GetSprite(w.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->width, w.w);
        EXPECT_EQ(s->height, w.h);
        // Corners, and one texel beyond each (the repeated edge).
        for (auto [x, y] : {std::pair{s->x, s->y}, std::pair{s->x + w.w - 1, s->y + w.h - 1},
                            std::pair{s->x - 1, s->y - 1}, std::pair{s->x + w.w, s->y + w.h}})
            EXPECT_EQ(out.texture->GetPixel(x, y), w.c) << x << "," << y;
        // These pointers are used after the loop, so the atlas that handed them out has to stay
        // alive until the overlap check is done.
        all.push_back(s);
    }
    // Frames do not overlap.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const auto &a = *all[i], &b = *all[j];
            // Two frames are apart when one ends at or before the other's start on either axis.
            // Touching is allowed: x 0 with width 30 and x 30 pass, since 30 <= 30.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    // The four border numbers are given as left, bottom, right, top, so {4, 5, 6, 7} must read
    // back in that order.
    const UIAtlas::Sprite* f = atlas->GetSprite("frame");
    EXPECT_EQ(f->borderLeft, 4);
    EXPECT_EQ(f->borderBottom, 5);
    EXPECT_EQ(f->borderRight, 6);
    EXPECT_EQ(f->borderTop, 7);
    EXPECT_EQ(atlas->GetSprite("blue"), nullptr);
}

TEST(PackAtlasTest, BadTablesAreRefused) {
    // The texture is 16 by 16, so a table claiming width 8 disagrees with it. A frame at x 10 with
    // width 8 ends at 18, past the edge, and borders of 5 and 5 need 10 texels in a frame only 8
    // wide.
    auto tex = Solid(16, 16, Color::white());
    struct Case {
        const char* what;
        const char* table;
    } cases[] = {
        {"not JSON", "{"},
        {"size differs", R"({"width": 8, "height": 16, "sprites": {}})"},
        {"frame outside", R"({"width": 16, "height": 16, "sprites": {"a": {"x": 10, "y": 0, "w": 8, "h": 4}}})"},
        {"border too wide", R"({"width": 16, "height": 16, "sprites": {"a": {"x": 0, "y": 0, "w": 8, "h": 8,
                                "border": [5, 0, 5, 0]}}})"},
        {"no sprites", R"({"width": 16, "height": 16})"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(UIAtlas::Parse(c.table, tex, &err), nullptr) << c.what;
        // A refusal must also say why, not just give null.
        EXPECT_FALSE(err.empty()) << c.what;
    }
}

TEST(PackAtlasTest, TheArtCheckNamesEachSpriteAndTextureWithoutArt) {
    test::TempDir dir;
    fs::path ui = dir.path() / "UI", atlases = dir.path() / "atlases", textures = dir.path() / "Textures";
    fs::create_directories(ui);
    fs::create_directories(textures);
    // The atlases folder was not created above, so this write has to make it.
    ASSERT_TRUE(WriteFileAtomic(atlases / "Common.json", R"({"width": 4, "height": 4, "sprites": {
        "btn": {"x": 0, "y": 0, "w": 2, "h": 2}}})"));
    ASSERT_TRUE(WriteFileAtomic(textures / "Back.png", "not read"));
    // One node per outcome. A sprite with an empty spriteName is passed over, while a missing
    // atlas name, an unknown atlas, an unknown sprite and an unknown texture are each reported.
    ASSERT_TRUE(WriteFileAtomic(ui / "UI_A.json", R"({"name": "UI_A", "children": [
        {"name": "ok", "components": [{"type": "UISprite", "atlas": "Common", "spriteName": "btn"}]},
        {"name": "set by code", "components": [{"type": "UISprite", "atlas": "Common", "spriteName": ""}]},
        {"name": "box", "children": [
          {"name": "icon", "components": [{"type": "UISprite", "atlas": "Common", "spriteName": "icon_star"}]}]},
        {"name": "bare", "components": [{"type": "UISprite", "spriteName": "btn"}]},
        {"name": "other", "components": [{"type": "UISprite", "atlas": "Game", "spriteName": "btn"}]},
        {"name": "bg", "components": [{"type": "UITexture", "uitexturePath": "Back"}]},
        {"name": "cover", "components": [{"type": "UITexture", "uitexturePath": "Cover"}]}]})"));
    std::string err;
    auto missing = art::CheckTemplates(ui, atlases, textures, err);
    EXPECT_EQ(err, "");
    std::vector<std::string> got;
    for (const auto& m : missing) got.push_back(m.Describe());
    // Nodes are named by their path from the root, and the reports follow the order of the nodes
    // in the template.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "UI_A.json: node \"UI_A/box/icon\": no art for (atlas \"Common\", spriteName \"icon_star\")",
                       "UI_A.json: node \"UI_A/bare\": no art for (atlas \"\", spriteName \"btn\")",
                       "UI_A.json: node \"UI_A/other\": no art for (atlas \"Game\", spriteName \"btn\")",
                       "UI_A.json: node \"UI_A/cover\": no art for texture \"Cover\"",
                   }));
    // The package's own templates all have art (the build checks it too).
    auto pkg = art::CheckTemplates(fs::path(ZIMBREL_SOURCE_DIR) / "package/UI", fs::path(ZIMBREL_BINARY_DIR) / "atlases",
                                   fs::path(ZIMBREL_SOURCE_DIR) / "package/Textures", err);
    EXPECT_EQ(err, "");
    // Each missing piece becomes its own failure, so one run lists them all.
    for (const auto& m : pkg) ADD_FAILURE() << m.Describe();
}

}  // namespace
}  // namespace zimbrel

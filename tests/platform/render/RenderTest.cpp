#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/Paths.h"
#include "platform/render/DrawList.h"
#include "platform/render/Geometry.h"
#include "platform/render/Letterbox.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/Engine.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/UIDrawOrder.h"
#include "platform/ui/UIPointer.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using RenderTest = test::EngineTest;

// ---- window <-> reference mapping ----

TEST(LetterboxTest, FitsTheReferenceSpaceWithBarsAndMapsBack) {
    struct Case {
        int w, h;
        float scale, left, top;
    } cases[] = {
        {1920, 1080, 1, 0, 0},
        {1280, 720, 2.0f / 3, 0, 0},
        {1920, 1200, 1, 0, 60},      // bars above and below
        {2560, 1080, 1, 320, 0},     // bars left and right
        {800, 800, 800.0f / 1920, 0, (800 - 1080 * 800.0f / 1920) / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Letterbox b = Letterbox::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(b.scale, c.scale);
        EXPECT_NEAR(b.left, c.left, 1e-3);
        EXPECT_NEAR(b.top, c.top, 1e-3);
        // The reference corners land on the scaled area's corners (y down).
        Vec2 tl = b.ToWindow({-960, 540}), br = b.ToWindow({960, -540});
        EXPECT_NEAR(tl.x, c.left, 1e-3);
        EXPECT_NEAR(tl.y, c.top, 1e-3);
        EXPECT_NEAR(br.x, c.w - c.left, 1e-2);
        EXPECT_NEAR(br.y, c.h - c.top, 1e-2);
        for (Vec2 p : {Vec2{0, 0}, Vec2{-300, 200}, Vec2{959, -539}}) {
            Vec2 q = b.ToReference(b.ToWindow(p));
            EXPECT_NEAR(q.x, p.x, 1e-2);
            EXPECT_NEAR(q.y, p.y, 1e-2);
        }
        // A click in a bar is outside the reference space.
        if (c.top > 0) {
            EXPECT_GT(b.ToReference({float(c.w) / 2, 1}).y, 540);
        }
        if (c.left > 0) {
            EXPECT_LT(b.ToReference({1, float(c.h) / 2}).x, -960);
        }
    }
}

// ---- stacking order shared with the pointer ----

TEST_F(RenderTest, WhatIsDrawnOnTopIsWhatAPressReaches) {
    struct Case {
        const char* what;
        int panelA, panelB, widgetA, widgetB;
        const char* top;
    } cases[] = {
        {"later in the tree wins a tie", 0, 0, 0, 0, "b"},
        {"panel depth first", 5, 0, 0, 9, "a"},
        {"widget depth within equal panels", 1, 1, 3, 2, "a"},
        {"higher panel beats higher widget", 0, 1, 50, 0, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        UIPointer::Reset();
        auto a = GameObject::Create("a");
        a->AddComponent<UIPanel>()->depth = c.panelA;
        auto* wa = a->AddComponent<UISprite>();
        wa->depth = c.widgetA;
        wa->collider = true;
        auto b = GameObject::Create("b");
        b->AddComponent<UIPanel>()->depth = c.panelB;
        b->transform().localPosition = {30, 0, 0};  // overlapping, not identical
        auto* wb = b->AddComponent<UISprite>();
        wb->depth = c.widgetB;
        wb->collider = true;
        auto stack = UIDrawOrder::CollectScene();
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack.back().widget->gameObject()->name, c.top);
        UIWidget* hit = UIPointer::HitTest({10, 0});
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit, stack.back().widget);
        // Where only one lies, that one is reached whatever the order.
        EXPECT_EQ(UIPointer::HitTest({-45, 0}), wa);
        EXPECT_EQ(UIPointer::HitTest({75, 0}), wb);
    }
}

TEST_F(RenderTest, InactiveAndDisabledWidgetsAreNeitherDrawnNorHit) {
    auto a = GameObject::Create("a");
    auto* w = a->AddComponent<UISprite>();
    w->collider = true;
    auto hidden = GameObject::Create("hidden", a.get());
    hidden->AddComponent<UISprite>()->collider = true;
    hidden->SetActive(false);
    EXPECT_EQ(UIDrawOrder::CollectScene().size(), 1u);
    w->SetEnabled(false);
    EXPECT_TRUE(UIDrawOrder::CollectScene().empty());
    EXPECT_EQ(UIPointer::HitTest({0, 0}), nullptr);
}

// ---- clips and alpha ----

TEST_F(RenderTest, SoftClipsIntersectAndConstrainDoesNotClip) {
    Letterbox box = Letterbox::Fit(1920, 1080);  // one unit per pixel: window = (x + 960, 540 - y)
    auto outer = GameObject::Create("outer");
    auto* po = outer->AddComponent<UIPanel>();
    po->clipping = UIClipping::SoftClip;
    po->SetClipRegion(0, 0, 400, 200);  // x -200..200, y -100..100
    auto inner = GameObject::Create("inner", outer.get());
    inner->transform().localPosition = {150, 0, 0};
    auto* pi = inner->AddComponent<UIPanel>();
    pi->clipping = UIClipping::SoftClip;
    pi->SetClipRegion(0, 50, 200, 200);  // world x 50..250, y -50..150
    ClipBox c = DrawListBuilder::ClipFor(pi, box);
    EXPECT_FLOAT_EQ(c.x0, 960 + 50);
    EXPECT_FLOAT_EQ(c.x1, 960 + 200);
    EXPECT_FLOAT_EQ(c.y0, 540 - 100);
    EXPECT_FLOAT_EQ(c.y1, 540 + 50);
    // The clip offset moves the region (a scroll).
    pi->SetClipOffset({-100, 0});  // world x -50..150
    c = DrawListBuilder::ClipFor(pi, box);
    EXPECT_FLOAT_EQ(c.x0, 960 - 50);
    EXPECT_FLOAT_EQ(c.x1, 960 + 150);
    // Constrain-but-don't-clip leaves only the outer clip.
    pi->clipping = UIClipping::ConstrainButDontClip;
    c = DrawListBuilder::ClipFor(pi, box);
    EXPECT_FLOAT_EQ(c.x0, 960 - 200);
    EXPECT_FLOAT_EQ(c.x1, 960 + 200);
    // Disjoint clips leave nothing, and nothing is drawn.
    pi->clipping = UIClipping::SoftClip;
    pi->SetClipOffset({400, 0});
    EXPECT_TRUE(DrawListBuilder::ClipFor(pi, box).empty());
    auto leaf = GameObject::Create("leaf", inner.get());
    leaf->AddComponent<UITexture>()->mainTexture = std::make_shared<Texture2D>(4, 4);
    DrawListBuilder builder(nullptr, nullptr);
    EXPECT_TRUE(builder.Build(UIDrawOrder::CollectScene(), box).empty());
    // Without panels the clip is the letterbox area, bars excluded.
    ClipBox bare = DrawListBuilder::ClipFor(nullptr, Letterbox::Fit(1920, 1200));
    EXPECT_FLOAT_EQ(bare.y0, 60);
    EXPECT_FLOAT_EQ(bare.y1, 1140);
}

TEST_F(RenderTest, VerticesCarryColourTimesFinalAlphaAndTheTransformedCorners) {
    auto root = GameObject::Create("root");
    root->AddComponent<UIPanel>()->alpha = 0.5f;
    auto node = GameObject::Create("node", root.get());
    node->AddComponent<UIPanel>()->alpha = 0.8f;
    node->transform().localPosition = {100, 50, 0};
    node->transform().localEulerAngles = {0, 0, 30};
    node->transform().localScale = {2, 1, 1};
    auto* t = node->AddComponent<UITexture>();
    t->mainTexture = std::make_shared<Texture2D>(2, 2);
    t->width = 40;
    t->height = 20;
    t->color = {1, 0.5f, 0.25f, 0.5f};
    DrawListBuilder builder(nullptr, nullptr);
    Letterbox box = Letterbox::Fit(1920, 1080);
    auto batches = builder.Build(UIDrawOrder::CollectScene(), box);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].vertices.size(), 4u);
    const DrawVertex& v = batches[0].vertices[0];
    EXPECT_EQ(v.r, 255);
    EXPECT_EQ(v.g, 128);
    EXPECT_EQ(v.b, 64);
    EXPECT_EQ(v.a, 51);  // 0.5 * 0.8 * 0.5 = 0.2
    // Each corner of the local rectangle through the full transform (a
    // rotated quad, not its axis-aligned hull).
    Affine m = node->transform().WorldMatrix();
    UIRect l = t->localRect();
    Vec2 corners[4] = {l.min, {l.max.x, l.min.y}, l.max, {l.min.x, l.max.y}};
    for (int i = 0; i < 4; ++i) {
        Vec3 w = m.Apply({corners[i].x, corners[i].y, 0});
        Vec2 q = box.ToWindow({w.x, w.y});
        EXPECT_NEAR(batches[0].vertices[size_t(i)].x, q.x, 1e-3);
        EXPECT_NEAR(batches[0].vertices[size_t(i)].y, q.y, 1e-3);
    }
    // A fully transparent widget draws nothing.
    root->GetComponent<UIPanel>()->alpha = 0;
    EXPECT_TRUE(builder.Build(UIDrawOrder::CollectScene(), box).empty());
}

TEST_F(RenderTest, AMaterialTintsTheTextureAndMovesAndScalesItsCoordinates) {
    auto node = GameObject::Create("node");
    auto* t = node->AddComponent<UITexture>();
    t->mainTexture = std::make_shared<Texture2D>(8, 8);
    t->color = {1, 1, 1, 1};
    auto mat = std::make_shared<Material>();
    mat->color = {0.5f, 1, 1, 0.5f};
    mat->mainTextureOffset = {0.25f, 0.5f};
    mat->mainTextureScale = {0.5f, 0.25f};
    node->AddComponent<MaterialHolder>()->sharedMaterial = mat;
    DrawListBuilder builder(nullptr, nullptr);
    auto batches = builder.Build(UIDrawOrder::CollectScene(), Letterbox::Fit(1920, 1080));
    ASSERT_EQ(batches.size(), 1u);
    const auto& v = batches[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].r, 128);
    EXPECT_EQ(v[0].a, 128);
    // Bottom-left of the quad: u at the offset, v (from the top) at 1 - offset.
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    // Top-right: the offset plus the scale.
    EXPECT_FLOAT_EQ(v[2].u, 0.75f);
    EXPECT_FLOAT_EQ(v[2].v, 0.25f);
}

// ---- sprite geometry ----

bool Inside(const std::vector<Vec2>& poly, Vec2 p) {
    // Winding number: fans from the centre are star-shaped, not always convex.
    float wn = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i] - p, b = poly[(i + 1) % poly.size()] - p;
        wn += std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    }
    return std::abs(wn) > 3.0f;
}

TEST(SpriteGeometryTest, FillCoversItsShareFromTheRightEnd) {
    UIRect r{{-100, -50}, {100, 50}};  // 200 x 100
    struct Case {
        UIFillDirection dir;
        bool invert;
        float amount;
        Vec2 in, out;  // a point the fill covers, and one it does not
    } cases[] = {
        {UIFillDirection::Horizontal, false, 0.25f, {-90, 0}, {90, 0}},
        {UIFillDirection::Horizontal, true, 0.25f, {90, 0}, {-90, 0}},
        {UIFillDirection::Vertical, false, 0.3f, {0, -45}, {0, 45}},
        {UIFillDirection::Vertical, true, 0.3f, {0, 45}, {0, -45}},
        // Round the centre from the top, clockwise: a quarter is the top-right.
        {UIFillDirection::Radial360, false, 0.25f, {40, 40}, {-40, 40}},
        {UIFillDirection::Radial360, true, 0.25f, {-40, 40}, {40, 40}},
        {UIFillDirection::Radial360, false, 0.75f, {-40, -40}, {-40, 40}},
        // Round the bottom centre from the left: half is the left half.
        {UIFillDirection::Radial180, false, 0.5f, {-50, 20}, {50, 20}},
        {UIFillDirection::Radial180, true, 0.5f, {50, 20}, {-50, 20}},
        // Round the bottom-left corner from the top edge.
        {UIFillDirection::Radial90, false, 0.5f, {-90, 40}, {90, -40}},
        {UIFillDirection::Radial90, true, 0.5f, {90, -40}, {-90, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("direction " + std::to_string(int(c.dir)) + (c.invert ? " inverted " : " ") +
                     std::to_string(c.amount));
        auto poly = SpriteGeometry::FillPolygon(r, c.dir, c.invert, c.amount);
        ASSERT_GE(poly.size(), 3u);
        EXPECT_TRUE(Inside(poly, c.in));
        EXPECT_FALSE(Inside(poly, c.out));
        float area = std::abs(SpriteGeometry::PolygonArea(poly)) / 2;
        if (c.dir == UIFillDirection::Horizontal || c.dir == UIFillDirection::Vertical ||
            c.dir == UIFillDirection::Radial360) {
            EXPECT_NEAR(area, 200 * 100 * c.amount, 1.0) << "the share of the area is the amount";
        }
    }
    for (auto dir : {UIFillDirection::Horizontal, UIFillDirection::Radial360}) {
        EXPECT_TRUE(SpriteGeometry::FillPolygon(r, dir, false, 0).empty());
        EXPECT_NEAR(std::abs(SpriteGeometry::PolygonArea(SpriteGeometry::FillPolygon(r, dir, false, 1))) / 2, 20000,
                    1.0);
    }
}

TEST(SpriteGeometryTest, SlicedCornersKeepTheirSizeAndShrinkWhenTheyDoNotFit) {
    LocalMesh m;
    UIRect uv{{0, 0}, {1, 1}};
    SpriteGeometry::Sliced(m, {{0, 0}, {300, 100}}, uv, {20, 10, 30, 40}, {1.0f / 100, 1.0f / 100});
    ASSERT_EQ(m.vertices.size(), 9u * 4);
    // The bottom-left cell: 20 x 10 units, texture from the bottom-left corner.
    EXPECT_FLOAT_EQ(m.vertices[2].pos.x, 20);
    EXPECT_FLOAT_EQ(m.vertices[2].pos.y, 10);
    EXPECT_FLOAT_EQ(m.vertices[0].uv.y, 1);
    EXPECT_FLOAT_EQ(m.vertices[2].uv.x, 0.2f);
    EXPECT_FLOAT_EQ(m.vertices[2].uv.y, 0.9f);
    // The top-right cell: 30 x 40 units.
    EXPECT_FLOAT_EQ(m.vertices[8 * 4].pos.x, 270);
    EXPECT_FLOAT_EQ(m.vertices[8 * 4].pos.y, 60);
    LocalMesh small;
    SpriteGeometry::Sliced(small, {{0, 0}, {25, 100}}, uv, {20, 0, 30, 0}, {0.01f, 0.01f});
    EXPECT_FLOAT_EQ(small.vertices[1].pos.x, 10);  // 20 of 50 border units in a width of 25
}

TEST(SpriteGeometryTest, TiledRepeatsTheFrameAndCutsTheLastRowAndColumn) {
    LocalMesh m;
    SpriteGeometry::Tiled(m, {{0, 0}, {50, 30}}, {{0, 0}, {1, 1}}, {20, 20});
    ASSERT_EQ(m.vertices.size(), 6u * 4);  // 3 columns x 2 rows
    const LocalVertex& last = m.vertices[5 * 4 + 2];  // top-right of the cut corner tile
    EXPECT_FLOAT_EQ(last.pos.x, 50);
    EXPECT_FLOAT_EQ(last.pos.y, 30);
    EXPECT_FLOAT_EQ(last.uv.x, 0.5f);
    EXPECT_FLOAT_EQ(last.uv.y, 0.5f);
}

// ---- text ----

class TextTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        font = FreeTypeMeasurer::Open(std::string(ZIMBREL_SOURCE_DIR) + "/package/Fonts/DejaVuSans.ttf");
        ASSERT_NE(font, nullptr);
        ASSERT_TRUE(font->AddFallback(FontMetrics::kCjkFallbackFont)) << "fonts-wqy-microhei is needed";
        shared = std::shared_ptr<FontMeasurer>(font.get(), [](FontMeasurer*) {});
        FontMetrics::SetCurrent(shared);
    }
    void TearDown() override {
        FontMetrics::SetCurrent(nullptr);
        RenderTest::TearDown();
    }
    std::unique_ptr<FreeTypeMeasurer> font;
    std::shared_ptr<FontMeasurer> shared;
};

TEST_F(TextTest, DrawnAdvanceEqualsTheMeasuredWidth) {
    for (const char* text : {"Sign in as a guest", "WAVE fifty", "你好世界", "こんにちは、ウクレレ", "Mix 和 ok"}) {
        SCOPED_TRACE(text);
        auto g = GameObject::Create("label");
        auto* l = g->AddComponent<UILabel>();
        l->fontSize = 32;
        l->SetText(text);
        LabelLayout lay = TextLayout::Layout(*l, *font);
        ASSERT_FALSE(lay.glyphs.empty());
        const PlacedGlyph& last = lay.glyphs.back();
        float drawn = last.x + font->Advance(last.cp, 32) - lay.glyphs.front().x;
        EXPECT_FLOAT_EQ(drawn, font->LineWidth(text, 32));
        EXPECT_FLOAT_EQ(drawn, l->printedSize().x);
        // Every glyph has ink from a face that has it (the CJK ones from the fallback).
        for (const auto& pg : lay.glyphs)
            if (pg.cp != U' ' && pg.cp != U'、') {
                const GlyphBitmap* bmp = font->Glyph(pg.cp, 32);
                ASSERT_NE(bmp, nullptr);
                EXPECT_GT(bmp->width * bmp->height, 0) << "code point " << uint32_t(pg.cp);
            }
        GameObject::Destroy(g.get());
    }
}

TEST_F(TextTest, LinesStepByLineHeightAndSpacingAndColourCodesColourTheirRuns) {
    auto g = GameObject::Create("label");
    auto* l = g->AddComponent<UILabel>();
    l->fontSize = 30;
    l->spacingY = 6;
    l->color = {0, 0, 1, 0.5f};
    l->SetText("a[FF0000]b[00FF00]c[-]d[-]e\nf");
    LabelLayout lay = TextLayout::Layout(*l, *font);
    ASSERT_EQ(lay.glyphs.size(), 6u);
    EXPECT_FLOAT_EQ(lay.glyphs[0].baseline - lay.glyphs[5].baseline, font->LineHeight(30) + 6);
    Color blue{0, 0, 1, 1}, red{1, 0, 0, 1}, green{0, 1, 0, 1};
    Color want[6] = {blue, red, green, red, blue, blue};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lay.glyphs[size_t(i)].color, want[i]) << i;
    // Without encoding the codes are text.
    l->supportEncoding = false;
    EXPECT_EQ(TextLayout::Layout(*l, *font).glyphs.size(), 28u);
}

TEST_F(TextTest, OverflowShrinkAndClampKeepTheTextInsideTheBox) {
    auto g = GameObject::Create("label");
    auto* l = g->AddComponent<UILabel>();
    l->fontSize = 40;
    l->overflowMethod = UILabelOverflow::ShrinkContent;
    l->SetText("a rather long line of text");
    l->SetDimensions(200, 60);
    LabelLayout shrunk = TextLayout::Layout(*l, *font);
    EXPECT_LT(shrunk.fontSize, 40);
    EXPECT_LE(shrunk.lineWidths[0], 200);
    EXPECT_GT(font->LineWidth("a rather long line of text", shrunk.fontSize + 1), 200);
    l->overflowMethod = UILabelOverflow::ClampContent;
    l->SetText("first line\nsecond line");
    l->SetDimensions(100, int(font->LineHeight(40)) + 2);
    LabelLayout clamped = TextLayout::Layout(*l, *font);
    ASSERT_EQ(clamped.lineWidths.size(), 1u);
    EXPECT_LE(clamped.lineWidths[0], 100);
    EXPECT_EQ(clamped.fontSize, 40);
}

// A long title on a song card: broken at spaces into the lines it may use
// and drawn at its own size when that fits; shrunk only when it still does
// not. Without a line count the text shrinks on one line as before.
TEST_F(TextTest, ALabelWithALineCountBreaksAtSpacesBeforeItShrinks) {
    auto g = GameObject::Create("label");
    auto* l = g->AddComponent<UILabel>();
    l->fontSize = 32;
    l->overflowMethod = UILabelOverflow::ShrinkContent;
    l->SetDimensions(250, 110);
    const std::string title = "When the Saints Go Marching In";
    l->SetText(title);
    const int oneLine = TextLayout::Layout(*l, *font).fontSize;
    l->maxLineCount = 2;
    LabelLayout two = TextLayout::Layout(*l, *font);
    ASSERT_EQ(two.lineWidths.size(), 2u);
    EXPECT_GE(two.fontSize, 2 * oneLine) << "on two lines it keeps (nearly) its size";
    for (float w : two.lineWidths) EXPECT_LE(w, 250);
    // Every character is drawn but the one space at the break, and no line
    // starts or ends with a space.
    ASSERT_EQ(two.glyphs.size(), title.size() - 1);
    for (size_t i = 0; i + 1 < two.glyphs.size(); ++i)
        if (two.glyphs[i + 1].baseline != two.glyphs[i].baseline) {
            EXPECT_NE(two.glyphs[i].cp, U' ');
            EXPECT_NE(two.glyphs[i + 1].cp, U' ');
        }

    struct Case {
        const char* text;
        int maxLines;
        size_t lines;
        bool fullSize;
    } cases[] = {
        {"Short", 2, 1, true},                                            // fits: untouched
        {"Greensleeves and the long ballad of the river", 2, 2, false},  // two lines still too wide: shrinks
        {"Llanfairpwllgwyngyll", 2, 2, true},                            // one word wider than the box
        {"One two three four five six seven", 3, 3, false},             // three lines, a little smaller
        {"First\nSecond line that is long", 2, 2, false},               // its own lines use the count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        l->fontSize = 32;
        l->maxLineCount = c.maxLines;
        l->SetDimensions(c.maxLines == 3 ? 200 : 250, c.maxLines == 3 ? 130 : 110);
        l->SetText(c.text);
        LabelLayout lay = TextLayout::Layout(*l, *font);
        EXPECT_EQ(lay.lineWidths.size(), c.lines);
        EXPECT_EQ(lay.fontSize == 32, c.fullSize) << lay.fontSize;
        for (float w : lay.lineWidths) EXPECT_LE(w, float(l->width) + 0.01f);
    }
    GameObject::Destroy(g.get());
}

// ---- uploads ----

TEST(TextureCacheTest, UploadsOnlyWhenTheApplyCountChanges) {
    int made = 0, uploads = 0, destroyed = 0;
    TextureCache<int>::Ops ops;
    ops.create = [&](const Texture2D&) { return ++made; };
    ops.upload = [&](int, const Texture2D&) { ++uploads; };
    ops.destroy = [&](int) { ++destroyed; };
    TextureCache<int> cache(ops);
    auto t = std::make_shared<Texture2D>(4, 4);
    int h = cache.Get(t);
    EXPECT_EQ(cache.Get(t), h);
    EXPECT_EQ(uploads, 1);
    t->SetPixel(0, 0, Color::black());
    EXPECT_EQ(cache.Get(t), h);
    EXPECT_EQ(uploads, 1) << "pixels count once they are applied";
    t->Apply();
    cache.Get(t);
    cache.Get(t);
    EXPECT_EQ(uploads, 2);
    // A texture that is gone loses its copy at the end of the frame; a new
    // one (perhaps at the same address) gets its own.
    t.reset();
    cache.EndFrame();
    EXPECT_EQ(destroyed, 1);
    auto u = std::make_shared<Texture2D>(4, 4);
    EXPECT_NE(cache.Get(u), h);
    EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace zimbrel

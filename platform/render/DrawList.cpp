/*
 * Turns the ordered widget stack into draw batches in window pixels. Build walks the stack once
 * per pass, finds the clip of each widget's panel and hands the widget to AddSprite, AddTexture or
 * AddLabel, which make a local mesh. AddMesh then transforms it, colours it and appends it to a
 * batch. Stack order is kept throughout, because later triangles cover earlier ones. Labels share
 * one glyph atlas, which may start over during a pass and so force a second one.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/TextLayout.h"

namespace zimbrel {

namespace {
// Clamps before scaling, so colours outside 0 to 1 cannot wrap round: 0.5 gives 127.5 and rounds
// to 128, while 1.2 gives 255.
uint8_t Byte(float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

// Only the last batch is considered for merging. Joining an earlier one with the same texture and
// clip would draw the widget beneath everything added since. The returned reference lasts until
// the next batch is added to out.
DrawBatch& BatchFor(std::vector<DrawBatch>& out, const TexturePtr& tex, const ClipBox& clip) {
    if (out.empty() || out.back().texture != tex || !(out.back().clip == clip)) {
        out.emplace_back();
        out.back().texture = tex;
        out.back().clip = clip;
    }
    return out.back();
}
}  // namespace

// Boxes that do not overlap give a result whose far edge lies before its near edge, which empty()
// reports as empty.
ClipBox ClipBox::Intersect(const ClipBox& a, const ClipBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

DrawListBuilder::DrawListBuilder(SpriteResolver resolver, FontMeasurer* font)
    : resolver_(std::move(resolver)), font_(font) {}

// Without a panel the result is the letterbox area alone. Each clipping ancestor can only shrink
// it.
ClipBox DrawListBuilder::ClipFor(const UIPanel* panel, const Letterbox& box) {
    ClipBox clip{box.left, box.top, box.left + box.areaWidth(), box.top + box.areaHeight()};
    for (const UIPanel* p = panel; p; p = p->parentPanel()) {
        if (p->clipping != UIClipping::SoftClip || !p->gameObject()) continue;
        UIRect r = p->ClipRect();
        Affine m = p->gameObject()->transform().WorldMatrix();
        // Starts inside out, so the first corner sets all four sides. All corners are needed
        // because rotation or a flipped axis can make any of them the extreme one; a rotated panel
        // therefore clips to its bounding box.
        ClipBox hull{1e30f, 1e30f, -1e30f, -1e30f};
        for (Vec2 c : {r.min, Vec2{r.max.x, r.min.y}, r.max, Vec2{r.min.x, r.max.y}}) {
            Vec3 w = m.Apply({c.x, c.y, 0});
            Vec2 q = box.ToWindow({w.x, w.y});
            hull.x0 = std::min(hull.x0, q.x);
            hull.y0 = std::min(hull.y0, q.y);
            hull.x1 = std::max(hull.x1, q.x);
            hull.y1 = std::max(hull.y1, q.y);
        }
        clip = ClipBox::Intersect(clip, hull);
    }
    return clip;
}

// The alpha is replaced, not multiplied: finalAlpha() stands in for the widget colour's own alpha.
Color DrawListBuilder::FinalColor(const UIWidget& w) {
    Color c = w.color;
    c.a = w.finalAlpha();
    return c;
}

void DrawListBuilder::AddMesh(const LocalMesh& mesh, const Affine& world, const Letterbox& box, Color c,
                              const TexturePtr& tex, const ClipBox& clip, std::vector<DrawBatch>& out) {
    if (mesh.indices.empty()) return;
    DrawBatch& b = BatchFor(out, tex, clip);
    // Mesh indices count from zero within the mesh, so they are shifted past the vertices already
    // in the batch. With 8 vertices present, local index 2 becomes 10.
    int base = int(b.vertices.size());
    uint8_t r = Byte(c.r), g = Byte(c.g), bl = Byte(c.b), a = Byte(c.a);
    for (const auto& v : mesh.vertices) {
        Vec3 p = world.Apply({v.pos.x, v.pos.y, 0});
        Vec2 q = box.ToWindow({p.x, p.y});
        b.vertices.push_back({q.x, q.y, r, g, bl, a, v.uv.x, v.uv.y});
    }
    for (int i : mesh.indices) b.indices.push_back(base + i);
}

void DrawListBuilder::AddSprite(const UIStackEntry& e, const ClipBox& clip, const Letterbox& box,
                                std::vector<DrawBatch>& out) {
    // Build has matched the type with dynamic_cast before calling, which this static_cast relies
    // on. The same holds in AddTexture and AddLabel.
    auto* s = static_cast<UISprite*>(e.widget);
    const SpriteFrame* f = resolver_ ? resolver_(s->atlas, s->spriteName) : nullptr;
    if (!f || !f->texture || f->texture->destroyed() || f->width <= 0 || f->height <= 0) {
        // The name is remembered, so a sprite that stays missing logs one warning and not one per
        // frame.
        std::string key = s->atlas + "/" + s->spriteName;
        if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
            reported_.push_back(key);
            Log::Warning("no art for sprite (" + s->atlas + ", " + s->spriteName + ")");
        }
        return;
    }
    float tw = float(f->texture->width()), th = float(f->texture->height());
    // Texels become fractions of the texture: a frame at x 64 with width 32 in a 256-texel texture
    // spans u 0.25 to 0.375.
    UIRect uv{{float(f->x) / tw, float(f->y) / th}, {float(f->x + f->width) / tw, float(f->y + f->height) / th}};
    UIRect rect = s->localRect();
    LocalMesh mesh;
    switch (s->type) {
        case UISpriteType::Simple: SpriteGeometry::Simple(mesh, rect, uv); break;
        case UISpriteType::Sliced: SpriteGeometry::Sliced(mesh, rect, uv, f->border, {1.0f / tw, 1.0f / th}); break;
        case UISpriteType::Tiled: SpriteGeometry::Tiled(mesh, rect, uv, {float(f->width), float(f->height)}); break;
        case UISpriteType::Filled:
            SpriteGeometry::Filled(mesh, rect, uv, s->fillDirection, s->invert, s->fillAmount());
            break;
    }
    AddMesh(mesh, e.world, box, FinalColor(*s), f->texture, clip, out);
}

void DrawListBuilder::AddTexture(const UIStackEntry& e, const ClipBox& clip, const Letterbox& box,
                                 std::vector<DrawBatch>& out) {
    auto* t = static_cast<UITexture*>(e.widget);
    const TexturePtr& tex = t->mainTexture;
    if (!tex || tex->destroyed() || tex->width() <= 0 || tex->height() <= 0) return;
    Color c = FinalColor(*t);
    // A material on the node tints the texture and moves and scales its
    // coordinates (the video players' offset animation uses it).
    UIRect uv{{0, 0}, {1, 1}};
    if (auto* mh = t->gameObject()->GetComponent<MaterialHolder>(); mh && mh->sharedMaterial) {
        const Material& m = *mh->sharedMaterial;
        c.r *= m.color.r, c.g *= m.color.g, c.b *= m.color.b, c.a *= m.color.a;
        // The material's offset counts from the bottom of the image, v here
        // from the top.
        float u0 = m.mainTextureOffset.x, u1 = u0 + m.mainTextureScale.x;
        // With offset 0.25 and scale 0.5, vb is 0.75 and vt is 0.25. Offset 0 and scale 1 give
        // back the whole image.
        float vb = 1.0f - m.mainTextureOffset.y, vt = vb - m.mainTextureScale.y;
        uv = {{u0, vt}, {u1, vb}};
    }
    UIRect rect = t->localRect();
    LocalMesh mesh;
    switch (t->type) {
        case UISpriteType::Filled:
            SpriteGeometry::Filled(mesh, rect, uv, t->fillDirection, t->invert, t->fillAmount());
            break;
        case UISpriteType::Tiled:
            SpriteGeometry::Tiled(mesh, rect, uv, {float(tex->width()), float(tex->height())});
            break;
        // Sliced lands here too: a plain texture carries no border data, so it is stretched.
        default: SpriteGeometry::Simple(mesh, rect, uv); break;
    }
    AddMesh(mesh, e.world, box, c, tex, clip, out);
}

void DrawListBuilder::AddLabel(const UIStackEntry& e, const ClipBox& clip, const Letterbox& box,
                               std::vector<DrawBatch>& out) {
    if (!font_) return;
    auto* l = static_cast<UILabel*>(e.widget);
    if (l->text().empty()) return;
    LabelLayout lay = TextLayout::Layout(*l, *font_);
    if (lay.glyphs.empty()) return;
    // Glyphs are rasterised at the size they show in the window, and placed
    // in reference units; the pens stay at the reference advances.
    float sx = std::hypot(e.world.m[0][0], e.world.m[1][0]);
    int px = std::max(1, int(std::lround(float(lay.fontSize) * box.scale * (sx > 0 ? sx : 1))));
    // Converts bitmap pixels back to the label's units. Font size 20 at box scale 1.5 and world
    // scale 1 gives px 30 and toRef 2/3, so a 30-pixel bitmap covers 20 units. World scale 2 gives
    // px 60 and toRef 1/3, and the transform in AddMesh supplies the doubling.
    float toRef = float(lay.fontSize) / float(px);
    float alpha = l->finalAlpha();
    const TexturePtr& tex = glyphs_.texture();
    float side = float(tex->width());
    LocalMesh mesh;
    Color current = lay.glyphs.front().color;
    // A mesh takes a single colour in AddMesh, so glyphs are collected until the colour changes.
    // The glyph's own alpha gives way to the label's, which already includes its panels. An empty
    // mesh adds nothing.
    auto flush = [&] {
        Color c = current;
        c.a = alpha;
        AddMesh(mesh, e.world, box, c, tex, clip, out);
        mesh = LocalMesh{};
    };
    for (const auto& g : lay.glyphs) {
        const GlyphAtlas::Slot* s = glyphs_.Get(*font_, g.cp, px);
        // Glyphs without a bitmap are skipped before the colour test, so they never split a run.
        if (!s) continue;
        if (!(g.color == current)) {
            flush();
            current = g.color;
        }
        // left and top place the bitmap relative to the pen, with top measured upwards from the
        // baseline. Hence y1 is the upper edge and the height is subtracted from it.
        float x0 = g.x + float(s->left) * toRef, y1 = g.baseline + float(s->top) * toRef;
        UIRect r{{x0, y1 - float(s->h) * toRef}, {x0 + float(s->w) * toRef, y1}};
        UIRect uv{{float(s->x) / side, float(s->y) / side}, {float(s->x + s->w) / side, float(s->y + s->h) / side}};
        mesh.AddQuad(r, uv);
    }
    flush();
}

std::vector<DrawBatch> DrawListBuilder::Build(const std::vector<UIStackEntry>& stack, const Letterbox& box) {
    // At most two passes are made. The second is accepted even if the atlas starts over again, so
    // a frame with more glyphs than fit cannot loop forever.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int gen = glyphs_.generation();
        std::vector<DrawBatch> out;
        // Widgets under one panel share its clip; the last one is kept.
        const UIPanel* lastPanel = nullptr;
        ClipBox lastClip = ClipFor(nullptr, box);
        // A flag is needed because a null panel is a valid value: lastPanel alone could not tell
        // "nothing seen yet" from "no panel".
        bool haveClip = false;
        for (const auto& e : stack) {
            if (!haveClip || e.panel != lastPanel) {
                lastPanel = e.panel;
                lastClip = ClipFor(e.panel, box);
                haveClip = true;
            }
            if (lastClip.empty()) continue;
            if (e.widget->finalAlpha() <= 0) continue;
            if (dynamic_cast<UISprite*>(e.widget)) AddSprite(e, lastClip, box, out);
            else if (dynamic_cast<UITexture*>(e.widget)) AddTexture(e, lastClip, box, out);
            else if (dynamic_cast<UILabel*>(e.widget)) AddLabel(e, lastClip, box, out);
        }
        // A glyph atlas that started over during the frame leaves earlier
        // glyphs pointing at cleared slots: build once more.
        if (glyphs_.generation() == gen || attempt == 1) {
            // Upload waits until the pass is accepted, so glyphs added by both passes go up
            // together.
            glyphs_.Commit();
            return out;
        }
    }
    return {};
}

}  // namespace zimbrel

#pragma once
// One frame of the UI as batches of textured triangles in window pixels,
// built from the widget model alone: the stacking order the pointer uses,
// each widget's local rectangle through its transform, colour times the
// final alpha, and the soft clips of its panels intersected. Backends (the
// SDL window, tests) only submit the batches.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Geometry.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Letterbox.h"
#include "platform/ui/UIDrawOrder.h"

namespace zimbrel {

// Laid out as SDL's vertex (position, colour, texture coordinate).
struct DrawVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

// A clip rectangle in window pixels.
struct ClipBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    static ClipBox Intersect(const ClipBox& a, const ClipBox& b);
    friend bool operator==(const ClipBox& a, const ClipBox& b) {
        return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
    }
};

struct DrawBatch {
    TexturePtr texture;
    ClipBox clip;
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
};

// A sprite's frame in its atlas texture, in texels from the top-left.
struct SpriteFrame {
    TexturePtr texture;
    int x = 0, y = 0, width = 0, height = 0;
    SliceBorders border;
};

// Finds the frame of (atlas, spriteName); null when there is none. The app
// installs one over its packed atlases.
using SpriteResolver = std::function<const SpriteFrame*(const std::string& atlas, const std::string& spriteName)>;

class DrawListBuilder {
public:
    DrawListBuilder(SpriteResolver resolver, FontMeasurer* font);
    // Builds the frame of the given widget stack into the window.
    std::vector<DrawBatch> Build(const std::vector<UIStackEntry>& stack, const Letterbox& box);
    // The clip of a widget under `panel`: the letterbox area intersected with
    // every SoftClip panel's ClipRect from it upwards (hull in window pixels).
    static ClipBox ClipFor(const UIPanel* panel, const Letterbox& box);
    // The widget's colour with its final alpha (panels included).
    static Color FinalColor(const UIWidget& w);
    GlyphAtlas& glyphs() { return glyphs_; }
    void SetFont(FontMeasurer* f) { font_ = f; }

private:
    void AddMesh(const LocalMesh& mesh, const Affine& world, const Letterbox& box, Color c, const TexturePtr& tex,
                 const ClipBox& clip, std::vector<DrawBatch>& out);
    void AddSprite(const UIStackEntry& e, const ClipBox& clip, const Letterbox& box, std::vector<DrawBatch>& out);
    void AddTexture(const UIStackEntry& e, const ClipBox& clip, const Letterbox& box, std::vector<DrawBatch>& out);
    void AddLabel(const UIStackEntry& e, const ClipBox& clip, const Letterbox& box, std::vector<DrawBatch>& out);

    SpriteResolver resolver_;
    FontMeasurer* font_;
    GlyphAtlas glyphs_;
    std::vector<std::string> reported_;  // missing frames, logged once each
};

}  // namespace zimbrel

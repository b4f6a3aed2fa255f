#pragma once
// The UI toolkit's drawable state: widgets (size, depth, colour, alpha),
// panels (alpha through children, clipping), labels, sprites and textures.
// Nothing is drawn here; platform/render draws this state as it stands.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Texture2D.h"

namespace zimbrel {

class UIPanel;
class Material;

// Where a widget's rectangle sits relative to its transform position.
enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// An axis-aligned rectangle: min and max corners.
struct UIRect {
    Vec2 min, max;
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
};

class UIWidget : public Cloneable<UIWidget> {
public:
    int width = 100;
    int height = 100;
    int depth = 0;
    UIPivot pivot = UIPivot::Center;
    Color color = Color::white();
    // Takes part in pointer hit tests (the toolkit's box collider).
    bool collider = false;

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    // color.a times the alpha of every panel above.
    float finalAlpha() const;
    // Nearest panel on this object or above it (null when none).
    UIPanel* panel() const;
    // The widget's rectangle in its own object's local space.
    UIRect localRect() const;
    // The rectangle in world space (axis-aligned hull of the corners).
    UIRect worldRect() const;
    // The rectangle expressed in the local space of `space` (an ancestor).
    UIRect RectRelativeTo(const Transform& space) const;
    // Offset of the pivot within a w x h box, from its bottom-left corner.
    static Vec2 PivotOffset(UIPivot p);
    // Called when the size changed through a setter.
    void SetDimensions(int w, int h);
};

enum class UIClipping { None, SoftClip, ConstrainButDontClip };

class UIPanel final : public Cloneable<UIPanel> {
public:
    float alpha = 1;
    int depth = 0;
    UIClipping clipping = UIClipping::None;
    // Centre x, y and size w, h of the clip rectangle in the panel's local space.
    float clipX = 0, clipY = 0, clipW = 1920, clipH = 1080;
    // The material that draws this panel's widgets; its render queue orders
    // effects placed relative to them. Made on first use by whoever needs it.
    std::shared_ptr<Material> material;
    // Listeners told whenever the clip offset changes (scroll moves), each
    // under its owner's key. A copy of a panel starts with none: listeners
    // subscribe to the panel they found. A listener is a plain function
    // called with its owner: it is copied before each call (a listener may
    // add or remove listeners), on every scroll move.
    struct ClipListener {
        void* owner;
        void (*fn)(void* owner, UIPanel&);
    };
    std::vector<ClipListener> onClipMove;
    void RemoveClipListeners(const void* owner);
    void OnCloned(const GameObject&, GameObject&) override { onClipMove.clear(); }

    Vec2 clipOffset() const { return clipOffset_; }
    void SetClipOffset(Vec2 o);
    // (x, y, w, h), the toolkit's usual shape of a clip region.
    void SetClipRegion(float x, float y, float w, float h);
    // The clip rectangle in the panel's local space, clip offset applied.
    UIRect ClipRect() const {
        float cx = clipX + clipOffset_.x, cy = clipY + clipOffset_.y;
        return {{cx - clipW * 0.5f, cy - clipH * 0.5f}, {cx + clipW * 0.5f, cy + clipH * 0.5f}};
    }
    // alpha times the alpha of every panel above.
    float finalAlpha() const;
    UIPanel* parentPanel() const;
    // Whether a world point lies inside the clip region (always true without clipping).
    bool IsVisible(Vec2 world) const;
    // Offset that moves [min, max] (panel local) inside the clip rectangle;
    // content larger than the clip is kept covering it.
    Vec2 CalculateConstrainOffset(Vec2 min, Vec2 max) const;

private:
    Vec2 clipOffset_;
};

enum class UILabelOverflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };

class UILabel : public Cloneable<UILabel, UIWidget> {
public:
    int fontSize = 30;
    UILabelOverflow overflowMethod = UILabelOverflow::ResizeFreely;
    // Colour codes "[RRGGBB]" and "[-]" in the text are kept as they are and
    // left out of measurement.
    bool supportEncoding = true;
    float spacingY = 0;
    // With ShrinkContent or ClampContent: how many lines in all a line wider
    // than the box may be broken into (at spaces; inside a word only when the
    // word alone is wider) before the text shrinks or is cut. 0 or 1 keeps
    // the text's own lines.
    int maxLineCount = 0;

    const std::string& text() const { return text_; }
    void SetText(std::string t);
    // Printed size: widest line and the lines' total height.
    Vec2 printedSize() const;
    // The text without colour codes.
    std::string StripEncoding() const { return StripSymbols(text_); }
    static std::string StripSymbols(std::string_view text);
    // Re-measures after a font or size change.
    void MakePixelPerfect();

private:
    void Fit();
    std::string text_;
};

enum class UISpriteType { Simple, Sliced, Tiled, Filled };
enum class UIFillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Common base of atlas sprites and textures.
class UIBasicSprite : public Cloneable<UIBasicSprite, UIWidget> {
public:
    UISpriteType type = UISpriteType::Simple;
    UIFillDirection fillDirection = UIFillDirection::Horizontal;
    bool invert = false;
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);

private:
    float fillAmount_ = 1;
};

class UISprite : public Cloneable<UISprite, UIBasicSprite> {
public:
    std::string atlas;
    std::string spriteName;
};

class UITexture : public Cloneable<UITexture, UIBasicSprite> {
public:
    // Name of the texture resource the screen loads when it becomes active.
    std::string uitexturePath;
    TexturePtr mainTexture;
};

}  // namespace zimbrel

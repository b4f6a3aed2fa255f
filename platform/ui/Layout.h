#pragma once
// Layout widgets: grids, scroll views with scroll bars and drag forwarding,
// and the spring move of a scroll view's panel.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Remap.h"
#include "platform/ui/Widgets.h"

namespace zimbrel {

class UIScrollView;

class UIGrid : public Cloneable<UIGrid> {
public:
    enum class Arrangement { Horizontal, Vertical };
    enum class Sorting { None, Alphabetic };
    Arrangement arrangement = Arrangement::Horizontal;
    Sorting sorting = Sorting::None;
    float cellWidth = 200;
    float cellHeight = 200;
    // Cells per row (horizontal) or column (vertical); 0: one line.
    int maxPerLine = 0;
    // Leaves inactive children out; by default they take their cell too.
    bool hideInactive = false;
    // Reposition at the next LateUpdate.
    bool repositionNow = false;
    std::function<void()> onReposition;

    // Places the children on the grid: child i at column i % maxPerLine and
    // row i / maxPerLine (x grows right, y grows down), z kept.
    void Reposition();
    std::vector<GameObject*> GetChildList() const;
    void Start() override;
    void LateUpdate() override;
};

class UIScrollBar : public Cloneable<UIScrollBar> {
public:
    // Position of the view within the content, 0..1.
    float value = 0;
    // Visible part of the content, 0..1.
    float barSize = 1;
    float alpha = 1;
    std::function<void()> onChange;
    void Set(float v, float size);
};

class UIScrollView : public Cloneable<UIScrollView> {
public:
    enum class Movement { Horizontal, Vertical, Unrestricted, Custom };
    Movement movement = Movement::Horizontal;
    Vec2 customMovement = {1, 0};
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;
    // 0..1 of the content placed at the view's start by ResetPosition.
    Vec2 contentPivot = {0, 1};
    Weak<UIScrollBar> horizontalScrollBar;
    Weak<UIScrollBar> verticalScrollBar;
    float momentumAmount = 35;
    std::function<void()> onDragStarted;
    std::function<void()> onDragFinished;
    // The scroll view being dragged.
    static inline UIScrollView* current = nullptr;

    UIPanel* panel() const;
    // The content's bounds (every active widget below) in the panel's local space.
    UIRect bounds();
    void InvalidateBounds() { boundsValid_ = false; }
    bool canMoveHorizontally() const;
    bool canMoveVertically() const;
    bool isDragging() const { return dragging_; }

    // Moves the content by `relative` (panel local units); the clip window stays.
    void MoveRelative(Vec3 relative);
    void MoveAbsolute(Vec3 absolute);
    // Places the content's start (contentPivot) at the view's start.
    void ResetPosition();
    // Brings the content back inside the clip region, at once or by a spring.
    bool RestrictWithinBounds(bool instant);
    bool RestrictWithinBounds(bool instant, bool horizontal, bool vertical);
    void UpdateScrollbars(bool recalculateBounds = true);
    // Puts the view at a 0..1 drag amount on each axis.
    void SetDragAmount(float x, float y);

    void OnCloned(const GameObject& src, GameObject& dst) override;
    // Pointer hand-off from UIDragScrollView.
    void Press(bool down);
    void Drag(Vec2 delta);

private:
    Vec3 AxisFilter(Vec3 v) const;
    UIRect bounds_{};
    bool boundsValid_ = false;
    bool dragging_ = false;
};

// Forwards drags on a child widget to the scroll view above it.
class UIDragScrollView : public Cloneable<UIDragScrollView> {
public:
    Weak<UIScrollView> scrollView;
    UIScrollView* Find();
    void OnCloned(const GameObject& src, GameObject& dst) override { remap::Handle(scrollView, src, dst); }
};

// Moves a panel (and its scroll view) toward a target by a spring on unscaled
// time, then disables itself. Starting one makes it the current one.
class SpringPanel : public Cloneable<SpringPanel> {
public:
    Vec3 target;
    float strength = 10;
    std::function<void()> onFinished;
    static inline Weak<SpringPanel> current;

    // Adds or reuses the spring on go, aims it at pos and enables it.
    static SpringPanel* Begin(GameObject* go, Vec3 pos, float strength);
    // Stops the spring on go if any.
    static void Stop(GameObject* go);
    void Update() override;
    // Share of the remaining way covered after dt seconds at the strength.
    static float SpringLerp(float strength, float dt);
    // Advances by dt seconds (Update uses the unscaled delta).
    void Advance(float dt);
};

}  // namespace zimbrel

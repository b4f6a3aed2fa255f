#pragma once
// Pointer input for the UI: a press, moves and a release at world points
// (UI reference units). The press is hit-tested against every active
// hit-testable widget; the one drawn on top (panel depth, then widget depth,
// then later in the tree) receives the events. A full-screen widget on top,
// such as the touch mask, swallows them.
#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"

namespace zimbrel {

class UIWidget;

class UIPointer {
public:
    // The topmost hit-testable widget under the point, or null.
    static UIWidget* HitTest(Vec2 world);
    static void Press(Vec2 world);
    static void Move(Vec2 world);
    static void Release(Vec2 world);
    // Press and release at one point.
    static void Tap(Vec2 world);
    // The object that took the current press (null when none).
    static GameObject* pressed();
    // Moves beyond this distance make a drag instead of a click.
    static inline float dragThreshold = 10;
    static void Reset();
};

}  // namespace zimbrel

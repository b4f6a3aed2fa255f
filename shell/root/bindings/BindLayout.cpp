/*
 * Registers the grid, the scroll view and the spring panel for scripts, each on top of Component.
 * Vectors from scripts arrive behind a shared_ptr and are unwrapped by Value before the C++ call,
 * with the argument's name passed along. Enum names are attached to their class after it is
 * registered, as plain numbers.
 */
#include "platform/script/LuaBind.h"
#include "platform/ui/Layout.h"
#include "shell/root/bindings/BindSupport.h"

namespace zimbrel {

// Grids, scroll views and the spring that moves a scroll view's panel.
void BindLayout(lua_State* L) {
    using bind::Value;
    using V3 = std::shared_ptr<Vec3>;

    // Fields such as cellWidth are written directly by member pointer, with no call into the grid
    // at that moment.
    lua::LuaClass<UIGrid>(L, "UIGrid")
        .Base<Component>()
        .Property("arrangement", &UIGrid::arrangement)
        .Property("sorting", &UIGrid::sorting)
        .Property("cellWidth", &UIGrid::cellWidth)
        .Property("cellHeight", &UIGrid::cellHeight)
        .Property("maxPerLine", &UIGrid::maxPerLine)
        .Property("hideInactive", &UIGrid::hideInactive)
        .Property("repositionNow", &UIGrid::repositionNow)
        .Property("onReposition", &UIGrid::onReposition)
        .Method("Reposition", &UIGrid::Reposition)
        .Method("GetChildList", &UIGrid::GetChildList);
    // These numbers, like those of the enums below, are typed in by hand and must be kept equal to
    // the C++ enumerators; Vertical, for example, reaches the arrangement field as 1.
    bind::NestedEnum(L, lua::TypeOf<UIGrid>(), "Arrangement", {{"Horizontal", 0}, {"Vertical", 1}});
    bind::NestedEnum(L, lua::TypeOf<UIGrid>(), "Sorting", {{"None", 0}, {"Alphabetic", 1}});

    // Kept in a local because the two ValueProperty calls further down still add members to it.
    lua::LuaClass<UIScrollView> scroll(L, "UIScrollView");
    // The panel, the drag state and the two canMove answers come from accessor functions and have
    // no setter. UpdateScrollbars() without an argument means UpdateScrollbars(true), while
    // RestrictWithinBounds takes its instant flag as a plain bool with no default and returns the
    // result to the script.
    scroll.Base<Component>()
        .Property("movement", &UIScrollView::movement)
        .Property("restrictWithinPanel", &UIScrollView::restrictWithinPanel)
        .Property("disableDragIfFits", &UIScrollView::disableDragIfFits)
        .Property("momentumAmount", &UIScrollView::momentumAmount)
        .Property("onDragStarted", &UIScrollView::onDragStarted)
        .Property("onDragFinished", &UIScrollView::onDragFinished)
        .ReadOnly<UIPanel*>("panel", Fn([](UIScrollView* s) { return s->panel(); }))
        .ReadOnly<bool>("isDragging", Fn([](UIScrollView* s) { return s->isDragging(); }))
        .ReadOnly<bool>("canMoveHorizontally", Fn([](UIScrollView* s) { return s->canMoveHorizontally(); }))
        .ReadOnly<bool>("canMoveVertically", Fn([](UIScrollView* s) { return s->canMoveVertically(); }))
        .StaticProperty<UIScrollView*>("current", Fn([] { return UIScrollView::current; }), nullptr)
        .Method("MoveRelative", Fn([](UIScrollView* s, V3 v) { s->MoveRelative(Value(v, "relative")); }))
        .Method("MoveAbsolute", Fn([](UIScrollView* s, V3 v) { s->MoveAbsolute(Value(v, "absolute")); }))
        .Method("ResetPosition", &UIScrollView::ResetPosition)
        .Method("RestrictWithinBounds", Fn([](UIScrollView* s, bool instant) { return s->RestrictWithinBounds(instant); }))
        .Method("UpdateScrollbars",
                Fn([](UIScrollView* s, std::optional<bool> recalc) { s->UpdateScrollbars(recalc.value_or(true)); }))
        .Method("SetDragAmount", &UIScrollView::SetDragAmount)
        .Method("InvalidateBounds", &UIScrollView::InvalidateBounds);
    bind::ValueProperty(scroll, "customMovement", &UIScrollView::customMovement);
    bind::ValueProperty(scroll, "contentPivot", &UIScrollView::contentPivot);
    // The order matters: Unrestricted is 2 and Custom is 3, and a script's choice is stored
    // straight into the movement field.
    bind::NestedEnum(L, lua::TypeOf<UIScrollView>(), "Movement",
                     {{"Horizontal", 0}, {"Vertical", 1}, {"Unrestricted", 2}, {"Custom", 3}});

    lua::LuaClass<SpringPanel> spring(L, "SpringPanel");
    // SpringPanel::current is a reference wrapper, unlike UIScrollView::current, so get() is
    // needed to obtain the pointer that scripts receive.
    spring.Base<Component>()
        .Property("strength", &SpringPanel::strength)
        .Property("onFinished", &SpringPanel::onFinished)
        .StaticProperty<SpringPanel*>("current", Fn([] { return SpringPanel::current.get(); }), nullptr)
        .Static("Begin", Fn([](GameObject* go, V3 pos, float strength) {
                    // The result of Begin is passed back, so a script can go on working with what
                    // the call returned.
                    return SpringPanel::Begin(go, Value(pos, "pos"), strength);
                }))
        .Static("Stop", &SpringPanel::Stop);
    bind::ValueProperty(spring, "target", &SpringPanel::target);
}

}  // namespace zimbrel

/*
 * Exercises the UI toolkit end to end: tests build small GameObject trees, attach widgets, panels,
 * layouts, tweeners or input controls, and check the resulting state. Input enters through the
 * static UIPointer and UIInput calls, time through the Engine's Tick and Pump, and results are
 * read back from transforms, clip offsets, labels or recorded events. The UiTest fixture swaps in
 * a fixed-width text measurer and resets the pointer before each test, because both are shared by
 * the whole process. ScrollFixture builds the clipped column that the scrolling, spring, clipping
 * and drag tests start from. Objects are held by local shared pointers while components are used
 * through raw pointers, so an object's holder must outlive the use of its components.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/UIPointer.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class UiTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Every character is 0.5 x the font size wide, so label widths can be worked out by hand
        // and do not depend on a font file.
        FontMetrics::SetCurrent(std::make_shared<FixedAdvanceMeasurer>(0.5f));
        UIPointer::Reset();
    }
    void TearDown() override {
        // The measurer is static and would otherwise stay in force for tests that use another
        // fixture. Teardown runs in the reverse order of SetUp, with the engine last.
        FontMetrics::SetCurrent(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(UiTest, PanelAlphaMultipliesThroughNestedPanelsIntoWidgets) {
    auto root = GameObject::Create("root");
    root->AddComponent<UIPanel>()->alpha = 0.5f;
    auto mid = GameObject::Create("mid", root.get());
    mid->AddComponent<UIPanel>()->alpha = 0.5f;
    auto leaf = GameObject::Create("leaf", mid.get());
    auto* w = leaf->AddComponent<UISprite>();
    w->SetAlpha(0.8f);
    // The alphas of both panels and the widget multiply: 0.5 x 0.5 x 0.8 = 0.2.
    EXPECT_FLOAT_EQ(w->finalAlpha(), 0.2f);
    auto direct = GameObject::Create("direct", root.get());
    // A new label has alpha 1 and only the root panel above it, so mid's alpha must not leak in
    // from the sibling branch.
    EXPECT_FLOAT_EQ(direct->AddComponent<UILabel>()->finalAlpha(), 0.5f);
}

TEST_F(UiTest, LabelMeasuresWithoutColourCodesAndKeepsThemInText) {
    auto go = GameObject::Create("lb");
    auto* l = go->AddComponent<UILabel>();
    l->fontSize = 20;
    l->SetText("[FFAEFA]He[-]llo");
    EXPECT_EQ(l->text(), "[FFAEFA]He[-]llo");
    // Both the opening code and the closing [-] go, leaving the five characters that the width
    // below is computed from.
    EXPECT_EQ(l->StripEncoding(), "Hello");
    EXPECT_FLOAT_EQ(l->printedSize().x, 50.0f);  // 5 characters x 0.5 x 20
    EXPECT_EQ(l->width, 50);                     // resize-freely follows the text
    // Brackets that are not colour codes are printed.
    EXPECT_EQ(UILabel::StripSymbols("[a] [12345G]x"), "[a] [12345G]x");
    // The printed width is that of the longest line, not the sum: "abcd" gives 4 x 0.5 x 20 = 40.
    l->SetText("ab\nabcd");
    EXPECT_FLOAT_EQ(l->printedSize().x, 40.0f);
}

TEST_F(UiTest, FreeTypeMeasurerReadsThePackageFont) {
    auto ft = FreeTypeMeasurer::Open(std::string(ZIMBREL_SOURCE_DIR) + "/package/Fonts/DejaVuSans.ttf");
    // An assertion rather than an expectation, because ft is dereferenced straight after.
    ASSERT_NE(ft, nullptr);
    float i = ft->LineWidth("iiii", 30), m = ft->LineWidth("MMMM", 30);
    EXPECT_GT(i, 0);
    EXPECT_GT(m, i);  // proportional font
    // Advances add up without depending on the neighbours, so four equal letters are exactly twice
    // as wide as two.
    EXPECT_FLOAT_EQ(ft->LineWidth("MMMM", 30), 2 * ft->LineWidth("MM", 30));
    // The capture has to exist before the failing Open, since it can only report what is logged
    // during its lifetime.
    LogCapture logs;
    EXPECT_EQ(FreeTypeMeasurer::Open("/nonexistent.ttf"), nullptr);
    EXPECT_TRUE(logs.Contains("font cannot be opened"));
}

TEST_F(UiTest, GridRepositionPlacesInactiveChildrenUnlessHidden) {
    auto go = GameObject::Create("grid");
    auto* g = go->AddComponent<UIGrid>();
    g->cellWidth = 100;
    g->cellHeight = 50;
    g->maxPerLine = 2;
    std::vector<std::shared_ptr<GameObject>> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(GameObject::Create("c" + std::to_string(i), go.get()));
    // With hideInactive off, an inactive child still takes up a cell, so child 1 is expected at
    // (100, 0) and the later ones do not move up.
    kids[1]->SetActive(false);
    g->Reposition();
    struct Case {
        int child;
        // With two per line, column = index % 2 and row = index / 2, and rows grow downwards.
        // Child 3 is in column 1, row 1, which gives x = 100 and y = -50.
        float x, y;
    } cases[] = {{0, 0, 0}, {1, 100, 0}, {2, 0, -50}, {3, 100, -50}, {4, 0, -100}};
    for (auto& c : cases) {
        EXPECT_EQ(kids[size_t(c.child)]->transform().localPosition, (Vec3{c.x, c.y, 0})) << c.child;
    }
    // Skipping the inactive child 1 closes the gap: child 2 becomes the second placed item and
    // moves from (0, -50) to (100, 0).
    g->hideInactive = true;
    g->Reposition();
    EXPECT_EQ(kids[2]->transform().localPosition, (Vec3{100, 0, 0}));
    // maxPerLine now limits the items in a column. The placed children are 0, 2, 3 and 4, so child
    // 2 goes below child 0 and child 3 starts the second column.
    g->arrangement = UIGrid::Arrangement::Vertical;
    g->Reposition();
    EXPECT_EQ(kids[2]->transform().localPosition, (Vec3{0, -50, 0}));
    EXPECT_EQ(kids[3]->transform().localPosition, (Vec3{100, 0, 0}));
}

// Owns the view through the shared pointer; sv and panel point at its components and are valid
// only while the fixture lives.
struct ScrollFixture {
    std::shared_ptr<GameObject> view;
    UIScrollView* sv;
    UIPanel* panel;
    // A 400 x 300 clip around the origin holding a 400 x 1000 column whose top
    // sits at y = 150.
    ScrollFixture() {
        view = GameObject::Create("view");
        panel = view->AddComponent<UIPanel>();
        panel->clipping = UIClipping::SoftClip;
        panel->SetClipRegion(0, 0, 400, 300);
        sv = view->AddComponent<UIScrollView>();
        sv->movement = UIScrollView::Movement::Vertical;
        // The local pointer ends with the constructor. The content lives on as a child of the
        // view, where later tests find it by name.
        auto item = GameObject::Create("content", view.get());
        auto* w = item->AddComponent<UIWidget>();
        w->width = 400;
        w->height = 1000;
        // With the pivot at the top edge, the widget hangs down from its position and covers y =
        // 150 to 150 - 1000 = -850.
        w->pivot = UIPivot::Top;
        item->transform().localPosition = {0, 150, 0};
    }
};

TEST_F(UiTest, ScrollViewBoundsMoveAndRestrict) {
    ScrollFixture f;
    UIRect b = f.sv->bounds();
    EXPECT_FLOAT_EQ(b.min.y, -850);
    EXPECT_FLOAT_EQ(b.max.y, 150);
    // Scrolled past the top: restricting brings the top edge back at once.
    f.sv->MoveRelative({0, -100, 0});
    EXPECT_FLOAT_EQ(f.view->transform().localPosition.y, -100);
    // The clip offset moves opposite to the view, so the window stays in place on screen while the
    // content slides under it.
    EXPECT_FLOAT_EQ(f.panel->clipOffset().y, 100);
    EXPECT_TRUE(f.sv->RestrictWithinBounds(true));
    EXPECT_FLOAT_EQ(f.view->transform().localPosition.y, 0);
    EXPECT_FLOAT_EQ(f.panel->clipOffset().y, 0);
    // The return value tells whether a correction was needed. The view is already in range, so the
    // second call reports false.
    EXPECT_FALSE(f.sv->RestrictWithinBounds(true));
    // Horizontal movement is not allowed: x parts are dropped.
    f.sv->MoveRelative({0, 2000, 0});
    f.sv->RestrictWithinBounds(true);
    // The content is 1000 high and the window 300, so the furthest valid scroll is 1000 - 300 =
    // 700. The content's bottom is then at -850 + 700 = -150, the lower edge of the clip.
    EXPECT_FLOAT_EQ(f.view->transform().localPosition.y, 700);  // bottom edge reached
    f.sv->ResetPosition();
    EXPECT_FLOAT_EQ(f.view->transform().localPosition.y, 0);
    EXPECT_FLOAT_EQ(f.panel->clipOffset().y, 0);
}

TEST_F(UiTest, ScrollBarsFollowThePosition) {
    ScrollFixture f;
    auto barGo = GameObject::Create("bar");
    auto* bar = barGo->AddComponent<UIScrollBar>();
    f.sv->verticalScrollBar.Reset(bar);
    f.sv->UpdateScrollbars(true);
    EXPECT_FLOAT_EQ(bar->value, 0);
    // The bar size is the visible share of the content: 300 / 1000.
    EXPECT_FLOAT_EQ(bar->barSize, 0.3f);
    // 700 is the whole scroll range, so the bar must reach its end. MoveRelative updates the bar
    // by itself; no second UpdateScrollbars call is made.
    f.sv->MoveRelative({0, 700, 0});
    EXPECT_NEAR(bar->value, 1, 1e-5);
}

TEST_F(UiTest, SpringMovesTowardTargetAndTheLastStartedIsCurrent) {
    ScrollFixture f;
    bool finished = false;
    auto* sp = SpringPanel::Begin(f.view.get(), {0, 300, 0}, 8);
    sp->onFinished = [&] { finished = true; };
    // One step of 0.1 s covers only part of the distance, which shows that the spring eases
    // towards the target instead of jumping.
    Engine::Get().Tick(0.1);
    float y1 = f.view->transform().localPosition.y;
    EXPECT_GT(y1, 0);
    EXPECT_LT(y1, 300);
    EXPECT_FLOAT_EQ(f.panel->clipOffset().y, -y1);  // the clip window stays put
    // Long enough for the spring to settle. It then lands exactly on the target, calls onFinished
    // and disables itself.
    Engine::Get().Pump(3.0);
    EXPECT_TRUE(finished);
    EXPECT_FLOAT_EQ(f.view->transform().localPosition.y, 300);
    EXPECT_FALSE(sp->enabled());
    auto other = GameObject::Create("other");
    other->AddComponent<UIPanel>();
    auto* sp2 = SpringPanel::Begin(other.get(), {10, 0, 0}, 13);
    EXPECT_EQ(SpringPanel::current.get(), sp2);
    // Re-aiming a running spring retargets the same component.
    EXPECT_EQ(SpringPanel::Begin(f.view.get(), {0, 0, 0}, 8), sp);
    EXPECT_EQ(SpringPanel::current.get(), sp);
}

TEST_F(UiTest, SpringLerpIsFrameRateIndependent) {
    float once = SpringPanel::SpringLerp(8, 0.1f);
    // Each step leaves a share of the distance, and the shares multiply. If a half step covers h,
    // two of them cover 1 - (1 - h) x (1 - h), which must match one full step.
    float halves = 1 - (1 - SpringPanel::SpringLerp(8, 0.05f)) * (1 - SpringPanel::SpringLerp(8, 0.05f));
    EXPECT_NEAR(once, halves, 1e-5);
}

TEST_F(UiTest, SliderValueEventsAndDragFinished) {
    auto go = GameObject::Create("slider");
    auto* w = go->AddComponent<UIWidget>();
    w->width = 200;
    w->height = 20;
    // Makes the widget a target for pointer hits; without it the press below would not reach the
    // slider.
    w->collider = true;
    auto* s = go->AddComponent<UISlider>();
    int changes = 0, finished = 0;
    float seen = -1;
    EventDelegate::Add(s->onChange, EventDelegate([&] {
        ++changes;
        // The callback takes no arguments, so the sender is read from UISlider::current, which is
        // set while the handlers run.
        seen = UISlider::current->value();
    }));
    s->onDragFinished = [&] { ++finished; };
    s->SetValue(2.0f);  // clamped to 1, the start value: no change
    EXPECT_EQ(changes, 0);
    // The bar is 200 wide and centred on the origin, so it spans x = -100 to 100. A press at -50
    // gives (-50 + 100) / 200 = 0.25.
    UIPointer::Press({-50, 0});
    EXPECT_TRUE(s->isPressed());
    EXPECT_FLOAT_EQ(seen, 0.25f);
    UIPointer::Move({50, 0});
    EXPECT_FLOAT_EQ(s->value(), 0.75f);
    EXPECT_EQ(finished, 0);
    // The release point is far outside the widget, yet the pressed slider still receives it and
    // clamps the value to 1.
    UIPointer::Release({500, 0});
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    EXPECT_FALSE(s->isPressed());
    EXPECT_EQ(finished, 1);
    // One change each for the press, the move and the release; the clamped SetValue at the start
    // adds none.
    EXPECT_EQ(changes, 3);
}

TEST_F(UiTest, ToggleGroupKeepsOneOnAndReportsChanges) {
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    auto* ta = a->AddComponent<UIToggle>();
    auto* tb = b->AddComponent<UIToggle>();
    ta->group = tb->group = 3;
    std::vector<std::string> log;
    EventDelegate::Add(ta->onChange, EventDelegate([&] { log.push_back("a" + std::to_string(UIToggle::current->value())); }));
    EventDelegate::Add(tb->onChange, EventDelegate([&] { log.push_back("b" + std::to_string(UIToggle::current->value())); }));
    ta->SetValue(true);
    tb->SetValue(true);
    EXPECT_FALSE(ta->value());
    EXPECT_TRUE(tb->value());
    EXPECT_EQ(UIToggle::GetActiveToggle(3), tb);
    tb->OnClick();  // clicking the one that is on changes nothing
    EXPECT_TRUE(tb->value());
    // When b is switched on, the group first switches a off and reports that, and only then does b
    // report itself.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a0", "b1"}));
    // Silent covers the whole group: b is switched off as well, but neither toggle calls its
    // handlers, so the log stays at three entries.
    ta->Set(true, false);  // silent set
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(tb->value());
}

TEST_F(UiTest, ButtonHandlersSetAddUniqueRemoveHasClear) {
    auto go = GameObject::Create("btn");
    auto* w = go->AddComponent<UISprite>();
    w->collider = true;
    auto* b = go->AddComponent<UIButton>();
    int x = 0, y = 0;
    // Only its address matters. Callables cannot be compared, so a delegate is identified by its
    // owner pointer together with its name.
    int owner = 0;
    EventDelegate dx([&] { ++x; }, &owner, "x");
    EventDelegate dy([&] { ++y; }, &owner, "y");
    EventDelegate::Add(b->onClick, dx);
    EventDelegate::Add(b->onClick, EventDelegate([&] { ++x; }, &owner, "x"));  // same handler
    EventDelegate::Add(b->onClick, dy);
    // The second "x" matches the first by owner and name and is not added, which is why one tap
    // below raises x only once.
    EXPECT_EQ(b->onClick.size(), 2u);
    EXPECT_TRUE(EventDelegate::Has(b->onClick, dy));
    UIPointer::Tap({0, 0});
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_TRUE(EventDelegate::Remove(b->onClick, dx));
    EXPECT_FALSE(EventDelegate::Remove(b->onClick, dx));
    // Set replaces the whole list, so dy is gone afterwards and only dx reacts to taps.
    EventDelegate::Set(b->onClick, dx);
    EXPECT_FALSE(EventDelegate::Has(b->onClick, dy));
    // Disabling recolours the sprite at once and makes the button ignore taps, so x stays at 1
    // although dx is still in the list.
    b->SetIsEnabled(false);
    EXPECT_EQ(w->color, b->disabledColor);
    UIPointer::Tap({0, 0});
    EXPECT_EQ(x, 1);
    b->SetIsEnabled(true);
    EXPECT_EQ(w->color, b->defaultColor);
    UIPointer::Tap({0, 0});
    EXPECT_EQ(x, 2);
    b->onClick.clear();
    EXPECT_FALSE(EventDelegate::IsValid(b->onClick));
}

TEST_F(UiTest, PointerHitsTheTopmostWidgetAndTheMaskSwallows) {
    auto low = GameObject::Create("low");
    auto* lw = low->AddComponent<UISprite>();
    lw->depth = 1;
    auto high = GameObject::Create("high");
    auto* hw = high->AddComponent<UISprite>();
    hw->depth = 5;
    std::vector<std::string> events;
    auto* ll = UIEventListener::Get(low.get());
    auto* hl = UIEventListener::Get(high.get());
    ll->onClick = [&](GameObject* g) { events.push_back("click " + g->name); };
    // Both objects share one click handler. It logs the name of the object passed in, so the log
    // shows which of the two was hit.
    hl->onClick = ll->onClick;
    hl->onPress = [&](GameObject*, bool d) { events.push_back(d ? "press" : "unpress"); };
    hl->onRelease = [&](GameObject*) { events.push_back("release"); };
    hl->onDrag = [&](GameObject*, Vec2 d) { events.push_back("drag " + std::to_string(int(d.x))); };
    hl->onDragEnd = [&](GameObject*) { events.push_back("dragend"); };
    UIPointer::Tap({10, 10});
    // Fixes the order for a tap: the press state goes on and off, then comes release, and the
    // click is last.
    EXPECT_EQ(events, (std::vector<std::string>{"press", "unpress", "release", "click high"}));
    events.clear();
    UIPointer::Press({0, 0});
    UIPointer::Move({20, 0});
    // The release point still counts as movement: from 20 to 30 gives a last drag of 10. A press
    // that turned into a drag ends with dragend and sends no click.
    UIPointer::Release({30, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"press", "drag 20", "drag 10", "unpress", "release", "dragend"}));
    // A panel's depth ranks before widget depths.
    auto panelGo = GameObject::Create("p");
    panelGo->AddComponent<UIPanel>()->depth = 10;
    // low keeps widget depth 1 against 5 for high, but it now sits in a panel of depth 10, and
    // that decides first.
    low->SetParent(panelGo.get());
    events.clear();
    UIPointer::Tap({0, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"click low"}));
    // The mask: a full-screen hit-testable widget without handlers on top.
    auto mask = GameObject::Create("MaskPanel");
    mask->AddComponent<UIPanel>()->depth = 1000;
    auto* mw = mask->AddComponent<UIWidget>();
    mw->width = 1920;
    mw->height = 1080;
    // The mask takes the hit because it is topmost, and having no handler does not pass the event
    // on to what lies below.
    mw->collider = true;
    events.clear();
    UIPointer::Tap({0, 0});
    EXPECT_TRUE(events.empty());
    // Hit testing skips inactive objects, so hiding the mask lets taps through again.
    mask->SetActive(false);
    UIPointer::Tap({0, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"click low"}));
}

TEST_F(UiTest, ClippedWidgetsAreNotHitOutsideTheClipRegion) {
    ScrollFixture f;
    auto* content = f.view->transform().Find("content")->gameObject();
    content->GetComponent<UIWidget>()->collider = true;
    // The clip covers y = -150 to 150 and the content y = -850 to 150, so this point lies inside
    // both.
    EXPECT_NE(UIPointer::HitTest({0, 100}), nullptr);
    EXPECT_EQ(UIPointer::HitTest({0, -400}), nullptr);  // inside the widget, outside the clip
}

TEST_F(UiTest, DraggingAChildScrollsItsScrollView) {
    ScrollFixture f;
    auto* content = f.view->transform().Find("content")->gameObject();
    content->GetComponent<UIWidget>()->collider = true;
    // Forwards drags on the content to the scroll view above it. A drag of 100 is within the valid
    // range of 0 to 700, so the view follows one to one.
    content->AddComponent<UIDragScrollView>();
    UIPointer::Press({0, 0});
    UIPointer::Move({0, 100});
    EXPECT_FLOAT_EQ(f.view->transform().localPosition.y, 100);
    EXPECT_TRUE(f.sv->isDragging());
    UIPointer::Release({0, 100});
    EXPECT_FALSE(f.sv->isDragging());
}

TEST_F(UiTest, TweenerResetPlayForwardAndFinish) {
    auto go = GameObject::Create("tw");
    auto* s = go->AddComponent<UISprite>();
    auto* t = go->AddComponent<TweenAlpha>();
    t->from = 0;
    t->to = 1;
    t->duration = 1;
    // Keeps the tween from running before PlayForward. ResetToBeginning still writes the start
    // value while the tween is disabled.
    t->SetEnabled(false);
    int finished = 0;
    EventDelegate::Add(t->onFinished, EventDelegate([&] { ++finished; }));
    t->ResetToBeginning();
    EXPECT_FLOAT_EQ(s->alpha(), 0);
    t->PlayForward();
    Engine::Get().SetTimeScale(0);  // toolkit tweeners run on unscaled time
    Engine::Get().Tick(0.5);
    EXPECT_NEAR(s->alpha(), 0.5f, 1e-5);
    // 0.5 + 0.6 s passes the duration of 1 s. The value must stop at exactly 1, and onFinished
    // must fire once, not on each later tick.
    Engine::Get().Pump(0.6, 0.1);
    EXPECT_FLOAT_EQ(s->alpha(), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(t->enabled());
}

TEST_F(UiTest, TweenerKindsDriveTheirProperty) {
    auto go = GameObject::Create("tw");
    auto* s = go->AddComponent<UISprite>();
    auto* pos = go->AddComponent<TweenPosition>();
    pos->to = {10, 20, 0};
    auto* sc = go->AddComponent<TweenScale>();
    sc->from = {0, 0, 0};
    sc->to = {2, 2, 2};
    auto* rot = go->AddComponent<TweenRotation>();
    rot->to = {0, 0, 90};
    auto* col = go->AddComponent<TweenColor>();
    col->from = Color::black();
    col->to = Color::white();
    auto* fill = go->AddComponent<TweenFill>();
    fill->from = 0;
    fill->to = 1;
    // Applies the halfway value directly, without the engine clock. Tweens with no from set here
    // start from zero, as in (0, 0, 0) to (10, 20, 0) giving (5, 10, 0).
    for (UITweener* t : std::vector<UITweener*>{pos, sc, rot, col, fill}) t->Sample(0.5f, false);
    EXPECT_EQ(go->transform().localPosition, (Vec3{5, 10, 0}));
    EXPECT_EQ(go->transform().localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(go->transform().localEulerAngles, (Vec3{0, 0, 45}));
    EXPECT_FLOAT_EQ(s->color.r, 0.5f);
    EXPECT_FLOAT_EQ(s->fillAmount(), 0.5f);
}

TEST_F(UiTest, RandomDurationFactorIsSeededAndApplied) {
    auto go = GameObject::Create("tw");
    auto* t = go->AddComponent<TweenScale>();
    t->duration = 2;
    UITweener::SeedRandom(42);
    t->ApplyRandomDuration();
    float d1 = t->duration;
    // isRandom marks the factor as applied. Without that guard, repeated calls would multiply the
    // duration again and again.
    t->ApplyRandomDuration();  // applied once only
    EXPECT_EQ(t->duration, d1);
    EXPECT_TRUE(t->isRandom);
    // The factor lies between 0.85 and 1.15, so a duration of 2 ends up between 1.7 and 2.3.
    EXPECT_GE(d1, 2 * 0.85f);
    EXPECT_LE(d1, 2 * 1.15f);
    auto go2 = GameObject::Create("tw2");
    auto* t2 = go2->AddComponent<TweenScale>();
    t2->duration = 2;
    // The generator is shared by all tweeners, so it is seeded again to give t2 the same factor as
    // t.
    UITweener::SeedRandom(42);
    t2->ApplyRandomDuration();
    EXPECT_EQ(t2->duration, d1);
}

}  // namespace
}  // namespace zimbrel

namespace zimbrel {
namespace {

// A text field: a tap selects it, typing goes into the selected one only,
// the limit counts characters (not bytes), Backspace removes a whole
// character, a password shows as stars, and a tap elsewhere or hiding the
// field ends the typing.
TEST_F(UiTest, TextFieldsTakeTypingOnlyWhileSelected) {
    // Builds a 200 x 40 field centred at height y, with a child label for the text. At 100 and 0
    // the fields do not overlap, so a tap at either centre hits just one.
    auto make = [](const char* name, float y) {
        auto go = GameObject::Create(name);
        auto* w = go->AddComponent<UISprite>();
        w->width = 200;
        w->height = 40;
        w->collider = true;
        go->transform().localPosition = {0, y, 0};
        auto label = GameObject::Create(std::string(name) + "Text", go.get());
        label->AddComponent<UILabel>();
        return go;
    };
    auto account = make("account", 100);
    auto password = make("password", 0);
    auto* a = account->AddComponent<UIInput>();
    auto* p = password->AddComponent<UIInput>();
    p->isPassword = true;
    p->characterLimit = 4;
    a->defaultText = "Name";
    // The default text reaches the label during an update, so one tick has to pass before it can
    // be read.
    Engine::Get().Tick(0.02);
    auto shown = [](GameObject& g) { return g.GetComponentInChildren<UILabel>()->text(); };
    EXPECT_EQ(shown(*account), "Name");
    int changes = 0;
    EventDelegate::Add(a->onChange, EventDelegate([&] { ++changes; }));

    EXPECT_FALSE(UIInput::Type("x")) << "nothing is selected";
    UIPointer::Tap({0, 100});
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(UIInput::Type("Zoë\n\t"));  // control characters are dropped
    EXPECT_EQ(a->value(), "Zoë");
    // The caret is only drawn in the label; it never becomes part of the value.
    EXPECT_EQ(shown(*account), "Zoë|");
    EXPECT_TRUE(UIInput::Backspace());
    EXPECT_EQ(a->value(), "Zo") << "the two bytes of ë go together";
    // A whole typed string counts as one change, not one per character; the second change is the
    // Backspace.
    EXPECT_EQ(changes, 2);

    UIPointer::Tap({0, 0});
    EXPECT_TRUE(p->isSelected());
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(shown(*account), "Zo");
    // Six characters of three UTF-8 bytes each. A limit counted in bytes would keep only one whole
    // character instead of four.
    UIInput::Type("密码密码密码");
    EXPECT_EQ(p->value(), "密码密码") << "four characters kept";
    EXPECT_EQ(shown(*password), "****|");

    UIPointer::Tap({0, -300});  // nothing there
    EXPECT_EQ(UIInput::Selected(), nullptr);
    UIPointer::Tap({0, 0});
    // Deactivating the selected field clears the selection, but the text it already holds stays.
    password->SetActive(false);
    EXPECT_EQ(UIInput::Selected(), nullptr) << "a hidden field takes no typing";
    EXPECT_FALSE(UIInput::Type("x"));
    EXPECT_EQ(p->value(), "密码密码");
}

}  // namespace
}  // namespace zimbrel

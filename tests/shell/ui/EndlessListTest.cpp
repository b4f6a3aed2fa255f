/*
 * Tests the endless list, which shows many items through a small pool of child objects. Build
 * makes a scroll view with a list and its pool; SetItemNum lays the children out, and scrolling
 * sends a child that gets too far from the view's centre to the other end of the pool, where it is
 * filled with another item. The fill callback keeps the latest item index of each child in shown,
 * which the tests compare with the children's positions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Layout.h"
#include "shell/ui/UIEndlessList.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// A clipped scroll view of 300 x 600 with a list inside it.
class EndlessListTest : public test::EngineTest {
protected:
    // The list's object stays inactive until Column, ItemSize and ItemHeight are set, so its
    // start-up works with these values. That is also why a column of 0 is already reported during
    // Build. The list must be active before children are added.
    void Build(UIScrollView::Movement movement, int column, int children) {
        view = GameObject::Create("View");
        auto* p = view->AddComponent<UIPanel>();
        p->clipping = UIClipping::SoftClip;
        p->SetClipRegion(0, 0, 300, 600);
        view->AddComponent<UIScrollView>()->movement = movement;
        auto go = GameObject::Create("List", view.get());
        go->SetActive(false);
        list = go->AddComponent<UIEndlessList>();
        list->Column = column;
        list->ItemSize = 300;
        list->ItemHeight = 200;
        go->SetActive(true);
        list->onUpdateItem = [this](int i, Transform* t, int org) {
            shown[t->gameObject()] = i;
            ++fills;
        };
        for (int i = 0; i < children; ++i) {
            auto c = GameObject::Create("item");
            c->AddComponent<UIWidget>()->width = 280;
            items.push_back(c.get());
            list->AddChild(&c->transform());
        }
    }
    Vec3 Pos(int i) const { return items[size_t(i)]->transform().localPosition; }
    // Counts the whole tree below the list, not just the pooled children, so an object added at
    // any depth changes the result.
    int ObjectsBelowList() const {
        int n = 0;
        std::function<void(const GameObject&)> walk = [&](const GameObject& g) {
            for (auto& c : g.children()) {
                ++n;
                walk(*c);
            }
        };
        walk(*list->gameObject());
        return n;
    }
    std::shared_ptr<GameObject> view;
    UIEndlessList* list = nullptr;
    std::vector<GameObject*> items;
    std::map<GameObject*, int> shown;
    int fills = 0;
};

TEST_F(EndlessListTest, VerticalLayoutInTwoColumns) {
    Build(UIScrollView::Movement::Vertical, 2, 10);
    list->SetItemNum(100);
    EXPECT_FALSE(list->mHorizontal);
    // Child i stands in column i % 2 on line i / 2: child 5 is at x 300, y -400.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Pos(i).x, float(300 * (i % 2))) << i;
        EXPECT_EQ(Pos(i).y, float(-200 * (i / 2))) << i;
        EXPECT_EQ(shown[items[size_t(i)]], i);
    }
    // The markers span all 50 lines for the scroll view's bounds.
    EXPECT_EQ(list->helperWidget->transform().localPosition.y, -(200.0f * 49 + 100));
    // The end marker lies half an item beyond the last one: 300 for the second column plus half of
    // 300 across, and 49 * 200 + 100 = 9900 down. The start marker lies half a line above the
    // first.
    EXPECT_EQ(list->helperWidget->transform().localPosition.x, 150 + 300);
    EXPECT_EQ(list->helperWidgetAtStart->transform().localPosition.y, 100);
}

TEST_F(EndlessListTest, ScrollingMovesChildrenThatCrossHalfThePoolsExtent) {
    Build(UIScrollView::Movement::Vertical, 2, 10);
    list->SetItemNum(100);
    auto* scroll = view->GetComponent<UIScrollView>();
    // Content up by 600: items 0 and 1 are now 600 above the view's centre,
    // past half the extent (1000 / 2), and move down to show items 10 and 11.
    scroll->MoveRelative({0, 600, 0});
    // A child moves by the pool's whole extent, 5 lines of 200, so y goes from 0 to -1000 and the
    // index from 0 to 10. Child 2 is 400 above the centre, within the limit of 500, and stays.
    EXPECT_EQ(Pos(0).y, -1000);
    EXPECT_EQ(Pos(1).y, -1000);
    EXPECT_EQ(shown[items[0]], 10);
    EXPECT_EQ(shown[items[1]], 11);
    EXPECT_EQ(Pos(2).y, -200);
    EXPECT_EQ(shown[items[2]], 2);
    // And back again.
    scroll->MoveRelative({0, -600, 0});
    EXPECT_EQ(Pos(0).y, 0);
    EXPECT_EQ(shown[items[0]], 0);
}

TEST_F(EndlessListTest, ALongScrollMakesNoObjectAndStaysInsideTheData) {
    Build(UIScrollView::Movement::Vertical, 2, 10);
    list->SetItemNum(100);
    // Counted after SetItemNum, so the objects the list makes for itself are already included.
    int before = ObjectsBelowList();
    auto* scroll = view->GetComponent<UIScrollView>();
    // 200 steps of 97 make 19400, well past the 50 lines of 200; the way back, 260 steps of 91, is
    // 23660 and runs past the start. Both ends of the data are overshot, and the indexes must
    // still stay within 0 to 99.
    for (int i = 0; i < 200; ++i) scroll->MoveRelative({0, 97, 0});
    for (int i = 0; i < 260; ++i) scroll->MoveRelative({0, -91, 0});
    EXPECT_EQ(ObjectsBelowList(), before);
    for (auto& [g, i] : shown) {
        EXPECT_GE(i, 0);
        EXPECT_LT(i, 100);
    }
}

TEST_F(EndlessListTest, CenterOnTargetsTheItemsLine) {
    Build(UIScrollView::Movement::Vertical, 2, 10);
    list->SetItemNum(100);
    view->transform().localPosition.x = 7;
    list->CenterOn(37, false);
    // Build adds no SpringPanel, so CenterOn has to provide it. The second call below sets a new
    // target on the same component.
    auto* spring = view->GetComponent<SpringPanel>();
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->target.x, 7) << "the fixed axis keeps the panel's coordinate";
    // The target is index * height / columns, not rounded to a whole line: 37 * 200 / 2 = 3700. An
    // index past the end, such as 500, is held at the last item, 99.
    EXPECT_EQ(spring->target.y, 3700);
    EXPECT_EQ(spring->target.z, 1);
    list->CenterOn(500, false);
    EXPECT_EQ(spring->target.y, 99 * 200 / 2);
}

TEST_F(EndlessListTest, HorizontalListWrapsAlongX) {
    Build(UIScrollView::Movement::Horizontal, 1, 4);
    list->SetItemNum(20);
    EXPECT_TRUE(list->mHorizontal);
    EXPECT_EQ(Pos(3).x, 900);
    // Content left by 700: item 0 is 700 left of the centre (extent 1200).
    view->GetComponent<UIScrollView>()->MoveRelative({-700, 0, 0});
    // Four children of 300 make an extent of 1200 with a limit of 600. Item 0 is 700 out, so it
    // moves to 0 + 1200 and shows item 0 + 4.
    EXPECT_EQ(Pos(0).x, 1200);
    EXPECT_EQ(shown[items[0]], 4);
}

TEST_F(EndlessListTest, FewerItemsThanChildren) {
    Build(UIScrollView::Movement::Vertical, 2, 10);
    list->SetItemNum(3);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(items[size_t(i)]->activeSelf(), i < 3) << i;
    EXPECT_EQ(Pos(2).y, -200);
    // Child 5 has no item and is not laid out, so it keeps its 0; with an item it would be at
    // -400.
    EXPECT_EQ(Pos(5).y, 0);
    // 900 is beyond the limit of 500 that makes a full pool wrap.
    view->GetComponent<UIScrollView>()->MoveRelative({0, 900, 0});
    EXPECT_EQ(Pos(0).y, 0) << "no wrapping while every item has a child";
    // Growing from below the child count lays out again.
    list->SetItemNum(7);
    EXPECT_TRUE(items[6]->activeSelf());
    EXPECT_EQ(Pos(6).y, -600);
}

TEST_F(EndlessListTest, BadSetUpsAreLoggedAndInert) {
    LogCapture logs;
    // This list has no scroll view above it. The calls that follow have no result to check; they
    // must simply return without failing.
    auto lone = GameObject::Create("Lone");
    auto* l = lone->AddComponent<UIEndlessList>();
    EXPECT_TRUE(logs.Contains("UI Endless Grid need a scroll view"));
    l->SetItemNum(5);
    l->ResetPosition();
    l->CenterOn(3, true);
    l->WrapContent();

    // With a column of 0 no item can be given a line, so the list must leave its children at 0
    // even when it is told to scroll far or centre on an item.
    Build(UIScrollView::Movement::Vertical, 0, 4);
    EXPECT_TRUE(logs.Contains("Column should greater than 0"));
    list->SetItemNum(50);
    view->GetComponent<UIScrollView>()->MoveRelative({0, 5000, 0});
    list->CenterOn(10, true);
    for (auto* g : items) EXPECT_EQ(g->transform().localPosition.y, 0);
}

TEST_F(EndlessListTest, ReleaseDestroysAndClearKeeps) {
    Build(UIScrollView::Movement::Vertical, 1, 3);
    EXPECT_EQ(list->mChildrenCount(), 3);
    EXPECT_EQ(list->GetChild(3), nullptr);
    // Removing a child closes the gap in the pool, so the third child moves up to index 1.
    list->RemoveChild(&items[1]->transform());
    EXPECT_EQ(list->GetChild(1), &items[2]->transform());
    // ClearChild only empties the pool: the objects stay alive, so one of them can be added again.
    // ReleaseChild empties it too, but destroys the children it holds at that time.
    list->ClearChild();
    EXPECT_EQ(list->mChildrenCount(), 0);
    EXPECT_FALSE(items[0]->destroyed());
    list->AddChild(&items[0]->transform());
    list->ReleaseChild();
    EXPECT_TRUE(items[0]->destroyed());
    EXPECT_EQ(list->mChildrenCount(), 0);
}

}  // namespace
}  // namespace zimbrel

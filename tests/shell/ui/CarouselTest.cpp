/*
 * Tests the carousel's layout, its reuse of slots during a drag, and the snap to the centre on
 * release. SetUp builds a root with a node manager, whose UI mask is up while the strip snaps, and
 * records the fill and centre callbacks. A test adds slots, sets the item count and rebuilds, then
 * sends drags through the touch listener of the first slot and pumps the engine so the snap can
 * play out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/ComCoverFlow.h"
#include "shell/ui/UINodeManager.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class CarouselTest : public test::EngineTest {
protected:
    // GETINSTANCE and root->uinodemanager are raw pointers to objects the fixture owns, so both
    // objects have to live as long as the test runs.
    void SetUp() override {
        EngineTest::SetUp();
        rootObj = GameObject::Create("root");
        UINodeManager::CreateUIRoots(rootObj.get());
        root = rootObj->AddComponent<Zimbrel>();
        Zimbrel::GETINSTANCE = root;
        nodes = std::make_unique<UINodeManager>(rootObj.get());
        root->uinodemanager = nodes.get();
        holder = GameObject::Create("Carousel");
        flow = holder->AddComponent<ComCoverFlow>();
        flow->onUpdateItem = [this](int n, Transform* t, int org) {
            fills.push_back({n, org, t ? t->gameObject()->name : ""});
        };
        flow->onUpdateCenter = [this](Transform* t) { centred.push_back(t); };
    }
    // The static pointer is cleared before the fixture's members, and the root with them, are
    // destroyed.
    void TearDown() override {
        Zimbrel::GETINSTANCE = nullptr;
        EngineTest::TearDown();
    }
    // The shared pointer s ends with each turn of the loop. The slot lives on because AddChild
    // puts it under the carousel's object; slots holds raw pointers only.
    void AddSlots(int n) {
        for (int i = 0; i < n; ++i) {
            auto s = GameObject::Create("slot");
            slots.push_back(s.get());
            flow->AddChild(&s->transform());
        }
    }
    std::vector<float> Xs() const {
        std::vector<float> out;
        for (auto* s : slots) out.push_back(s->transform().localPosition.x);
        return out;
    }
    // A drag as the slot's touch listener delivers it, then the release.
    void Drag(float dx) {
        // The fixture never adds this listener: the carousel puts it on its slots, so a drag needs
        // AddSlots first. One slot's listener is enough, since the drag moves the whole strip.
        auto* l = slots[0]->GetComponent<UIEventListener>();
        l->onDrag(slots[0], {dx, 0});
    }
    void Release() {
        auto* l = slots[0]->GetComponent<UIEventListener>();
        l->onDragEnd(slots[0]);
    }
    struct Fill {
        int index, org;
        std::string nameBefore;
    };
    std::shared_ptr<GameObject> rootObj, holder;
    Zimbrel* root = nullptr;
    std::unique_ptr<UINodeManager> nodes;
    ComCoverFlow* flow = nullptr;
    std::vector<GameObject*> slots;
    std::vector<Fill> fills;
    std::vector<Transform*> centred;
};

TEST_F(CarouselTest, RebuildLaysFiveSlotsAroundTheCentre) {
    AddSlots(5);
    flow->SetMaxCount(8);
    flow->RebuildList();
    // With five slots the centre is 5 / 2 = 2, and slot i lies at (i - 2) * 640. The total width
    // is 5 * 640 = 3200.
    EXPECT_EQ(Xs(), (std::vector<float>{-1280, -640, 0, 640, 1280}));
    EXPECT_EQ(flow->centerIndex, 2);
    EXPECT_EQ(flow->totalwidth, 3200);
    EXPECT_EQ(slots[3]->name, "3");
    ASSERT_EQ(centred.size(), 1u);
    EXPECT_EQ(centred[0], &slots[2]->transform());
    EXPECT_EQ(slots[2]->transform().localScale.x, 1.0f);
    // The scale falls from 1 at the centre to 0.75 at one spacing away and stays there; this slot
    // is two spacings out.
    EXPECT_EQ(slots[0]->transform().localScale.x, 0.75f);
    EXPECT_TRUE(slots[0]->transform().parent() == &holder->transform());
}

TEST_F(CarouselTest, DragLeftRecyclesTheLeftSlotAndSnapsTheNewCentre) {
    AddSlots(5);
    flow->SetMaxCount(8);
    flow->RebuildList();
    Engine::Get().Pump(0.5);
    Drag(-10);
    // Slot 0 goes from -1280 to -1290, past the left end, and comes back one strip width further
    // right: -1290 + 3200 = 1910. Its index rises by the number of slots, 0 + 5 = 5, which is
    // within the 8 items.
    EXPECT_EQ(Xs(), (std::vector<float>{1910, -650, -10, 630, 1270}));
    EXPECT_EQ(flow->indexMap[0], 5);
    EXPECT_EQ(slots[0]->name, "5");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].index, 5);
    EXPECT_EQ(fills[0].org, 0);
    // The centre has passed to slot 3 after a move of only 10, although slot 2 is still the nearer
    // one.
    EXPECT_EQ(flow->centerIndex, 3);
    // The slot next to the centre grows with its nearness (k = 1 - 630/640).
    EXPECT_NEAR(slots[3]->transform().localScale.x, 0.75f + 0.25f * (10.0f / 640.0f), 1e-5);

    Release();
    EXPECT_EQ(centred.back(), &slots[3]->transform());
    EXPECT_TRUE(nodes->UIMaskState()) << "touches are blocked while the strip snaps";
    Engine::Get().Pump(0.1);
    EXPECT_TRUE(nodes->UIMaskState());
    // The two waits bracket the snap: the mask is still up after 0.1 seconds and gone by 0.22,
    // once the node manager has had its update, which the test calls by hand.
    Engine::Get().Pump(0.12);
    nodes->OnUpdate();
    EXPECT_FALSE(nodes->UIMaskState());
    EXPECT_NEAR(slots[3]->transform().localPosition.x, 0, 1e-3);
    // The whole strip moves by the same -630 that brings slot 3 to 0, so slot 0 goes from 1910 to
    // 1280.
    EXPECT_NEAR(slots[0]->transform().localPosition.x, 1280, 1e-3);
    EXPECT_EQ(slots[3]->transform().localScale.x, 1.0f);
}

TEST_F(CarouselTest, DragRightMovesNothingInWrapAround) {
    AddSlots(5);
    flow->SetMaxCount(8);
    flow->RebuildList();
    Engine::Get().Pump(0.5);
    Drag(25);
    EXPECT_EQ(Xs(), (std::vector<float>{-1280, -640, 0, 640, 1280}));
    EXPECT_TRUE(fills.empty());
}

TEST_F(CarouselTest, WrapOfAReenteringIndex) {
    AddSlots(5);
    struct Case {
        int maxCount, index, wrapped;
    };
    // 7 re-entering with 5 slots and 8 items: 12 - 8 = 4; with fewer items
    // than slots the index still lands inside the data.
    for (Case c : {Case{8, 12, 4}, Case{8, 3, 3}, Case{8, -1, 4}, Case{2, 5, 1}, Case{2, 7, 1}, Case{3, 9, 0}}) {
        // An index within the data stays as it is, such as 3 of 8. -1 comes back as 4, which is -1
        // plus the five slots. With 2 items, 5 and 7 both give 1, and with 3 items 9 gives 0.
        flow->SetMaxCount(c.maxCount);
        EXPECT_EQ(flow->ClampIndex(c.index), c.wrapped) << c.maxCount << " " << c.index;
    }
}

TEST_F(CarouselTest, FewerItemsThanSlotsNeverFillOutOfRange) {
    AddSlots(5);
    flow->SetMaxCount(2);
    flow->RebuildList();
    // 40 drags of 160 add up to 6400, two full strip widths, so slots re-enter many times with
    // only two items to show.
    for (int i = 0; i < 40; ++i) Drag(-160);
    ASSERT_FALSE(fills.empty());
    for (auto& f : fills) {
        EXPECT_GE(f.index, 0);
        EXPECT_LT(f.index, 2);
    }
    EXPECT_GE(flow->centerIndex, 0);
    EXPECT_LT(flow->centerIndex, 2);
}

TEST_F(CarouselTest, NoDataItemsFillNothing) {
    AddSlots(3);
    flow->RebuildList();
    // SetMaxCount is never called here, so there are no items. The drags cover 3000, far enough
    // for slots to re-enter, yet no fill may be requested.
    for (int i = 0; i < 10; ++i) Drag(-300);
    EXPECT_TRUE(fills.empty());
}

TEST_F(CarouselTest, PlainModeMovesBothWaysAndSnapsBackToTheSameCentre) {
    AddSlots(5);
    flow->SetMaxCount(8);
    flow->RebuildList();
    // The new mode shows in the layout after the second RebuildList: the strip now starts at 0,
    // which puts the middle slot, and so the centre, at 1280.
    flow->SetRecycle(false);
    flow->RebuildList();
    EXPECT_EQ(Xs(), (std::vector<float>{0, 640, 1280, 1920, 2560}));
    EXPECT_EQ(flow->centerPos.x, 1280);
    Engine::Get().Pump(0.5);
    Drag(-700);
    // The net shift is -400, which leaves slot 3 at 1520, nearer to 1280 than slot 2 at 880. The
    // centre still stays 2, and the release pulls slot 2 back.
    Drag(300);
    EXPECT_TRUE(fills.empty());
    EXPECT_EQ(flow->centerIndex, 2);
    Release();
    Engine::Get().Pump(0.5);
    EXPECT_NEAR(slots[2]->transform().localPosition.x, 1280, 1e-3);
}

TEST_F(CarouselTest, ClearDestroysSlotsAndRebuildOfNoneDoesNothing) {
    AddSlots(3);
    flow->RebuildList();
    flow->ClearChild();
    EXPECT_EQ(flow->displayCount, 0);
    EXPECT_TRUE(slots[0]->destroyed());
    // Emptying the record leaves only what the second rebuild reports, which must be nothing when
    // there are no slots.
    centred.clear();
    flow->RebuildList();
    EXPECT_TRUE(centred.empty());
    EXPECT_EQ(flow->GetChild(0), nullptr);
}

TEST_F(CarouselTest, CreationResetsTheTemplatesValues) {
    auto go = GameObject::Create("c2");
    // While the object is inactive the values can be set as a template would set them; activation
    // then overwrites them. Code that wants another spacing has to set it after the object is
    // active.
    go->SetActive(false);
    auto* c = go->AddComponent<ComCoverFlow>();
    c->itemSpacing = 10;
    c->recycle = false;
    go->SetActive(true);
    EXPECT_EQ(c->itemSpacing, 640);
    EXPECT_TRUE(c->recycle);
    EXPECT_EQ(c->springStrength, 8);
}

}  // namespace
}  // namespace zimbrel

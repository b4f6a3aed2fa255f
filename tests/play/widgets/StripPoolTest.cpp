#include <gtest/gtest.h>

#include <set>

#include "play/widgets/StripPool.h"
#include "shell/core/Tool.h"
#include "tests/play/widgets/WidgetFixture.h"

namespace zimbrel::test {
namespace {

// A pool whose strips are copies of the fixture's strip beside it.
class Pool : public StripPool {
public:
    const ComUkMeasure* tpl = nullptr;
    GameObject* panel = nullptr;
    int made = 0;
    ComUkMeasure* CreateNewStroke() override {
        ComUkMeasure* s = CopyStroke(tpl, panel, "test screen");
        made += s != nullptr;
        return s;
    }
};

class StripPoolTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        pool.tpl = strip;
        pool.panel = strip->gameObject()->parent();
    }
    static bool Shown(const ComUkMeasure* s) { return s && s->gameObject()->activeSelf(); }
    Pool pool;
};

TEST_F(StripPoolTest, AReleasedStripIsReusedAndAStripReleasedTwiceIsHandedOutOnce) {
    ComUkMeasure* a = pool.GetStroke();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, strip);
    EXPECT_TRUE(Shown(a));
    pool.ReleaseStroke(a);
    pool.ReleaseStroke(a);
    EXPECT_FALSE(Shown(a));
    EXPECT_EQ(pool.unusedStroke.size(), 1u);
    EXPECT_TRUE(pool.usingStroke.empty());
    // Two measures at once get two strips: the pooled one and a new copy.
    ComUkMeasure* first = pool.GetStroke();
    ComUkMeasure* second = pool.GetStroke();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
    EXPECT_EQ(pool.made, 2);
    EXPECT_EQ(pool.usingStroke.size(), 2u);
}

TEST_F(StripPoolTest, AStripDestroyedFromOutsideIsReplaced) {
    ComUkMeasure* a = pool.PlaceStroke(3, {100, 5, 0});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pool.PlaceStroke(3, {0, 0, 0}), nullptr);  // the measure has its strip
    GameObject::Destroy(a->gameObject());
    Engine::Get().Tick(0.02);
    ComUkMeasure* b = pool.PlaceStroke(3, {200, 5, 0});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pool.made, 2);  // a new copy (the old one's memory may be reused)
    EXPECT_FLOAT_EQ(b->transform().localPosition.x, 200);
    // A pooled strip destroyed from outside is never handed out.
    pool.ReleaseMeasure(3);
    GameObject::Destroy(b->gameObject());
    Engine::Get().Tick(0.02);
    ComUkMeasure* c = pool.GetStroke();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(pool.made, 3);
}

TEST_F(StripPoolTest, MeasurePairsAreLaidFromTheRedLineAndTheOldStripGoesBack) {
    std::vector<Ref<measureData>> chart;
    for (int32_t m : {1, 2, 3, 5}) chart.push_back(Measure(m, {Strum(0, 1, "C")}));
    std::vector<int32_t> filled;
    auto fill = [&](ComUkMeasure&, const Ref<measureData>& m) { filled.push_back(m->index); };
    pool.PlaceMeasurePair(1, chart, -680, -160, 2400, fill);
    pool.PlaceMeasurePair(2, chart, -680, -160, 2400, fill);  // 2 is laid already: only 3
    EXPECT_EQ(filled, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_TRUE(pool.measureIndex2ComMap.count(3));
    EXPECT_FLOAT_EQ(pool.measureIndex2ComMap[3]->transform().localPosition.x, -680 + 3 * 2400);
    EXPECT_FLOAT_EQ(pool.measureIndex2ComMap[3]->transform().localPosition.y, -160);
    ComUkMeasure* one = pool.measureIndex2ComMap[1].get();
    pool.PlaceMeasurePair(3, chart, -680, -160, 2400, fill);  // 4 is not in the chart; 1 goes back
    EXPECT_EQ(filled.size(), 3u);
    EXPECT_FALSE(pool.measureIndex2ComMap.count(1));
    EXPECT_FALSE(Shown(one));
    std::set<int32_t> laid;
    for (auto& [m, s] : pool.measureIndex2ComMap) laid.insert(m);
    EXPECT_EQ(laid, (std::set<int32_t>{2, 3}));

    pool.ReleaseAllStrokes();
    EXPECT_TRUE(pool.usingStroke.empty());
    EXPECT_TRUE(pool.measureIndex2ComMap.empty());
    EXPECT_EQ(pool.unusedStroke.size(), 3u);
    for (auto& s : pool.unusedStroke) EXPECT_FALSE(Shown(s.get()));
}

TEST_F(StripPoolTest, WithoutATemplateNoStripIsMade) {
    pool.tpl = nullptr;
    EXPECT_EQ(pool.GetStroke(), nullptr);
    EXPECT_EQ(pool.PlaceStroke(1, {0, 0, 0}), nullptr);
    EXPECT_TRUE(pool.usingStroke.empty());
    EXPECT_TRUE(pool.measureIndex2ComMap.empty());
}

}  // namespace
}  // namespace zimbrel::test

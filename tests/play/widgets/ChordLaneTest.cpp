#include <gtest/gtest.h>

#include <cmath>

#include "play/music/GameUtil.h"
#include "tests/play/widgets/WidgetFixture.h"

namespace zimbrel::test {
namespace {

class ChordLaneTest : public WidgetTest {
protected:
    int Balls() const {
        int n = 0;
        for (auto& ch : lane->gameObject()->children())
            if (ch->name == "Ball" && ch->activeSelf() && !ch->destroyed()) ++n;
        return n;
    }
    bool Pooled(RefDicObj* b) const {
        for (auto& w : lane->unsedAirball)
            if (w.get() == b) return true;
        return false;
    }
    static Vec3 Pos(RefDicObj* b) { return b->transform().localPosition; }
};

TEST_F(ChordLaneTest, AChordIsAnnouncedOnceWhileItRepeats) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int announcements;
    };
    const Case cases[] = {
        {"C, C, G, C", {"C", "C", "G", "C"}, 3},
        {"case is ignored", {"Am", "am", "AM"}, 1},
        {"empty names change nothing", {"", "D", "", "D"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lane->Clear();
        int announced = 0;
        for (const auto& n : c.names) {
            RefDicObj* before = lane->activeChord.get();
            lane->ChangeChord(n, 2, false);
            if (lane->activeChord.get() != before) ++announced;
        }
        EXPECT_EQ(announced, c.announcements);
    }
    lane->Clear();
    lane->ChangeChord("Am", 2, false);
    EXPECT_EQ(lane->currentChordName, "am");
}

TEST_F(ChordLaneTest, LibraryAndCourseLooksOfTheNewBall) {
    lane->ChangeChord("Am", 2, true);
    RefDicObj* b = lane->activeChord.get();
    ASSERT_NE(b, nullptr);
    auto* tex = b->GetUINode<UISprite>("AirBallTex");
    auto* label = b->GetUINode<UILabel>("lbChordName");
    auto* picture = b->GetUINode<UISprite>("gameChordName");
    EXPECT_EQ(tex->spriteName, "chordAir");
    EXPECT_EQ(tex->color, GameUtil::GetChordColorUK("am"));
    EXPECT_TRUE(label->gameObject()->activeSelf());
    EXPECT_EQ(label->text(), "Am");
    EXPECT_EQ(label->color, GameUtil::GetChordTextColorUK("am"));
    EXPECT_FALSE(picture->gameObject()->activeSelf());

    lane->ChangeChord("G7", 2, false);
    b = lane->activeChord.get();
    tex = b->GetUINode<UISprite>("AirBallTex");
    label = b->GetUINode<UILabel>("lbChordName");
    picture = b->GetUINode<UISprite>("gameChordName");
    EXPECT_EQ(tex->spriteName, "air_g");
    EXPECT_EQ(tex->color, Color::white());
    EXPECT_FALSE(label->gameObject()->activeSelf());
    EXPECT_TRUE(picture->gameObject()->activeSelf());
    EXPECT_EQ(picture->spriteName, "name_g7");
}

// time 2 s: the new ball arrives after 0.75 x 2; the old one waits 0.3 x 2,
// squashes for two 0.08 s halves and flies for 0.35 s.
TEST_F(ChordLaneTest, FlightAndArrivalFollowTheTimeLeft) {
    lane->ChangeChord("C", 2, false);
    RefDicObj* old = lane->activeChord.get();
    Pump(1.5);
    EXPECT_NEAR(Pos(old).x, 460, 1e-3);
    lane->ChangeChord("G", 2, false);
    RefDicObj* now = lane->activeChord.get();
    ASSERT_NE(now, old);
    Pump(0.58);
    EXPECT_FLOAT_EQ(old->transform().localScale.x, 1);
    EXPECT_NEAR(Pos(now).x, 460 * 0.58 / 1.5, 0.5);
    Pump(0.06);  // 0.64: squashing
    EXPECT_LT(old->transform().localScale.x, 0.99f);
    Pump(0.10);  // 0.74: not flying yet
    EXPECT_NEAR(Pos(old).x, 460, 1e-3);
    Pump(0.06);  // 0.80: squash over, flying
    EXPECT_NEAR(old->transform().localScale.x, 1, 1e-4);
    EXPECT_GT(Pos(old).x, 461);
    Pump(0.28);  // 1.08: almost there
    EXPECT_FALSE(Pooled(old));
    EXPECT_GT(Pos(old).x, 700);
    Pump(0.04);  // 1.12: back in the pool at the lane's origin
    EXPECT_TRUE(Pooled(old));
    EXPECT_EQ(Pos(old).x, 0);
    Pump(0.36);  // 1.48
    EXPECT_LT(Pos(now).x, 459);
    Pump(0.02);  // 1.50
    EXPECT_NEAR(Pos(now).x, 460, 1e-3);
    Pump(0.5);  // the move ends there
    EXPECT_NEAR(Pos(now).x, 460, 1e-3);
}

TEST_F(ChordLaneTest, ClearPoolsTheBallWhichIsReusedAndKeepsBobbing) {
    lane->ChangeChord("C", 2, false);
    RefDicObj* ball = lane->activeChord.get();
    Pump(0.5);
    lane->Clear();
    EXPECT_FALSE(lane->activeChord);
    EXPECT_EQ(lane->currentChordName, "");
    EXPECT_TRUE(Pooled(ball));
    EXPECT_EQ(Pos(ball), Vec3{});

    // The bob goes on in the pool: local y swings between 0 and 16.
    float lo = 100, hi = -100;
    for (int i = 0; i < 30; ++i) {
        Pump(0.02);
        lo = std::min(lo, Pos(ball).y);
        hi = std::max(hi, Pos(ball).y);
    }
    EXPECT_LT(lo, 2);
    EXPECT_GT(hi, 14);
    EXPECT_EQ(Pos(ball).x, 0);  // its move was stopped with the pooling

    // The same chord is announced again, on the same ball.
    lane->ChangeChord("C", 2, false);
    EXPECT_EQ(lane->activeChord.get(), ball);
    EXPECT_TRUE(lane->unsedAirball.empty());
    EXPECT_EQ(Balls(), 1);
    Pump(0.3);
    EXPECT_GT(Pos(ball).y, 0.5f);  // still bobbing after reuse
    EXPECT_NEAR(Pos(ball).x, 460 * 0.3 / 1.5, 0.5);
}

TEST_F(ChordLaneTest, ClearDuringAFlightLeavesOneMoveOnTheReusedBall) {
    lane->ChangeChord("C", 2, false);
    Pump(0.2);
    lane->ChangeChord("G", 2, false);  // C flies off, G glides in for 1.5 s
    RefDicObj* g = lane->activeChord.get();
    Pump(0.5);
    lane->Clear();  // G pooled while C is still in flight
    lane->ChangeChord("D", 0.4f, false);
    EXPECT_EQ(lane->activeChord.get(), g);
    EXPECT_EQ(Balls(), 2);
    // The new move arrives after 0.3 s; an earlier move left on the ball
    // would keep pulling it back until its own end at 1.5 s.
    for (int i = 0; i < 25; ++i) {
        Pump(0.02);
        if (i >= 15) {
            EXPECT_NEAR(Pos(g).x, 460, 1e-3) << i;
        }
    }
    // C lands in the pool behind nothing; a third chord takes it.
    Pump(1.0);
    lane->ChangeChord("E", 2, false);
    EXPECT_EQ(Balls(), 2);
    EXPECT_NE(lane->activeChord.get(), g);
}

TEST_F(ChordLaneTest, AChordAlreadyDueArrivesAtOnce) {
    for (float late : {-0.5f, std::nanf("")}) {
        lane->Clear();
        lane->ChangeChord(std::isnan(late) ? "E" : "D", late, false);
        RefDicObj* b = lane->activeChord.get();
        ASSERT_NE(b, nullptr);
        Pump(0.02);
        EXPECT_FLOAT_EQ(Pos(b).x, 460);
    }
}

TEST_F(ChordLaneTest, SetBmpTimeKeepsTheBob) {
    lane->SetBmpTime(1.0f);
    EXPECT_FLOAT_EQ(lane->bmptime, 0.15f);
    lane->ChangeChord("C", 2, false);
    RefDicObj* ball = lane->activeChord.get();
    Pump(0.16);  // one half period of 0.15 s and a frame: top reached, coming back
    float y = Pos(ball).y;
    EXPECT_GT(y, 14);
    EXPECT_LT(y, 16);
}

}  // namespace
}  // namespace zimbrel::test

namespace zimbrel::test {
namespace {

TEST_F(EngineTest, LaneWithoutABallTemplateLogsAndAnnouncesNothing) {
    auto go = GameObject::Create("lane");
    auto* bare = go->AddComponent<ComUkChordContanor>();
    LogCapture log;
    bare->ChangeChord("C", 2, false);
    EXPECT_TRUE(log.Contains("no ball template"));
    EXPECT_FALSE(bare->activeChord);
    EXPECT_EQ(bare->currentChordName, "");
    bare->Clear();
    Engine::Get().Pump(0.1);
}

}  // namespace
}  // namespace zimbrel::test

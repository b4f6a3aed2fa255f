/*
 * Builds tweens, advances the engine by fixed steps and compares positions, colours and callback
 * counts with values worked out by hand. A factory in Tweens returns a handle, options are chained
 * onto it, and nothing moves until Tick or Pump passes time to the shared TweenManager. Tick takes
 * one step, while Pump covers a total time in steps of the given size. Most numbers rely on linear
 * easing, where the value is start plus distance times elapsed share. Where TotalCount is checked
 * for zero, it shows that ended tweens have left the manager.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class TweenTest : public test::EngineTest {
protected:
    Engine& e() { return Engine::Get(); }
};

// The wanted values follow from the curve formulas. InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375,
// OutCirc at 0.4 is sqrt(1 - 0.6^2) = 0.8, and OutBounce at 0.2 is 7.5625 * 0.04 = 0.3025.
// InBounce mirrors OutBounce, so at 0.8 it is 1 - 0.3025.
TEST(EaseTest, SamplePoints) {
    struct Case {
        Ease ease;
        float t, want;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InSine, 0.5f, 1 - std::cos(0.7853982f)},
        {Ease::OutSine, 0.5f, std::sin(0.7853982f)}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InCirc, 0.6f, 0.2f},         {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::OutBounce, 0.2f, 0.3025f},   {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.8f, 1 - 0.3025f}, {Ease::OutBounce, 1.0f, 1.0f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.want, 1e-4) << int(c.ease) << " at " << c.t;
    for (Ease x : {Ease::Linear, Ease::InQuad, Ease::OutCubic, Ease::InOutCirc, Ease::InBounce}) {
        EXPECT_NEAR(Evaluate(x, 0), 0, 1e-6);
        EXPECT_NEAR(Evaluate(x, 1), 1, 1e-6);
    }
}

// The amplitude is the number of legs, which alternate between rising and falling. With 3, the
// value climbs to 1 at one third, falls to 0 at two thirds and climbs again, so t = 0.5 is halfway
// down at 0.5. An odd count ends at 1 and an even one at 0. InFlash squares the progress within
// the leg: halfway up the first gives 0.25.
TEST(EaseTest, FlashRunsBetweenZeroAndOneAmplitudeTimes) {
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f / 6, 3), 0.5f, 1e-5);
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f / 3, 3), 1.0f, 1e-5);
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, 3), 0.5f, 1e-5);
    EXPECT_NEAR(Evaluate(Ease::Flash, 1, 3), 1, 1e-6);
    EXPECT_NEAR(Evaluate(Ease::Flash, 1, 2), 0, 1e-6);
    EXPECT_NEAR(Evaluate(Ease::InFlash, 1.0f / 6, 3), 0.25f, 1e-5);
}

TEST_F(TweenTest, LocalMoveWithEaseAndCompletion) {
    auto go = GameObject::Create("a");
    int done = 0, updates = 0;
    Tweens::LocalMove(go.get(), {100, 0, 0}, 1)->SetEase(Ease::Linear).OnComplete([&] { ++done; }).OnUpdate([&] {
        ++updates;
    });
    e().Tick(0.25);
    EXPECT_NEAR(go->transform().localPosition.x, 25, 1e-3);
    // The first Tick used 0.25 s, so three of these four steps finish the tween. The fourth finds
    // nothing to run, which is why updates stops at 4 and done at 1.
    e().Pump(1.0, 0.25);
    EXPECT_FLOAT_EQ(go->transform().localPosition.x, 100);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(TweenManager::Get().TotalCount(), 0);
}

TEST_F(TweenTest, CurveEaseAndRelativeMove) {
    auto go = GameObject::Create("a");
    go->transform().localPosition = {10, 0, 0};
    // SetRelative makes 5 a distance from the start and not a destination. The curve gives 0.5 at
    // t = 0.25, so x is 10 + 5 * 0.5 = 12.5.
    Tweens::LocalMoveX(go.get(), 5, 1)->SetEase(AnimationCurve::Linear(0, 0, 1, 2)).SetRelative();
    e().Tick(0.25);
    EXPECT_NEAR(go->transform().localPosition.x, 12.5f, 1e-3);  // curve doubles the way at t = 0.25
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    int stepsA = 0, doneB = 0;
    Tweens::LocalMoveX(a.get(), 10, 1)->SetEase(Ease::Linear).SetLoops(2, LoopType::Restart).OnStepComplete([&] {
        ++stepsA;
    });
    Tweens::LocalMoveX(b.get(), 10, 1)->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++doneB; });
    // Both tweens are now 0.25 s into their second loop. Restart begins again from 0 and stands at
    // 2.5, while Yoyo runs back from 10 and stands at 7.5.
    e().Pump(1.25, 0.25);
    EXPECT_NEAR(a->transform().localPosition.x, 2.5f, 1e-3);
    EXPECT_NEAR(b->transform().localPosition.x, 7.5f, 1e-3);
    EXPECT_EQ(stepsA, 1);
    // This passes the end at 2 s. Two Yoyo loops finish where they began, so b rests at 0 while a
    // rests at 10.
    e().Pump(1.0, 0.25);
    EXPECT_FLOAT_EQ(a->transform().localPosition.x, 10);
    EXPECT_FLOAT_EQ(b->transform().localPosition.x, 0);
    EXPECT_EQ(stepsA, 2);
    EXPECT_EQ(doneB, 1);
}

TEST_F(TweenTest, InfiniteLoopsNeverComplete) {
    auto a = GameObject::Create("a");
    bool done = false;
    auto t = Tweens::ScaleX(a.get(), 2, 0.5f);
    t->SetLoops(-1, LoopType::Yoyo).OnComplete([&] { done = true; });
    // Ten seconds hold 20 loops of 0.5 s. Repeated steps of 0.1 can add up to slightly less than
    // 10, so 19 finished loops are enough.
    e().Pump(10.0, 0.1);
    EXPECT_FALSE(done);
    EXPECT_TRUE(t->IsActive());
    EXPECT_GE(t->CompletedLoops(), 19);
}

TEST_F(TweenTest, DelayHoldsTheStartValueUntilItRuns) {
    auto a = GameObject::Create("a");
    Tweens::LocalMoveY(a.get(), 10, 1)->SetDelay(0.5f).SetEase(Ease::Linear);
    e().Tick(0.25);
    a->transform().localPosition.y = 4;  // the start value is read when the tween starts
    // 0.75 s have passed, 0.25 s of them after the delay, so y has covered a quarter of the way
    // from 4 to 10 and is 5.5.
    e().Tick(0.5);
    EXPECT_NEAR(a->transform().localPosition.y, 4 + 6 * 0.25f, 1e-3);
}

TEST_F(TweenTest, SequenceAppendInsertIntervalAndCallbacks) {
    auto a = GameObject::Create("a");
    std::vector<std::string> log;
    auto s = Tweens::NewSequence();
    // On the sequence's clock, the move runs from 0 to 1 s, the interval reaches 1.5 s, and the
    // appended callback sits there. Insert times count from the sequence start, so the scale runs
    // from 0.5 to 1.5 s and does not lengthen the total.
    s->Append(Tweens::LocalMoveX(a.get(), 10, 1)->SetEase(Ease::Linear).OnComplete([&] { log.push_back("move"); }).shared_from_this())
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.push_back("cb1.5"); })
        .Insert(0.5f, Tweens::ScaleX(a.get(), 3, 1)->SetEase(Ease::Linear).shared_from_this())
        .InsertCallback(0.25f, [&] { log.push_back("cb0.25"); });
    s->OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(s->Duration(), 1.5f);
    EXPECT_EQ(TweenManager::Get().TotalCount(), 1);  // nested tweens run inside the sequence
    // At 0.75 s the scale tween is a quarter through its way from 1 to 3, which gives 1.5.
    e().Tick(0.75);
    EXPECT_NEAR(a->transform().localPosition.x, 7.5f, 1e-3);
    EXPECT_NEAR(a->transform().localScale.x, 1.5f, 1e-3);
    EXPECT_EQ(log, (std::vector<std::string>{"cb0.25"}));
    e().Tick(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"cb0.25", "move"}));
    // The clock goes from 1.25 to 1.75 s, past the end. The callback at 1.5 s must still fire, and
    // before the sequence reports its completion.
    e().Tick(0.5);
    EXPECT_FLOAT_EQ(a->transform().localScale.x, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"cb0.25", "move", "cb1.5", "done"}));
}

TEST_F(TweenTest, SequenceLoopsReplayCallbacks) {
    int calls = 0;
    auto s = Tweens::NewSequence();
    s->AppendInterval(1).InsertCallback(0.5f, [&] { ++calls; });
    s->SetLoops(3);
    // Three loops of 1 s end at 3 s. The extra half second would expose a fourth replay.
    e().Pump(3.5, 0.25);
    EXPECT_EQ(calls, 3);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    bool killedA = false;
    Tweens::LocalMoveX(a.get(), 10, 1)->OnKill([&] { killedA = true; });
    Tweens::ScaleX(a.get(), 2, 1);
    auto tb = Tweens::LocalMoveX(b.get(), 10, 1);
    // Kill returns how many tweens it ended, here the move and the scale on a.
    EXPECT_EQ(Tweens::Kill(a.get()), 2);
    EXPECT_TRUE(killedA);
    e().Tick(0.5);
    EXPECT_FLOAT_EQ(a->transform().localPosition.x, 0);
    EXPECT_GT(b->transform().localPosition.x, 0);
    // Kill with completion jumps to the end first.
    bool done = false;
    // Attached while the tween is already under way, so a completing kill must use callbacks as
    // they stand at that moment.
    tb->OnComplete([&] { done = true; });
    Tweens::Kill(b.get(), true);
    EXPECT_FLOAT_EQ(b->transform().localPosition.x, 10);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenWithoutCallbacks) {
    auto a = GameObject::Create("a");
    int calls = 0;
    auto t = Tweens::LocalMoveX(a.get(), 10, 1);
    t->OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    auto s = Tweens::NewSequence();
    s->Append(Tweens::ScaleX(a.get(), 2, 1));
    s->SetTarget(a.get()).OnComplete([&] { ++calls; });
    e().Tick(0.1);
    // The tick before this may already have run OnUpdate, so only calls made after the destruction
    // count against the test.
    int before = calls;
    GameObject::Destroy(a.get());
    e().Pump(2.0, 0.1);
    EXPECT_EQ(calls, before);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(s->IsActive());
    EXPECT_EQ(TweenManager::Get().TotalCount(), 0);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeScaleIsZero) {
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    // SetUpdate(true) makes this tween follow unscaled time. The one on b keeps the default and
    // shows that a time scale of 0 really stops ordinary tweens.
    Tweens::LocalMoveX(a.get(), 10, 1)->SetEase(Ease::Linear).SetUpdate(true);
    Tweens::LocalMoveX(b.get(), 10, 1)->SetEase(Ease::Linear);
    e().SetTimeScale(0);
    e().Tick(0.5);
    EXPECT_NEAR(a->transform().localPosition.x, 5, 1e-3);
    EXPECT_FLOAT_EQ(b->transform().localPosition.x, 0);
}

TEST_F(TweenTest, LateTweensRunAfterLateUpdate) {
    struct Reader : Component {
        float* seen;
        GameObject* go;
        void LateUpdate() override { *seen = go->transform().localPosition.x; }
    };
    auto a = GameObject::Create("a");
    // Starts at -1 so that a LateUpdate that never ran can't be mistaken for one that read 0.
    float seen = -1;
    auto* r = a->AddComponent<Reader>();
    r->seen = &seen;
    r->go = a.get();
    Tweens::LocalMoveX(a.get(), 10, 1)->SetEase(Ease::Linear).SetUpdate(UpdateType::Late);
    e().Tick(0.5);
    EXPECT_FLOAT_EQ(seen, 0);  // LateUpdate saw the value before the late tween ran
    EXPECT_NEAR(a->transform().localPosition.x, 5, 1e-3);
}

TEST_F(TweenTest, ShakeIsSeededStaysWithinStrengthAndEndsAtTheStart) {
    // Each run resets the engine and seeds the generator before creating the shake, so nothing
    // from an earlier run affects the path. Twelve steps of 0.1 s go past the 1 s duration, so the
    // last position must be exactly the start.
    auto run = [&](uint32_t seed) {
        Engine::Reset();
        auto a = GameObject::Create("a");
        a->transform().localPosition = {5, 5, 0};
        TweenManager::SeedRandom(seed);
        Tweens::ShakePosition(a.get(), 1, {10, 10, 0}, 10, 90, true);
        std::vector<float> xs;
        for (int i = 0; i < 12; ++i) {
            Engine::Get().Tick(0.1);
            Vec3 p = a->transform().localPosition;
            EXPECT_LE(std::abs(p.x - 5), 10.001f);
            EXPECT_LE(std::abs(p.y - 5), 10.001f);
            xs.push_back(p.x);
        }
        EXPECT_EQ(a->transform().localPosition, (Vec3{5, 5, 0}));
        return xs;
    };
    auto first = run(7), again = run(7), other = run(8);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(TweenTest, GetterSetterFloatAndWidgetTweens) {
    float v = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 4, 1)->SetEase(Ease::Linear);
    auto go = GameObject::Create("w");
    auto* sp = go->AddComponent<UISprite>();
    auto go2 = GameObject::Create("w2");
    auto* faded = go2->AddComponent<UISprite>();
    // Fade has a sprite of its own because ColorTo also aims at an alpha, and the two would
    // compete for the same field.
    Tweens::Fade(faded, 0, 1)->SetEase(Ease::Linear);
    Tweens::Fill(sp, 0.5f, 1)->SetEase(Ease::Linear);
    Tweens::ColorTo(sp, Color{0, 0, 0, 1}, 1)->SetEase(Ease::Linear);
    e().Tick(0.5);
    EXPECT_NEAR(v, 2, 1e-4);
    EXPECT_NEAR(faded->color.a, 0.5f, 1e-4);
    EXPECT_NEAR(sp->color.r, 0.5f, 1e-4);
    EXPECT_NEAR(sp->fillAmount(), 0.75f, 1e-4);
}

TEST_F(TweenTest, KillFromItsOwnCallbackIsSafe) {
    auto a = GameObject::Create("a");
    TweenPtr t = Tweens::LocalMoveX(a.get(), 10, 1);
    // The kill arrives while the manager is in the middle of updating this tween. It must turn
    // inactive at once, but its removal from the manager is checked only after another tick.
    t->OnUpdate([&] { Tweens::Kill(a.get()); });
    e().Tick(0.1);
    EXPECT_FALSE(t->IsActive());
    e().Tick(0.1);
    EXPECT_EQ(TweenManager::Get().TotalCount(), 0);
}

}  // namespace
}  // namespace zimbrel

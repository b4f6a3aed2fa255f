/*
 * Evaluates animation curves directly, then steps an Animator by hand and reads back what its
 * clips wrote to a transform and a material. Animation time advances through explicit Step calls,
 * so each expected value follows from the seconds added so far. The animator half runs on the
 * engine fixture because it needs game objects and components.
 */
#include <gtest/gtest.h>

#include "platform/animation/AnimationCurve.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

TEST(AnimationCurveTest, HermiteSegmentsAndWrapModes) {
    AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    struct Case {
        WrapMode mode;
        float t, want;
    } cases[] = {
        {WrapMode::Clamp, 1, 2},     {WrapMode::Clamp, 3, 4},    {WrapMode::Clamp, -1, 0},
        {WrapMode::Loop, 2.5f, 1},   {WrapMode::Loop, -0.5f, 3}, {WrapMode::PingPong, 2.5f, 3},
        {WrapMode::PingPong, 4.5f, 1},
    };
    // The line rises by 2 per second over times 0 to 2. Loop wraps 2.5 to 0.5 (value 1) and -0.5
    // to 1.5 (value 3). PingPong folds 2.5 back to 1.5 (value 3), and 4.5 is running forward again
    // at 0.5 (value 1).
    for (auto& c : cases) {
        line.preWrapMode = line.postWrapMode = c.mode;
        EXPECT_NEAR(line.Evaluate(c.t), c.want, 1e-4) << int(c.mode) << " at " << c.t;
    }
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5);
    // 3t^2 - 2t^3 at 0.25 is 0.1875 - 0.03125.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-5);  // flat tangents: smoothstep
    AnimationCurve c;
    // A curve without keys evaluates to 0 instead of failing.
    EXPECT_EQ(c.Evaluate(1), 0);
    c.AddKey({1, 5});
    c.AddKey({0, 1});
    // Keys are kept in time order whatever the order of adding, and before the first key its value
    // holds.
    EXPECT_EQ(c.keys().front().time, 0);
    EXPECT_EQ(c.Evaluate(-3), 1);
}

class AnimatorTest : public test::EngineTest {};

TEST_F(AnimatorTest, PlaysClipsAndCrossFadesByName) {
    auto go = GameObject::Create("moon");
    auto* holder = go->AddComponent<MaterialHolder>();
    holder->sharedMaterial = std::make_shared<Material>();
    auto* anim = go->AddComponent<Animator>();
    auto up = std::make_shared<AnimationClip>();
    up->name = "up";
    up->bindings.push_back({"", "localPosition.y", AnimationCurve::Linear(0, 0, 1, 10)});
    up->bindings.push_back({"", "material.mainTextureOffset.x", AnimationCurve::Linear(0, 0, 1, 1)});
    auto down = std::make_shared<AnimationClip>();
    down->name = "down";
    down->bindings.push_back({"", "localPosition.y", AnimationCurve::Linear(0, -10, 1, -10)});
    anim->AddClip(up);
    anim->AddClip(down);
    ASSERT_TRUE(anim->Play("up"));
    anim->Step(0.5f);
    EXPECT_NEAR(go->transform().localPosition.y, 5, 1e-4);
    EXPECT_NEAR(holder->sharedMaterial->mainTextureOffset.x, 0.5f, 1e-4);
    ASSERT_TRUE(anim->CrossFade("down", 1));
    // The target is the current state from the start of the fade, not from its end.
    EXPECT_EQ(anim->currentState(), "down");
    anim->Step(0.5f);
    EXPECT_TRUE(anim->isInTransition());
    // Halfway through the fade: the mean of "up" at 1.0 (10) and "down" (-10).
    EXPECT_NEAR(go->transform().localPosition.y, 0, 1e-4);
    // The fade has now run 1.1 s of its 1 s, so "up" no longer contributes.
    anim->Step(0.6f);
    EXPECT_FALSE(anim->isInTransition());
    EXPECT_NEAR(go->transform().localPosition.y, -10, 1e-4);
    LogCapture logs;
    EXPECT_FALSE(anim->Play("none"));
    EXPECT_TRUE(logs.Contains("no state named none"));
}

}  // namespace
}  // namespace zimbrel

/*
 * Tests SceneJumpManager without Lua by calling its update and late steps directly. A jump takes
 * two Frame calls: the late step of the first starts the load, and the update step of the second
 * enters the scene. The scene builders write their index to built, so a test can see which scenes
 * were loaded, in what order and how often.
 */
#include "shell/root/SceneJumpManager.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class SceneJumpTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (int i = 0; i < 4; ++i)
            Engine::Get().RegisterScene(i, "scene" + std::to_string(i), [this, i] { built.push_back(i); });
        jumper.onEnterLoadingFromStart = [this] { ++loadingEntries; };
    }
    // One frame as the scripts drive it: update step, then late step.
    void Frame() {
        jumper.OnUpdate();
        jumper.OnLateUpdate();
        Engine::Get().Tick(0.02);
    }
    SceneJumpManager jumper;
    std::vector<int> built;
    int loadingEntries = 0;
};

TEST_F(SceneJumpTest, StartLoadsThenEntersLoadingOnce) {
    jumper.Start();
    EXPECT_EQ(jumper.TojumpScene, ESceneType::Loading);
    Frame();  // late step issues the load
    EXPECT_EQ(built, (std::vector<int>{1}));
    EXPECT_TRUE(jumper.SceneJumped);
    EXPECT_EQ(loadingEntries, 0);
    Frame();  // update step enters it
    EXPECT_EQ(jumper.CurrentScene, ESceneType::Loading);
    EXPECT_EQ(loadingEntries, 1);

    // Main, then the loading scene again: no second loading-scene entry.
    EXPECT_TRUE(jumper.JumpScene(ESceneType::Main));
    Frame();
    Frame();
    // The jump also accepts a plain number; 1 is the loading scene.
    EXPECT_TRUE(jumper.JumpScene(1));
    Frame();
    Frame();
    EXPECT_EQ(jumper.CurrentScene, ESceneType::Loading);
    EXPECT_EQ(loadingEntries, 1);
}

TEST_F(SceneJumpTest, SameSceneRefusedAndTwoJumpsLoadOnce) {
    LogCapture cap;
    // Sets both fields by hand to skip the startup jump and begin as if the loading scene were
    // already entered.
    jumper.CurrentScene = ESceneType::Loading;
    jumper.TojumpScene = ESceneType::Loading;
    EXPECT_FALSE(jumper.JumpScene(ESceneType::Loading));
    EXPECT_TRUE(cap.Contains("[error] can't jump to same Scene"));
    EXPECT_TRUE(jumper.JumpScene(ESceneType::Main));
    // Accepted although Main is already the target, because the current scene is still Loading.
    // The two requests merge into one load.
    EXPECT_TRUE(jumper.JumpScene(ESceneType::Main));
    Frame();
    Frame();
    EXPECT_EQ(built, (std::vector<int>{2}));
    EXPECT_EQ(jumper.CurrentScene, ESceneType::Main);
}

}  // namespace
}  // namespace zimbrel

namespace zimbrel {
namespace {

TEST_F(SceneJumpTest, ValuesOutsideTheFourScenesAreRefused) {
    LogCapture cap;
    jumper.CurrentScene = ESceneType::Main;
    jumper.TojumpScene = ESceneType::Main;
    // Valid indices run from 0 to 3, so 4 and -1 are the nearest values outside on either side.
    for (int bad : {7, -1, 4}) {
        EXPECT_FALSE(jumper.JumpScene(bad)) << bad;
        EXPECT_TRUE(cap.Contains("[error] no such Scene: " + std::to_string(bad))) << bad;
    }
    Frame();
    Frame();
    EXPECT_TRUE(built.empty());
    EXPECT_EQ(jumper.CurrentScene, ESceneType::Main);
    EXPECT_EQ(jumper.TojumpScene, ESceneType::Main);
}

}  // namespace
}  // namespace zimbrel

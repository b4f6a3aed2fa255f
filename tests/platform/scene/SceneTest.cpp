/*
 * Drives scene objects and coroutine tasks by advancing the engine by hand with Tick or Pump, then
 * reads counters and logs that the components and tasks wrote. The tests work on the engine
 * reached through Engine::Get(). Tasks hold references to locals of the test, so those locals are
 * declared before the task starts.
 */
#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Task.h"
#include "platform/core/Log.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using SceneTest = test::EngineTest;

// Update dereferences updates without a check, so it must be set before the first Tick that
// reaches the component; destroyCount may stay null. Both are plain pointers, so a clone counts
// into the same integers.
struct Counter : Cloneable<Counter> {
    int* updates = nullptr;
    int* destroyCount = nullptr;
    void Update() override { ++*updates; }
    void OnDestroy() override {
        if (destroyCount) ++*destroyCount;
    }
};

TEST_F(SceneTest, InactiveParentStopsUpdatesAndDestroyIsDeferred) {
    int updates = 0, destroyed = 0;
    auto root = GameObject::Create("root");
    auto child = GameObject::Create("child", root.get());
    auto* c = child->AddComponent<Counter>();
    c->updates = &updates;
    c->destroyCount = &destroyed;
    Weak<Counter> weak(c);

    Engine::Get().Tick(0.02);
    EXPECT_EQ(updates, 1);
    root->SetActive(false);
    Engine::Get().Tick(0.02);
    EXPECT_EQ(updates, 1);
    root->SetActive(true);

    // Only the root is named, while the counter sits on its child: destruction has to cover the
    // subtree, and OnDestroy waits for the next Tick.
    GameObject::Destroy(root.get());
    EXPECT_FALSE(weak);  // absent at once
    EXPECT_EQ(destroyed, 0);
    root.reset();
    child.reset();
    Engine::Get().Tick(0.02);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(Engine::Get().roots().empty());
}

TEST_F(SceneTest, WorldTransformFollowsParents) {
    auto parent = GameObject::Create("p");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localScale = {2, 2, 2};
    parent->transform().localEulerAngles = {0, 0, 90};
    auto child = GameObject::Create("c", parent.get());
    child->transform().localPosition = {1, 0, 0};
    // The local (1, 0, 0) is scaled to (2, 0, 0), turned 90 degrees to (0, 2, 0), then moved to
    // (10, 2, 0).
    Vec3 w = child->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    // SetPosition takes a world position and must undo the parent: (-10, 0, 0) turned back is (0,
    // 10, 0), halved to a local (0, 5, 0).
    child->transform().SetPosition({0, 0, 0});
    Vec3 back = child->transform().position();
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST_F(SceneTest, CloneCopiesTreeAndCloneableComponents) {
    int updates = 0;
    auto tpl = GameObject::Create("tpl");
    auto* c = tpl->AddComponent<Counter>();
    c->updates = &updates;
    GameObject::Create("leaf", tpl.get())->SetActive(false);
    auto copy = tpl->Clone(nullptr);
    EXPECT_EQ(copy->name, "tpl");
    ASSERT_EQ(copy->children().size(), 1u);
    EXPECT_FALSE(copy->children()[0]->activeSelf());
    ASSERT_NE(copy->GetComponent<Counter>(), nullptr);
    EXPECT_NE(copy->GetComponent<Counter>(), c);
    Engine::Get().Tick(0.02);
    // One tick gives 2 because the template and its copy each add one to the shared integer.
    EXPECT_EQ(updates, 2);
}

TEST_F(SceneTest, SceneLoadKeepsOnlyKeptObjects) {
    int built = 0;
    Engine::Get().RegisterScene(1, "one", [&] {
        ++built;
        GameObject::Create("scene-object");
    });
    auto kept = GameObject::Create("kept");
    kept->dontDestroyOnLoad = true;
    GameObject::Create("dropped");
    Engine::Get().LoadScene(1);
    EXPECT_EQ(built, 1);
    EXPECT_NE(Engine::Get().Find("kept"), nullptr);
    EXPECT_EQ(Engine::Get().Find("dropped"), nullptr);
    EXPECT_NE(Engine::Get().Find("scene-object"), nullptr);
}

Task Ticker(std::vector<std::string>& log) {
    log.push_back("start");
    co_await NextFrame();
    log.push_back("frame");
    co_await WaitForSeconds(0.1);
    log.push_back("waited");
}

Task Outer(std::vector<std::string>& log) {
    // Ticker runs to its end before this coroutine goes on, so "outer" always follows "waited".
    co_await Ticker(log);
    log.push_back("outer");
    co_await EndOfFrame();
    log.push_back("eof");
}

TEST_F(SceneTest, TasksWaitAndNest) {
    std::vector<std::string> log;
    auto owner = GameObject::Create("owner");
    Tasks::Start(Outer(log), owner.get());
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    Engine::Get().Tick(0.02);
    EXPECT_EQ(log.back(), "frame");
    Engine::Get().SetTimeScale(0);
    Engine::Get().Pump(1.0);
    EXPECT_EQ(log.back(), "frame");  // scaled wait held at time scale 0
    Engine::Get().SetTimeScale(1);
    // The 0.1 wait ends here, and the nested return and the end-of-frame wait complete within the
    // same pump.
    Engine::Get().Pump(0.1);
    EXPECT_EQ(log.back(), "eof");
    EXPECT_EQ(Tasks::Count(), 0u);
}

TEST_F(SceneTest, TaskStopsWithItsOwner) {
    std::vector<std::string> log;
    auto owner = GameObject::Create("owner");
    Tasks::Start(Ticker(log), owner.get());
    GameObject::Destroy(owner.get());
    Engine::Get().Pump(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    EXPECT_EQ(Tasks::Count(), 0u);
}

Task Throws() {
    // Waiting a frame first makes the throw happen inside Tick rather than inside Tasks::Start.
    co_await NextFrame();
    throw std::runtime_error("boom");
}

Task Waits(int& ended) {
    co_await NextFrame();
    ++ended;
}

// A task resumed by the frame starts many others (the runner's list grows
// and moves) and then goes on waiting and ending as before.
Task Spawner(int& ended, bool& finished) {
    co_await NextFrame();
    for (int i = 0; i < 200; ++i) Tasks::Start(Waits(ended));
    co_await NextFrame();
    finished = true;
}

TEST_F(SceneTest, TaskStartingTasksWhileItRunsGoesOn) {
    int ended = 0;
    bool finished = false;
    Tasks::Start(Spawner(ended, finished));
    // Spawner needs two frames of its own; the others leave room for the 200 tasks it starts
    // during the first.
    for (int i = 0; i < 4; ++i) Engine::Get().Tick(0.02);
    EXPECT_TRUE(finished);
    EXPECT_EQ(ended, 200);
    EXPECT_EQ(Tasks::Count(), 0u);
}

TEST_F(SceneTest, FailingTaskIsLoggedAndEnds) {
    LogCapture cap;
    Tasks::Start(Throws());
    Engine::Get().Tick(0.02);
    EXPECT_TRUE(cap.Contains("boom"));
    EXPECT_EQ(Tasks::Count(), 0u);
}

}  // namespace
}  // namespace zimbrel

/*
 * Copies template objects into a scene, destroys them, and checks the shared overlay texture,
 * frame rate presets, console switches and shuffling. The scene tests run on the engine fixture,
 * and destruction needs a tick to finish. The console switches and the frame rate are global, so a
 * test that changes the switches has to put them back.
 */
#include "shell/core/Tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "shell/core/Console.h"
#include "shell/core/Extensions.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using ToolTest = test::EngineTest;

// Its value shows whether a copied component carries the template's data or was merely created
// anew with 0.
struct Marker : Cloneable<Marker> {
    int value = 0;
};

TEST_F(ToolTest, InitPrefabTable) {
    struct Case {
        const char* name;
        bool templateActive;
        bool active;
        bool withParent;
    };
    // Active state is tested in all four pairings because the copy must follow the argument and
    // not the template. The last row leaves out the parent, which also decides the layer: 5 from
    // the parent, or the template's own 3.
    const std::vector<Case> cases = {
        {"active copy of active template", true, true, true},
        {"inactive copy of active template", true, false, true},
        {"active copy of inactive template", false, true, true},
        {"inactive template stays inactive", false, false, true},
        {"no parent: scene root", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tpl = GameObject::Create("Card");
        tpl->layer = 3;
        // Position, rotation and scale all differ from the defaults, so the checks below prove
        // that the copy's local transform is reset and not just left alone.
        tpl->transform().localPosition = {5, 6, 7};
        tpl->transform().localEulerAngles = {0, 0, 90};
        tpl->transform().localScale = {2, 2, 2};
        tpl->AddComponent<Marker>()->value = 42;
        GameObject::Create("child", tpl.get());
        tpl->SetActive(c.templateActive);
        auto parent = GameObject::Create("Grid");
        parent->layer = 5;
        parent->transform().localPosition = {100, 0, 0};

        GameObject* copy = Tool::InitPrefab(tpl.get(), c.withParent ? parent.get() : nullptr, c.active);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name, "Card");
        EXPECT_EQ(copy->parent(), c.withParent ? parent.get() : nullptr);
        EXPECT_EQ(copy->layer, c.withParent ? 5 : 3);
        EXPECT_EQ(copy->transform().localPosition, Vec3{});
        EXPECT_EQ(copy->transform().localEulerAngles, Vec3{});
        EXPECT_EQ(copy->transform().localScale, Vec3::one());
        EXPECT_EQ(copy->activeSelf(), c.active);
        EXPECT_EQ(copy->children().size(), 1u);
        ASSERT_NE(copy->GetComponent<Marker>(), nullptr);
        EXPECT_EQ(copy->GetComponent<Marker>()->value, 42);
        // Making a copy must not switch the template itself on or off, since it is used again for
        // later copies.
        EXPECT_EQ(tpl->activeSelf(), c.templateActive);
    }
}

TEST_F(ToolTest, InitPrefabTypedAndMissingTemplate) {
    auto tpl = GameObject::Create("T");
    tpl->AddComponent<Marker>()->value = 1;
    auto parent = GameObject::Create("P");
    // The typed form returns the component on the copy and accepts a transform as parent; the
    // calls below pass a GameObject instead.
    Marker* m = Tool::InitPrefab<Marker>(tpl.get(), &parent->transform(), true);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->parent(), parent.get());
    LogCapture cap;
    EXPECT_EQ(Tool::InitPrefab<Marker>(nullptr, parent.get(), true), nullptr);
    EXPECT_EQ(Tool::InitPrefab(nullptr, parent.get(), true), nullptr);
    EXPECT_TRUE(cap.Contains("[error]"));
}

TEST_F(ToolTest, DestroyPrefabAtEndOfFrameAndDestroyComponentDoesNothing) {
    auto go = GameObject::Create("gone");
    go->AddComponent<Marker>();
    Weak<GameObject> w(go.get());
    EXPECT_EQ(Tool::DestroyComponent<Marker>(go.get()), nullptr);
    EXPECT_NE(go->GetComponent<Marker>(), nullptr);
    EXPECT_TRUE(Tool::DestroyPrefab(go.get()));
    // The weak handle reads as empty right after the call, although go still holds the object and
    // no frame has passed. Code must therefore not rely on a weak handle until the frame ends.
    EXPECT_FALSE(w);
    go.reset();
    Engine::Get().Tick(0.02);
    EXPECT_EQ(Engine::Get().Find("gone"), nullptr);
}

TEST_F(ToolTest, OverlayTextureIsMadeOnceAndFpsPresets) {
    auto a = Tool::blacktexture4x4();
    auto b = Tool::blacktexture4x4();
    ASSERT_TRUE(a);
    // Both calls must return the same texture, so a change made to its pixels by one user would be
    // seen by all.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->width(), 4);
    EXPECT_EQ(a->height(), 4);
    EXPECT_GE(a->applyCount(), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Color c = a->GetPixel(x, y);
            EXPECT_EQ(c.r, 0);
            // One 8-bit step is allowed, because 0.5 has no exact byte value: 127/255 and 128/255
            // each miss it by about 0.002.
            EXPECT_NEAR(c.a, 0.5f, 1.0f / 255);
        }
    Tool::LowFps();
    EXPECT_EQ(Engine::Get().targetFrameRate(), 42);
    Tool::HighFps();
    EXPECT_EQ(Engine::Get().targetFrameRate(), 50);
}

TEST_F(ToolTest, ConsoleIsOffForTheRun) {
    LogCapture cap;
    Console* c = Console::instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Console::instance(), c);
    // These flags are static, so the expectations hold only if no earlier code in the process left
    // them changed.
    EXPECT_FALSE(Console::logOpen);
    EXPECT_FALSE(Console::errorOpen);
    EXPECT_TRUE(Console::writeOpen);
    Console::Log("hidden line", Console::boldBlue);
    Console::LogError("hidden error");
    Log::Info("engine line");  // the disk handler composes it and writes nowhere
    EXPECT_FALSE(cap.Contains("hidden"));
    EXPECT_EQ(Console::COLORMAP().size(), 6u);

    Console::SetLog(true, true, false);
    Console::Log("shown", Console::yellow);
    Console::LogError("shown error");
    // Puts back the state checked at the start of the test: log and error off, write on.
    Console::SetLog(false, false, true);
    EXPECT_TRUE(cap.Contains("<color=#ffa500ff><size=12>shown</size></color>"));
    EXPECT_TRUE(cap.Contains("shown error"));
}

TEST(ExtensionsTest, ShuffleReturnsAPermutationAndLeavesTheInput) {
    std::vector<int> in(50);
    std::iota(in.begin(), in.end(), 0);
    auto copy = in;
    // The result's order is not checked against the input, because a shuffle may return the same
    // order by chance.
    auto out = Extensions::shuffle(in);
    EXPECT_EQ(in, copy);
    EXPECT_TRUE(std::is_permutation(out.begin(), out.end(), in.begin()));
    EXPECT_TRUE(Extensions::shuffle(std::vector<int>{}).empty());
}

}  // namespace
}  // namespace zimbrel

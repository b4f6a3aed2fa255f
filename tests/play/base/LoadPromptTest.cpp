// A failed load shown in the prompt window of the root.
#include <chrono>
#include <thread>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "shell/prompt/PromptManager.h"
#include "shell/resources/ResourceManager.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "tests/play/base/PlayTestKit.h"
#include "tests/support/TestSupport.h"

namespace zimbrel::playtest {
namespace {

// Runs the failing load with a prompt manager and a module manager on the root, where
// LoadChainTest has neither. The prompt therefore appears in a window whose labels and button can
// be checked.
class LoadPromptTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PromptWorld>();
        // The world has to exist first, because the prompt manager is built on its module manager.
        prompts = std::make_unique<PromptManager>(world->modules.get());
        resources = std::make_unique<ResourceManager>();
        world->root->promptmanager = prompts.get();
        world->root->resourcemanager = resources.get();
        world->root->modulemanager = world->modules.get();
        Engine::Get().Pump(0.5);  // the prompt window's opening fade
        obj = GameObject::Create("mode");
        mode = obj->AddComponent<TestMode>();
    }
    void TearDown() override {
        // The mode goes first, while the managers it may use still exist. The root's pointers are
        // cleared before their owners are reset, and the world goes last because prompts was built
        // with its modules.
        obj.reset();
        world->root->promptmanager = nullptr;
        world->root->resourcemanager = nullptr;
        resources.reset();
        prompts.reset();
        world.reset();
        EngineTest::TearDown();
    }
    // Returns a readable marker for an unknown label, so the comparison fails instead of
    // dereferencing null. promptUI itself must be set, which the test asserts before calling this.
    std::string Text(const std::string& n) {
        UILabel* l = prompts->promptUI.get()->GetUILabel(n);
        return l ? l->text() : "<none>";
    }

    std::unique_ptr<test::PromptWorld> world;
    std::unique_ptr<PromptManager> prompts;
    std::unique_ptr<ResourceManager> resources;
    std::shared_ptr<GameObject> obj;
    TestMode* mode = nullptr;
};

TEST_F(LoadPromptTest, MissingChartShowsTheRootsPromptAndItsButtonGoesBack) {
    mode->gtp = "no_such_song";
    LogCapture log;
    mode->LoadModule(nullptr);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for the failure with a limit of 60 seconds; the assertion after the loop tells a
    // timeout from a failed load.
    while (!mode->loadFailed() && std::chrono::steady_clock::now() < end) {
        resources->OnUpdate();
        Engine::Get().Tick(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(mode->loadFailed());
    WindowPrompt* w = prompts->promptUI.get();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsShown("Prompt1"));
    EXPECT_EQ(Text("AttentionText"), "Error");
    EXPECT_EQ(Text("AttentionText1"), "The song could not be loaded.");
    EXPECT_EQ(mode->modelRuns, 0);
    UIButton* yes = w->GetUIButton("1AttentionBtnYes");
    ASSERT_NE(yes, nullptr);
    yes->OnClick();
    EXPECT_FALSE(w->IsShown("Propmpt"));
    // These two lines are what the mode logs when it has to do without a window or a module
    // manager. Their absence shows that both were found.
    EXPECT_FALSE(log.Contains("no prompt window"));
    EXPECT_FALSE(log.Contains("no module manager"));
}

}  // namespace
}  // namespace zimbrel::playtest

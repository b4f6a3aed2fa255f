#include "screens/loading/ModuleLoadingUk.h"

#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/resources/ResourceManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class LoadingTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rootObj = GameObject::Create("root");
        root = rootObj->AddComponent<Zimbrel>();
        root->modulemanager = &mm;
        root->resourcemanager = &rm;
        screenObj = GameObject::Create("UI_Loading");
        screen = screenObj->AddComponent<ModuleLoadingUk>();
    }
    void TearDown() override {
        Zimbrel::GETINSTANCE = nullptr;
        EngineTest::TearDown();
    }
    std::shared_ptr<ModuleDataUkLoading> Request() { return std::make_shared<ModuleDataUkLoading>(); }
    std::shared_ptr<GameObject> rootObj, screenObj;
    Zimbrel* root = nullptr;
    ModuleManager mm;
    ResourceManager rm;
    ModuleLoadingUk* screen = nullptr;
};

TEST_F(LoadingTest, EmptyListHandsOverHalfASecondLaterAndRunsTheAction) {
    int ran = 0;
    auto req = Request();
    req->CallBack = [&] { ++ran; };
    screen->LoadModule(req);
    Engine::Get().Tick(0.02);  // no transition needed for an empty list
    EXPECT_TRUE(screen->finishLoading);
    Engine::Get().Pump(0.46);
    EXPECT_EQ(ran, 0);
    Engine::Get().Pump(0.06);
    EXPECT_EQ(ran, 1);
    Engine::Get().Pump(1.0);
    EXPECT_EQ(ran, 1);  // once
}

TEST_F(LoadingTest, LoadsFromTheEndOfTheListOnePerFrameAfterTheTransition) {
    auto req = Request();
    for (const char* n : {"a", "b", "c"}) req->loadList.push_back(std::make_shared<ResHandle>(n, 2));
    screen->LoadModule(req);
    Engine::Get().Tick(0.02);
    EXPECT_EQ(screen->needLoad.size(), 3u);  // waits for the opening transition
    screen->DidfinishTransition();
    Engine::Get().Tick(0.02);
    ASSERT_EQ(screen->needLoad.size(), 2u);
    EXPECT_EQ(screen->needLoad.back()->Name, "b");
    Engine::Get().Tick(0.02);
    ASSERT_EQ(screen->needLoad.size(), 1u);
    EXPECT_EQ(screen->needLoad.back()->Name, "a");
}

TEST_F(LoadingTest, BackCancelsTheJumpAndTheAction) {
    int ran = 0;
    auto req = Request();
    req->CallBack = [&] { ++ran; };
    req->moduleToLoad = std::make_shared<ModuleDataUkMain>();
    screen->LoadModule(req);
    screen->OnClickBack();
    EXPECT_TRUE(screen->cancel);
    Engine::Get().Pump(1.0);
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace zimbrel

// The pause window on the package's template, opened by the test play
// screen's pause button as the chart mode opens it (no go-back action).
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "play/windows/ModuleGameEndUk.h"
#include "play/windows/ModuleGamePauseUk.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/ModuleRecords.h"
#include "tests/fakes/play/PlayWorld.h"
#include "tests/fakes/play/TestFallScreen.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class PauseWindowTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PlayWorld>();
        test::PlayWorld::SetCourses(3, 2);
        UserDataUk::GetUserData().currentSelectLevel = 1;
        screen = world->OpenTestScreen();
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        world.reset();
        EngineTest::TearDown();
    }
    ModuleGamePauseUk* Pause() {
        screen->OnClickPauseBtn();
        auto* w = dynamic_cast<ModuleGamePauseUk*>(world->modules().Instance(7));
        world->sounds.clear();
        world->Pump(0.5);  // the window's slide ends on unscaled time
        return w;
    }
    void Click(ModuleGamePauseUk* w, const char* name) { w->GetUIButton(name)->OnClick(); }
    float Y(ModuleGamePauseUk* w) { return w->gameObject()->transform().localPosition.y; }

    std::unique_ptr<test::PlayWorld> world;
    test::TestFallScreen* screen = nullptr;
};

TEST_F(PauseWindowTest, OpeningPausesThePlayScreenAndContinueSlidesAwayAndResumes) {
    ModuleGamePauseUk* w = Pause();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(screen->pauses, 1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(Y(w), 0.0f);
    Click(w, "BtnGo");
    EXPECT_EQ(world->sounds, std::vector<std::string>{"button2"});
    EXPECT_EQ(screen->resumes, 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(w->gameObject()->activeSelf());  // still sliding the way it came
    world->Pump(0.5);
    EXPECT_FALSE(w->gameObject()->activeSelf());
    EXPECT_LT(Y(w), -500.0f);
    EXPECT_EQ(world->modules().currentUIModule.get(), screen);
}

TEST_F(PauseWindowTest, ReturnWithoutAGoBackOpensTheLevelTypeSelectionOfTheCurrentLevel) {
    ModuleGamePauseUk* w = Pause();
    Click(w, "BtnReturn");
    EXPECT_EQ(world->sounds, std::vector<std::string>{"button2"});
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(w->gameObject()->activeSelf());  // closed at once
    ASSERT_EQ(world->scriptLoads.size(), 1u);
    EXPECT_EQ(world->scriptLoads[0]->moduleID(), 10);
    auto level = world->scriptLoads[0]->GetTypeData<Ref<ukCourseData>>("levelData");
    ASSERT_TRUE(level && *level);
    EXPECT_EQ((*level)->name, "level1");
    EXPECT_EQ(screen->resumes, 0);
    world->Pump(1.5);  // the fade
    EXPECT_EQ(world->modules().currentUIModule->moduleID(), 10);
}

TEST_F(PauseWindowTest, ReturnWithTheCurrentLevelOutsideTheCourseListOpensTheSelectionWithoutIt) {
    UserDataUk::GetUserData().currentSelectLevel = 9;
    ModuleGamePauseUk* w = Pause();
    LogCapture log;
    Click(w, "BtnReturn");
    EXPECT_TRUE(log.Contains("level 9 is not in the course list"));
    ASSERT_EQ(world->scriptLoads.size(), 1u);
    EXPECT_EQ(world->scriptLoads[0]->moduleID(), 10);
    EXPECT_FALSE(world->scriptLoads[0]->GetData("levelData").has_value());
}

TEST_F(PauseWindowTest, AGivenGoBackRunsInsteadOfTheDefault) {
    int goBacks = 0;
    auto r = std::make_shared<ModuleDataUkGamePause>();
    r->onGamePause = [&] { screen->OnPauseGame(); };
    r->onGoback = [&] { ++goBacks; };
    auto* w = dynamic_cast<ModuleGamePauseUk*>(world->modules().OpenWindow(r, EModuleTransitionType::eMoveVerticle));
    ASSERT_NE(w, nullptr);
    world->Pump(0.5);
    Click(w, "BtnReturn");
    EXPECT_EQ(goBacks, 1);
    EXPECT_TRUE(world->scriptLoads.empty());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PauseWindowTest, RestartLeavesTheClosingToThePlayScreen) {
    UserDataUk::currentCourceGtpName = "song_gtp";
    ModuleGamePauseUk* w = Pause();
    Click(w, "BtnRestart");
    EXPECT_EQ(world->sounds.front(), "button2");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(w->gameObject()->activeSelf());
    auto loading = std::dynamic_pointer_cast<ModuleDataUkLoading>(world->modules().CurrentActiveModule);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->moduleToLoad, screen->restartUIData);
    UserDataUk::currentCourceGtpName.clear();
}

TEST_F(PauseWindowTest, TuneOpensTheTunerAndTheScreenStaysPaused) {
    ModuleGamePauseUk* w = Pause();
    Click(w, "BtnTune");
    EXPECT_EQ(world->sounds, std::vector<std::string>{"button2"});
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ASSERT_EQ(world->scriptLoads.size(), 1u);
    EXPECT_EQ(world->scriptLoads[0]->moduleID(), 8);
    world->Pump(1.5);
    EXPECT_FALSE(w->gameObject()->activeSelf());
    EXPECT_EQ(screen->resumes, 0);
    EXPECT_TRUE(screen->isPause);
    EXPECT_EQ(world->modules().currentUIModule->moduleID(), 8);
}

// Both windows opened from the test screen over the package's templates:
// every node they look up is there.
TEST_F(PauseWindowTest, BothWindowsFindEveryNodeOfTheirTemplates) {
    LogCapture log;
    auto& user = UserDataUk::GetUserData();
    for (int lesson : {0, 1}) {
        for (bool fromLib : {false, true}) {
            for (int passes : {0, 10}) {
                user.currentSelectDiffuclut = lesson;
                screen->formLib = fromLib;
                screen->validResultsArray.assign(10, {});
                screen->passCount = passes;
                screen->OnGameEnd();
                world->Pump(0.5);
                ASSERT_NE(world->modules().Instance(6), nullptr);
                world->modules().CloseWindow(true, EModuleTransitionType::eDirectOpen);
            }
        }
    }
    ASSERT_NE(Pause(), nullptr);
    for (auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("no node"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("lacks the component"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("template"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("No Such Node"), std::string::npos) << line.text;
    }
}

}  // namespace
}  // namespace zimbrel

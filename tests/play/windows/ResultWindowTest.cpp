// The result window on the package's template, opened over the test play
// screen as a level end opens it.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "play/windows/ModuleGameEndUk.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/root/Zimbrel.h"
#include "tests/fakes/play/PlayWorld.h"
#include "tests/fakes/play/TestFallScreen.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class ResultWindowTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PlayWorld>();
        test::PlayWorld::SetCourses(11, 2);
        screen = world->OpenTestScreen();
        ASSERT_NE(screen, nullptr);
        UserDataUk::currentCourceName = "lesson_x";
    }
    void TearDown() override {
        UserDataUk::currentCourceName.clear();
        world.reset();
        EngineTest::TearDown();
    }
    void Select(int level, int lesson) {
        auto& u = UserDataUk::GetUserData();
        u.currentSelectLevel = level;
        u.currentSelectDiffuclut = lesson;
    }
    // Opens the window as the level end does and waits for its transition.
    ModuleGameEndUk* Open(int stars, int score = 90, bool fromLib = false, int key = 80) {
        auto r = std::make_shared<ModuleDataUkGameEnd>();
        r->StarCount = stars;
        r->scorePercent = score;
        r->scoreReq = 60;
        r->keyPercent = key;
        r->keyReq = 60;
        r->keyChord = "C";
        r->failText = stars > 1 ? "" : "missed";
        r->fromLib = fromLib;
        r->restartAction = [this] { ++restarts; };
        world->sounds.clear();
        world->server.calls.clear();
        world->devices.calls.clear();
        auto* w = dynamic_cast<ModuleGameEndUk*>(world->modules().OpenWindow(r, EModuleTransitionType::eMoveVerticle));
        world->Pump(0.5);
        return w;
    }
    bool Shown(ModuleGameEndUk* w, const std::string& name) {
        GameObject* g = Find(*w->gameObject(), name);
        if (!g) ADD_FAILURE() << "no node " << name;
        return g && g->activeInHierarchy();
    }
    static GameObject* Find(GameObject& parent, const std::string& name) {
        for (auto& c : parent.children()) {
            if (c->name == name) return c.get();
            if (GameObject* f = Find(*c, name)) return f;
        }
        return nullptr;
    }
    int Pref(int level) { return PlayerPrefs::GetInt(ModuleGameEndUk::UnlockKey(level), -1); }

    std::unique_ptr<test::PlayWorld> world;
    test::TestFallScreen* screen = nullptr;
    int restarts = 0;
};

TEST_F(ResultWindowTest, StarsAreStoredSavedAndReportedOnlyWhenTheyBeatTheStoredOnes) {
    struct Case {
        const char* name;
        int stored;  // -1: nothing stored
        int run;
        int expectStored;
        bool reported;
    };
    const Case cases[] = {
        {"first pass", -1, 3, 3, true},
        {"same stars again", 3, 3, 3, false},
        {"failed run", -1, 0, 0, false},
        {"better than a failed one", 1, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDataUk::Clear();
        world->syncs = 0;
        Select(3, 0);
        if (c.stored >= 0) UserDataUk::GetUserData().SetLevelStar(3, 0, c.stored);
        ModuleGameEndUk* w = Open(c.run);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(UserDataUk::GetUserData().GetLevelStar(3, 0), c.expectStored);
        const bool stored = c.expectStored != std::max(c.stored, 0);
        EXPECT_EQ(world->syncs, stored ? 1 : 0);
        EXPECT_EQ(world->server.calls, c.reported ? std::vector<std::string>{"pass lesson_x"} : std::vector<std::string>{});
        world->modules().CloseWindow(true, EModuleTransitionType::eDirectOpen);
    }
}

TEST_F(ResultWindowTest, AFailedRunGreysNextAndBackAndLeavesThemInert) {
    for (int lesson : {0, 1}) {  // Next shown on the first lesson, Back on the last
        SCOPED_TRACE(lesson);
        Select(2, lesson);
        ModuleGameEndUk* w = Open(0, 40);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(world->sounds, std::vector<std::string>{"fail"});
        EXPECT_TRUE(Shown(w, "bgMoonFail"));
        EXPECT_FALSE(Shown(w, "bgMoonSuccess"));
        EXPECT_TRUE(Shown(w, "FailTipText"));
        EXPECT_EQ(w->GetUILabel("lbFail")->text(), "missed");
        EXPECT_EQ(w->GetUILabel("ScoreProcessText")->text(), "40%");
        EXPECT_EQ(w->GetUILabel("ScoreProcessText")->color, w->failColor);
        EXPECT_EQ(w->GetUILabel("KeyChordText")->color, w->passColor);
        EXPECT_FLOAT_EQ(w->GetUISprite("ScoreProcess")->fillAmount(), 0.4f);
        for (const char* name : {"NextBtn", "BackBtn"}) {
            UIButton* b = w->GetUIButton(name);
            EXPECT_FALSE(b->isEnabled()) << name;
            EXPECT_FLOAT_EQ(b->gameObject()->GetComponent<UISprite>()->color.a, 0.5f) << name;
            EXPECT_FLOAT_EQ(b->gameObject()->GetComponent<UISprite>()->color.r, 0.5f) << name;
        }
        world->sounds.clear();
        w->GetUIButton(lesson == 0 ? "NextBtn" : "BackBtn")->OnClick();
        w->OnClickNext();
        w->OnClickBack();
        world->Pump(1.0);
        EXPECT_TRUE(w->gameObject()->activeSelf());
        EXPECT_TRUE(world->scriptLoads.empty());
        EXPECT_TRUE(world->sounds.empty());
        EXPECT_EQ(world->modules().currentUIModule.get(), screen);
        world->modules().CloseWindow(true, EModuleTransitionType::eDirectOpen);
    }
}

TEST_F(ResultWindowTest, NextOnAnEarlierLessonBackOnTheLastOne) {
    Select(2, 0);
    ModuleGameEndUk* w = Open(3);
    EXPECT_TRUE(Shown(w, "NextBtn"));
    EXPECT_FALSE(Shown(w, "BackBtn"));
    EXPECT_FALSE(w->isUnlock);
    EXPECT_EQ(Pref(2), 0);
    EXPECT_TRUE(w->GetUIButton("NextBtn")->isEnabled());
    EXPECT_FLOAT_EQ(w->GetUIButton("NextBtn")->gameObject()->GetComponent<UISprite>()->color.a, 1.0f);
    w->GetUIButton("NextBtn")->OnClick();
    ASSERT_EQ(world->scriptLoads.size(), 1u);
    UIDataPtr r = world->scriptLoads[0];
    EXPECT_EQ(r->moduleID(), 10);
    auto level = r->GetTypeData<Ref<ukCourseData>>("levelData");
    ASSERT_TRUE(level && *level);
    EXPECT_EQ((*level)->name, "level2");
    // The level has a row of stars now, so it is not the newest one.
    EXPECT_EQ(r->GetTypeData<bool>("UnlockNewLevel"), false);
    world->Pump(1.5);
    EXPECT_FALSE(w->gameObject()->activeSelf());
    EXPECT_NE(world->modules().Instance(6), nullptr);  // hidden, never destroyed

    screen = world->OpenTestScreen();
    Select(2, 1);
    w = Open(3);
    EXPECT_FALSE(Shown(w, "NextBtn"));
    EXPECT_TRUE(Shown(w, "BackBtn"));
    EXPECT_TRUE(w->isUnlock);
}

TEST_F(ResultWindowTest, NextWithoutTheLevelInTheCourseListLeavesByBack) {
    test::PlayWorld::SetCourses(11, 2);
    Select(2, 0);
    ModuleGameEndUk* w = Open(3);
    test::PlayWorld::SetCourses(2, 2);  // the list changed under the window
    LogCapture log;
    w->OnClickNext();
    EXPECT_TRUE(log.Contains("is not in the course list"));
    for (auto& r : world->scriptLoads) EXPECT_NE(r->moduleID(), 10);
    world->Pump(1.5);
    ASSERT_NE(world->modules().currentUIModule.get(), nullptr);
    EXPECT_EQ(world->modules().currentUIModule->moduleID(), 4);  // back in the history
}

TEST_F(ResultWindowTest, BackPlaysTheUnlockVideoOnceAndSetsTheUnlockFlag) {
    struct Case {
        int level;
        bool foreign;
        const char* video;  // empty: none
    };
    const Case cases[] = {
        {5, true, "advanced.mp4"},   {1, false, "strikeshelp.mp4"}, {1, true, ""},
        {10, true, "finishedgame.mp4"}, {3, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Zimbrel::ISFOREIGN = c.foreign;
        UserDataUk::Clear();
        UserDataUk::UNLOCK_NEW_LEVEL = false;
        PlayerPrefs::DeleteAll();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            screen = world->OpenTestScreen();
            Select(c.level, 1);
            ModuleGameEndUk* w = Open(3);
            EXPECT_TRUE(w->isUnlock);
            w->GetUIButton("BackBtn")->OnClick();
            const bool first = round == 0 && std::string(c.video).size() > 0;
            std::vector<std::string> videos;
            for (auto& call : world->server.calls)
                if (call.rfind("video ", 0) == 0) videos.push_back(call);
            EXPECT_EQ(videos,
                      first ? std::vector<std::string>{std::string("video ") + c.video + " 0 45"}
                            : std::vector<std::string>{});
            EXPECT_TRUE(UserDataUk::UNLOCK_NEW_LEVEL);
            EXPECT_EQ(Pref(c.level), 1);
            EXPECT_EQ(world->sounds.back(), "button2");
            world->Pump(1.5);
            EXPECT_EQ(world->modules().currentUIModule->moduleID(), 4);
            EXPECT_FALSE(w->gameObject()->activeSelf());
        }
    }
    // Once the next level has been passed, passing this one again unlocks nothing.
    UserDataUk::GetUserData().SetLevelStar(4, 0, 3);
    screen = world->OpenTestScreen();
    Select(3, 1);
    ModuleGameEndUk* w = Open(3);
    EXPECT_FALSE(w->isUnlock);
    EXPECT_EQ(Pref(3), 0);
}

TEST_F(ResultWindowTest, PassSoundsAndTheFireFollowThePassShare) {
    struct Case {
        int score;
        bool fire;
        const char* sound;
    };
    for (const Case& c : {Case{99, true, "gamewinperfert"}, Case{98, false, "win"}}) {
        SCOPED_TRACE(c.score);
        Select(2, 0);
        ModuleGameEndUk* w = Open(3, c.score);
        EXPECT_EQ(Shown(w, "Fire"), c.fire);
        EXPECT_EQ(world->sounds, std::vector<std::string>{c.sound});
        EXPECT_TRUE(Shown(w, "bgMoonSuccess"));
        EXPECT_FALSE(Shown(w, "FailTipText"));
        EXPECT_TRUE(Shown(w, "GameMode"));
        EXPECT_FALSE(Shown(w, "SongMode"));
        EXPECT_EQ(w->GetUILabel("lbKeyChordType")->text(), "C");
        world->modules().CloseWindow(true, EModuleTransitionType::eDirectOpen);
    }
}

TEST_F(ResultWindowTest, ALibrarySongShowsTheSongLayoutAndStoresNothing) {
    Select(2, 0);
    ModuleGameEndUk* w = Open(3, 99, true);
    EXPECT_TRUE(Shown(w, "SongMode"));
    EXPECT_FALSE(Shown(w, "GameMode"));
    EXPECT_FALSE(Shown(w, "ReusltNode"));
    EXPECT_TRUE(Shown(w, "bgMoonSuccess"));
    EXPECT_FALSE(Shown(w, "bgMoonFail"));
    EXPECT_TRUE(world->sounds.empty());
    EXPECT_TRUE(world->server.calls.empty());
    EXPECT_EQ(world->syncs, 0);
    EXPECT_EQ(UserDataUk::GetUserData().GetLevelStar(2, 0), 0);
    EXPECT_EQ(Pref(2), -1);
    w->GetUIButton("AgainBtnSong")->OnClick();
    EXPECT_EQ(restarts, 1);
}

// Back to the song leaves a library song's result after any take: a failed
// take is no dead end. Nothing is stored or unlocked either way.
TEST_F(ResultWindowTest, ALibrarySongGoesBackToTheSongAfterAnyTake) {
    for (int stars : {3, 0}) {
        SCOPED_TRACE(stars);
        Select(2, 1);  // the last lesson of level 2: a course pass here would unlock
        ModuleGameEndUk* w = Open(stars, stars ? 90 : 30, true);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isUnlock);
        w->GetUIButton("backToSongBtn")->OnClick();
        world->Pump(1.0);
        EXPECT_FALSE(w->gameObject()->activeSelf());
        EXPECT_EQ(world->modules().currentUIModule->moduleID(), 4);
        EXPECT_EQ(Pref(2), -1);
        EXPECT_FALSE(UserDataUk::UNLOCK_NEW_LEVEL);
        screen = world->OpenTestScreen();  // the next take
        ASSERT_NE(screen, nullptr);
    }
}

TEST_F(ResultWindowTest, TheFretboardGoesIdleOnceAfterTheOpeningAndHomeGoesBack) {
    Select(2, 0);
    auto r = std::make_shared<ModuleDataUkGameEnd>();
    r->StarCount = 3;
    world->modules().OpenWindow(r, EModuleTransitionType::eMoveVerticle);
    EXPECT_TRUE(world->devices.calls.empty());  // not before the transition ends
    world->Pump(0.5);
    EXPECT_EQ(world->devices.calls, std::vector<std::string>{"content 1"});
    auto* w = dynamic_cast<ModuleGameEndUk*>(world->modules().Instance(6));
    ASSERT_NE(w, nullptr);
    world->sounds.clear();
    w->GetUIButton("homeBtn")->OnClick();
    EXPECT_EQ(world->sounds, std::vector<std::string>{"button1"});
    world->Pump(1.5);
    EXPECT_EQ(world->devices.calls, std::vector<std::string>{"content 1"});
    EXPECT_EQ(world->modules().currentUIModule->moduleID(), 4);
    EXPECT_FALSE(w->gameObject()->activeSelf());
    EXPECT_FALSE(w->gameObject()->destroyed());
}

}  // namespace
}  // namespace zimbrel

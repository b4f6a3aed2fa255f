// The scrolling-mode base on a test screen over its test template: the
// combo counter, the background, the per-chord passes, the level end (shares,
// fail texts, stars, result window or game finish) and the restart records.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/Widgets.h"
#include "play/windows/ModuleGameEndUk.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "tests/fakes/play/PlayWorld.h"
#include "tests/fakes/play/TestFallScreen.h"
#include "tests/play/base/PlayTestKit.h"
#include "tests/support/TestSupport.h"

namespace zimbrel::playtest {
namespace {

using test::TestFallScreen;

// Runs the scrolling-mode screen inside a PlayWorld, which supplies the modules, sounds and script
// loads that the tests inspect. Tests set the screen's counters directly and call its end, pause
// or restart methods, without playing a whole chart.
class FallBaseTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PlayWorld>();
        // Three levels of two lessons, counted from 0: the last lesson of the last level is level
        // 2, lesson 1.
        test::PlayWorld::SetCourses(3, 2);
        screen = world->OpenTestScreen();
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        // The world is taken down while the engine is still running; screen points to nothing
        // usable after this.
        world.reset();
        EngineTest::TearDown();
    }
    UISprite* Sprite(const std::string& n) { return screen->GetUISprite(n); }
    // Finds a child by its path under the screen, such as "ComboX/ComboXX", and gives null when
    // there is none.
    GameObject* Node(const std::string& n) {
        Transform* t = screen->gameObject()->transform().Find(n);
        return t ? t->gameObject() : nullptr;
    }
    // Null when no window is open or when the open one is of another type, so it also serves to
    // check that no result window appeared.
    ModuleGameEndUk* ResultWindow() {
        return dynamic_cast<ModuleGameEndUk*>(world->modules().currentUIWindow.get());
    }
    // A run with `judged` judged beats of which `passes` passed, and a key
    // chord "C" of `starts` starts of which `keyPasses` passed.
    void Run(int judged, int passes, int starts, int keyPasses) {
        // Only the array's size matters here: it is the number of judged beats that passCount is
        // measured against.
        screen->validResultsArray.assign(size_t(judged), {});
        screen->passCount = passes;
        // Both maps are emptied first. With starts at 0 the chord has no entry at all, which is
        // the case of a key chord that never came up.
        screen->chordMaxCount.clear();
        screen->chordCountMap.clear();
        if (starts > 0) {
            screen->chordMaxCount["C"] = starts;
            screen->chordCountMap["C"] = keyPasses;
        }
    }

    std::unique_ptr<test::PlayWorld> world;
    TestFallScreen* screen = nullptr;
};

TEST_F(FallBaseTest, ComboCounterShowsItsDigitsAndPlaysTheComboSounds) {
    struct Case {
        int count;
        bool shown;
        const char* ones;
        const char* tens;
        std::vector<std::string> sounds;
    };
    // The digits are set even at 0, when the counter is hidden. The rows run in order on one
    // screen: 10 plays two sounds, 20 only its own.
    const Case cases[] = {
        {0, false, "combo_0", "combo_0", {}},
        {7, true, "combo_7", "combo_0", {}},
        {10, true, "combo_0", "combo_1", {"combo10", "combofire"}},
        {20, true, "combo_0", "combo_2", {"combo20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Cleared for each row, so the comparison sees only the sounds of this call.
        world->sounds.clear();
        screen->RefresCombo(c.count);
        EXPECT_EQ(Node("ComboX")->activeSelf(), c.shown);
        EXPECT_EQ(Sprite("Combo1")->spriteName, c.ones);
        EXPECT_EQ(Sprite("Combo2")->spriteName, c.tens);
        EXPECT_EQ(world->sounds, c.sounds);
    }
    // The bounce goes to 1.35 and back, then the template's fade replays.
    screen->RefresCombo(3);
    GameObject* xx = Node("ComboX/ComboXX");
    world->Pump(0.12);
    // At 0.12 s the bounce must be well above normal size; by 0.32 s it must be back at exactly 1.
    EXPECT_GT(xx->transform().localScale.x, 1.2f);
    world->Pump(0.2);
    EXPECT_FLOAT_EQ(xx->transform().localScale.x, 1.0f);
    EXPECT_TRUE(Node("ComboX")->GetComponent<TweenAlpha>()->enabled());
}

TEST_F(FallBaseTest, BackgroundFiresInAFifthOfASecondAndTurnsWhiteAtOnce) {
    screen->SetBackGround(true);
    // 0.3 s is longer than the fifth of a second the change takes, so the colours checked below
    // are the final ones.
    world->Pump(0.3);
    auto* bg = screen->GetUISprite("Bg");
    auto* bgB = screen->GetUISprite("BgB");
    EXPECT_NEAR(bg->color.g, 204 / 255.0f, 1e-3);
    EXPECT_NEAR(bgB->color.r, 209 / 255.0f, 1e-3);
    screen->SetBackGround(true);
    screen->SetBackGround(false);  // also stops a fire tween under way
    // Had the fire tween survived, it would have coloured the sprites again during this time, and
    // the checks for pure white would fail.
    world->Pump(0.3);
    EXPECT_EQ(bg->color.g, 1.0f);
    EXPECT_EQ(bgB->color.b, 1.0f);
}

TEST_F(FallBaseTest, PassesCountOnlyOnBeatsWhereAChordStarts) {
    // Measure 1: C, C (same chord, no new start), G; measure 2: C (a new start).
    auto chart = Chart(120, "4:4", "1@|@2",
                       {Measure(1, {Chord(1, "C"), Chord(1, "C"), Chord(2, "G")}), Measure(2, {Chord(4, "C")})});
    // Init builds the beat list that OnValidPass looks its indexes up in.
    ASSERT_TRUE(screen->Init(chart));
    const int32_t first = 4;  // after the lead-in
    // All four beats are reported as passed, so C passes three times. Only beats 4 and 7 start it,
    // since beat 5 carries on the chord of beat 4, and both the maximum and the count are
    // therefore 2.
    for (int32_t i : {first, first + 1, first + 2, first + 3}) screen->OnValidPass(i);
    EXPECT_EQ(screen->chordMaxCount.at("C"), 2);
    EXPECT_EQ(screen->chordCountMap.at("C"), 2);
    EXPECT_EQ(screen->chordCountMap.at("G"), 1);
}

TEST_F(FallBaseTest, LevelEndSharesFailTextsAndStars) {
    struct Case {
        // The first four numbers are the run, the next two the requirements, and k and p the
        // percentages expected in the window.
        const char* name;
        int judged, passes, starts, keyPasses;
        int keyReq, passReq;
        int k, p;
        const char* failKey;  // empty: passed
    };
    // Percentages are cut to whole numbers before they are compared: 199 * 100 / 250 is 79.6, so
    // it counts as 79 and misses 80, while 4 of 5 gives exactly 80 and meets it. A share of
    // nothing is 0, which fails a requirement of 1 but meets one of 0. The fail key tells the
    // cases apart: key205 for the key chord, key206 for the passes, key207 for both.
    const Case cases[] = {
        {"4 of 5 key starts against 80 is met", 10, 10, 5, 4, 80, 50, 80, 100, ""},
        {"199 of 250 is 79, cut", 250, 199, 5, 5, 50, 80, 100, 79, "key206"},
        {"key chord never started", 10, 10, 0, 0, 1, 50, 0, 100, "key205"},
        {"no judged beats", 0, 0, 5, 5, 50, 1, 100, 0, "key206"},
        {"both missed", 10, 1, 5, 1, 80, 80, 20, 10, "key207"},
        {"no requirement", 0, 0, 0, 0, 0, 0, 0, 0, ""},
    };
    // The chord that Run fills in; the screen looks up its shares under this name.
    screen->keyChord = "C";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->sounds.clear();
        Run(c.judged, c.passes, c.starts, c.keyPasses);
        screen->keyChordPercent = c.keyReq;
        screen->passReqPercent = c.passReq;
        screen->OnGameEnd();
        ModuleGameEndUk* w = ResultWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->keyPercent, c.k);
        EXPECT_EQ(w->scorePercent, c.p);
        EXPECT_EQ(w->keyReq, c.keyReq);
        EXPECT_EQ(w->scoreReq, c.passReq);
        EXPECT_EQ(w->keychord, "C");
        const bool passed = std::string(c.failKey).empty();
        // There is no middle result here: three stars when both requirements are met, none
        // otherwise.
        EXPECT_EQ(w->star, passed ? 3 : 0);
        EXPECT_EQ(w->text, passed ? std::string() : Localization::Get(c.failKey));
        EXPECT_FALSE(Node("MoonAni")->activeSelf());
        // Closed so that the next row finds the window of its own OnGameEnd, not this one.
        world->modules().CloseWindow(true, EModuleTransitionType::eDirectOpen);
    }
    // The texts say which requirement was missed.
    EXPECT_NE(Localization::Get("key205").find("key chords"), std::string::npos);
    // A player who missed only the pass requirement must not be told about key chords.
    EXPECT_EQ(Localization::Get("key206").find("key chords"), std::string::npos);
}

TEST_F(FallBaseTest, BothMetOnTheLastLessonOfTheLastLevelOpensTheGameFinish) {
    auto& user = UserDataUk::GetUserData();
    screen->keyChord = "C";
    // 10 of 10 beats passed and 2 of 2 key chord starts: a run that meets its requirements. The
    // loop then sets the passes for each case.
    Run(10, 10, 2, 2);
    struct Case {
        int level, lesson, passes;
        bool finish;
    };
    // Last lesson of the last level (passed, then failed), an earlier lesson,
    // and a level outside the course list: no jump there, never a bad read.
    for (const Case& c : {Case{2, 1, 10, true}, Case{2, 1, 0, false}, Case{2, 0, 10, false}, Case{7, 1, 10, false}}) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.lesson) + "/" + std::to_string(c.passes));
        world->scriptLoads.clear();
        // Drops any window left from before, so ResultWindow() can only find one opened by this
        // case.
        world->modules().currentUIWindow.Reset(nullptr);
        // Level 7 lies outside the three levels set up, so the end of the level has to cope with a
        // selection that matches no course.
        user.currentSelectLevel = c.level;
        user.currentSelectDiffuclut = c.lesson;
        screen->passCount = c.passes;
        screen->passReqPercent = 50;
        screen->OnGameEnd();
        if (c.finish) {
            // Finishing the game loads one script and opens no result window; the other cases do
            // the reverse.
            ASSERT_EQ(world->scriptLoads.size(), 1u);
            EXPECT_EQ(world->scriptLoads[0]->moduleID(), 34);
            EXPECT_EQ(ResultWindow(), nullptr);
            world->Pump(1.5);  // the fade to the game finish ends
            world->OpenTestScreen();
            // The game finish has replaced the old screen, so the pointer is taken again from the
            // module now current before the next case uses it.
            screen = dynamic_cast<TestFallScreen*>(world->modules().currentUIModule.get());
            ASSERT_NE(screen, nullptr);
        } else {
            EXPECT_TRUE(world->scriptLoads.empty());
            EXPECT_NE(ResultWindow(), nullptr);
            world->modules().CloseWindow(true, EModuleTransitionType::eDirectOpen);
        }
    }
}

TEST_F(FallBaseTest, RestartGoesThroughTheLoadingScreenWithTheKeptRecord) {
    // The restart takes the names of the chart and the music from these static fields; the load
    // list is checked against them below.
    UserDataUk::currentCourceGtpName = "song_gtp";
    UserDataUk::currentCourceMusicName = "song_mp3";
    struct Case {
        const char* name;
        UIDataPtr record;
        bool fromResult;  // else from the pause window
        bool restartFlag;
    };
    // Two separate practice records, because the restart from the result window sets isRestart on
    // its record. Sharing one would carry that flag into the pause row, which expects false.
    auto practice = std::make_shared<ModuleDataGamePracticeUk>();
    auto practice2 = std::make_shared<ModuleDataGamePracticeUk>();
    auto strike = std::make_shared<ModuleDataGameStrikeUk>();
    const Case cases[] = {
        {"practice from the result window", practice, true, true},
        {"practice from the pause window", practice2, false, false},
        {"strum trainer from the result window", strike, true, true},
        {"chart mode from the pause window", std::make_shared<ModuleDataUkGameFall>(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->modules().ClearModuleData();
        screen->LoadModule(c.record);
        // Set by hand to match the route under test, since no chart is played to its end here.
        screen->isGameEnd = c.fromResult;
        if (c.fromResult) {
            Run(10, 10, 0, 0);
            screen->OnGameEnd();
            world->Pump(0.5);
            ASSERT_NE(ResultWindow(), nullptr);
            // Play Again marks the record as a restart; the route through the pause window leaves
            // the flag alone.
            ResultWindow()->OnClickPlayAgain();
        } else {
            screen->OnClickPauseBtn();
            world->Pump(0.5);
            // Pausing stops game time. Both routes must leave the time scale at 1, or the loading
            // screen would start frozen.
            EXPECT_EQ(Time::timeScale(), 0.0f);
            screen->OnGameRestart();
        }
        EXPECT_EQ(Time::timeScale(), 1.0f);
        auto loading = std::dynamic_pointer_cast<ModuleDataUkLoading>(world->modules().CurrentActiveModule);
        ASSERT_NE(loading, nullptr);
        // The very same record must be handed on, not an equal copy, so that the mode's settings
        // survive the restart.
        EXPECT_EQ(loading->moduleToLoad, c.record);
        ASSERT_EQ(loading->loadList.size(), 2u);
        // The chart comes first and the music second, each with its own resource type.
        EXPECT_EQ(loading->loadList[0]->Name, "song_gtp");
        EXPECT_EQ(loading->loadList[0]->TypeID, int32_t(EResType::Cource));
        EXPECT_EQ(loading->loadList[1]->Name, "song_mp3");
        EXPECT_EQ(loading->loadList[1]->TypeID, int32_t(EResType::BGM));
        // A cast to the wrong type gives null and skips the check, so restartFlag counts only for
        // records of these two types.
        if (auto* p = dynamic_cast<ModuleDataGamePracticeUk*>(c.record.get())) {
            EXPECT_EQ(p->isRestart, c.restartFlag);
        }
        if (auto* s = dynamic_cast<ModuleDataGameStrikeUk*>(c.record.get())) {
            EXPECT_EQ(s->isRestart, c.restartFlag);
        }
        EXPECT_FALSE(world->modules().currentUIWindow->gameObject()->activeSelf());
        world->Pump(1.5);  // into the loading screen
        // Loading has taken the old screen's place; the next row needs a fresh one.
        screen = world->OpenTestScreen();
        ASSERT_NE(screen, nullptr);
    }
    // Static fields outlive the test, so they are emptied for the tests that follow.
    UserDataUk::currentCourceGtpName.clear();
    UserDataUk::currentCourceMusicName.clear();
}

}  // namespace
}  // namespace zimbrel::playtest

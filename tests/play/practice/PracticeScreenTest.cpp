// The chord practice screen's set-up, stages, pause, restart and closing.
#include "platform/core/Log.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "tests/play/practice/PracticeFixture.h"

namespace zimbrel::practicetest {
namespace {

class PracticeScreenTest : public PracticeTest {
protected:
    // Through the preview: every card passes once, then "GameStart".
    void PassAllCards() {
        const size_t n = screen->tipChords.size();
        for (size_t i = 0; i < n; ++i) PassCard();
        ASSERT_TRUE(screen->isAllPass);
    }
    void StartFollow() {
        PassAllCards();
        Node("GameStart")->GetComponent<UIButton>()->OnClick();
        ASSERT_TRUE(screen->isPlaying);
    }
    // Frames until the follow stage awaits position k (its move has ended).
    void ToAwaiting(int32_t k) {
        for (int i = 0; i < 100 && !(screen->currentBeatIndex == k && screen->isValiding); ++i) Pump(0.02);
        ASSERT_EQ(screen->currentBeatIndex, k);
        ASSERT_TRUE(screen->isValiding);
    }
    // The right verdict of the follow stage's armed check at k.
    void FollowPass(int32_t k) {
        Verdict(true, 0, k, 80);
        Pump(0.04);
    }
};

TEST_F(PracticeScreenTest, AnswersFiveWhileTheRecordCarries36) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(screen->moduleID(), 5);
    EXPECT_EQ(lastRecord->moduleID(), 36);
    EXPECT_EQ(screen->GetBgmName(), "");
    EXPECT_TRUE(screen->followMode);
    EXPECT_FALSE(screen->isPlaying);
    EXPECT_EQ(Count("start 8000 2048 1 cfg"), 2);  // the preview's check, then the transition's start
}

TEST_F(PracticeScreenTest, TheFirstLessonAgainstTheUnpublishedBuild) {
    struct Case {
        const char* name;
        int level;
        bool published;
        bool firstLevel, guide, hints, blink, shouldPlay;
    } cases[] = {
        {"first lesson", 0, true, true, true, true, true, true},
        {"first lesson, unpublished", 0, false, false, true, true, true, false},
        {"later lesson", 1, true, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Zimbrel::ISPUBLISH = c.published;
        UserDataUk::GetUserData().currentSelectLevel = c.level;
        auto record = Record();
        record->shouldPlay = true;
        ASSERT_NE(Open(record), nullptr);
        EXPECT_EQ(screen->firstLevel, c.firstLevel);
        EXPECT_EQ(screen->isGuide, c.guide);
        EXPECT_EQ(Shown("GuideNode"), c.hints);
        EXPECT_EQ(Node("step1")->activeInHierarchy(), c.hints);
        EXPECT_FALSE(Shown("step2"));
        EXPECT_EQ(Node("FingerIndex")->GetComponent<TweenAlpha>()->enabled(), c.blink);
        EXPECT_EQ(screen->shouldPlay, c.shouldPlay);
        world->modules().GoBack();
    }
}

TEST_F(PracticeScreenTest, TheFollowListTakesTheLeadInThenEachChange) {
    SetLesson({"C", "C", "G", "Am", "G"});
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(screen->parcticeBeats.size(), 8u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(screen->parcticeBeats[i], screen->beatsArray[i]) << i;
    std::vector<std::string> types;
    for (size_t i = 4; i < 8; ++i) types.push_back(screen->parcticeBeats[i]->chord->chordType.value_or(""));
    EXPECT_EQ(types, (std::vector<std::string>{"C", "G", "Am", "G"}));
    // The entries are the chart's first beat of each change.
    EXPECT_EQ(screen->parcticeBeats[4], screen->beatsArray[4]);
    EXPECT_EQ(screen->parcticeBeats[5], screen->beatsArray[6]);
}

TEST_F(PracticeScreenTest, ChartsTooShortAreRefused) {
    struct Case {
        const char* name;
        std::string chart;
        bool refused;
    } cases[] = {
        {"no chart", "", true},
        // One lead-in beat and two chart beats.
        {"three beats", ChartJson({"C", "G"}, 1), true},
        {"four beats", ChartJson({"C", "G", "C"}, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.chart.empty()) UserDataUk::currentCourceGtpName.clear();
        else SetLessonText(c.chart);
        loadFailedPrompts = 0;
        LogCapture log;
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(screen->loadFailed(), c.refused);
        EXPECT_EQ(loadFailedPrompts, c.refused ? 1 : 0);
        EXPECT_EQ(log.Contains("chord practice: the lesson has no chart of at least four beats"), c.refused);
        EXPECT_EQ(screen->tipChords.empty(), c.refused);
        world->modules().GoBack();
        UserDataUk::currentCourceGtpName = "lesson";
    }
}

TEST_F(PracticeScreenTest, RestartFromTheResultWindowSkipsToTheCountDown) {
    struct Case {
        const char* name;
        bool ended;
    } cases[] = {{"from the pause window", false}, {"from the result window", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Open(), nullptr);
        screen->isGameEnd = c.ended;
        ModuleGamePracticeUk* before = screen;
        screen->OnGameRestart();
        EXPECT_EQ(lastRecord->isRestart, c.ended);
        // The loading screen opens the same record again, on the same screen.
        for (int i = 0; i < 200 && screen->gameObject()->activeSelf(); ++i) Pump(0.02);
        ASSERT_FALSE(screen->gameObject()->activeSelf());
        for (int i = 0; i < 300 && !screen->gameObject()->activeSelf(); ++i) Pump(0.02);
        ASSERT_EQ(screen, before);
        EXPECT_EQ(screen->tipChords.empty(), c.ended);
        EXPECT_EQ(screen->followMode, !c.ended);
        if (c.ended) {
            // The count-down starts 1 s after the stage's start, the clock
            // 3.5 s later; the cards' clearing 2 s into it finds nothing.
            EXPECT_FALSE(screen->isPlaying);
            for (int i = 0; i < 300 && !screen->isPlaying; ++i) Pump(0.02);
            EXPECT_TRUE(screen->isPlaying);
        }
        world->modules().GoBack();
    }
}

TEST_F(PracticeScreenTest, PauseAndResumeInEachStage) {
    SetLesson({"C", "C", "G", "Am", "G"});
    ASSERT_NE(Open(), nullptr);
    // Preview: the game has not started and stays so.
    screen->OnPauseGame();
    EXPECT_EQ(Engine::Get().timeScale(), 0.0f);
    screen->OnGameResume();
    EXPECT_FALSE(screen->isPlaying);
    EXPECT_EQ(Engine::Get().timeScale(), 1.0f);

    // Follow: the stage goes on where it stood.
    StartFollow();
    ToAwaiting(4);
    screen->OnPauseGame();
    FollowPass(4);  // posted; the drain waits for the resume
    EXPECT_TRUE(screen->iswaiting);
    screen->OnGameResume();
    EXPECT_TRUE(screen->isPlaying);
    ToAwaiting(5);
    FollowPass(5);
    ToAwaiting(6);
    FollowPass(6);
    // Position 7 is the last: sounded, not armed; the next frame starts the
    // timed stage, whose count-down runs with the clock stopped.
    for (int i = 0; i < 60 && screen->followMode; ++i) Pump(0.02);
    ASSERT_FALSE(screen->followMode);
    EXPECT_TRUE(screen->isGameStart);  // still set from the follow stage
    Pump(1.5);
    screen->OnPauseGame();
    screen->OnGameResume();
    EXPECT_FALSE(screen->isPlaying);  // not started early by the resume
    Pump(3.1);
    EXPECT_TRUE(screen->isPlaying);  // the count-down started it
}

TEST_F(PracticeScreenTest, TheFollowStageDrainsItsHitsItself) {
    SetLesson({"C", "C", "G", "Am", "G"});
    ASSERT_NE(Open(), nullptr);
    StartFollow();
    ToAwaiting(4);
    world->devices.calls.clear();
    FollowPass(4);
    EXPECT_EQ(Count("window 0 0 0 0"), 1);  // the drain closes the window
    EXPECT_EQ(screen->scorePassCount, 0);    // no timed-stage hit
    EXPECT_EQ(screen->currentBeatIndex, 5);  // the next step began
    EXPECT_TRUE(screen->iswaiting);
    // A second verdict for the same check is dropped by the base.
    Verdict(true, 0, 4, 80);
    Pump(0.04);
    EXPECT_TRUE(screen->beatHitQueueList.empty());
    EXPECT_EQ(screen->currentBeatIndex, 5);
}

TEST_F(PracticeScreenTest, ClosingCancelsTheHelpTimerAndSendsOnlyARealMissReport) {
    struct Case {
        const char* name;
        bool miss;
    } cases[] = {{"no miss", false}, {"one miss", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world->server.calls.clear();
        ASSERT_NE(Open(), nullptr);
        ASSERT_NE(screen->timerId, 0);
        if (c.miss) {
            auto entry = json::MakeObject();
            entry->set("index", json::Value(4));
            auto freq = json::MakeArray();
            freq->emplace_back(220.0f);
            entry->set("freq", json::Value(freq));
            screen->gameMissData.push_back(entry);
        }
        world->devices.calls.clear();
        world->modules().GoBack();
        EXPECT_EQ(screen->timerId, 0);
        EXPECT_EQ(world->devices.calls, (std::vector<std::string>{"callback cleared", "stop"}));
        EXPECT_TRUE(screen->tipChords.empty());
        Pump(31);
        EXPECT_EQ(PromptText(), "");
        const bool sent = std::any_of(world->server.calls.begin(), world->server.calls.end(),
                                      [](const std::string& s) { return s.rfind("freq lesson1 ", 0) == 0; });
        EXPECT_EQ(sent, c.miss);
    }
}

TEST_F(PracticeScreenTest, TheMicrophonePromptLeadsToTheMainMenu) {
    world->devices.recorderReady = false;
    ASSERT_NE(Open(), nullptr);
    Pump(0.9);
    EXPECT_EQ(PromptText(), "");
    Pump(0.2);
    EXPECT_EQ(PromptText(), Localization::Get("key131"));
    EXPECT_EQ(PromptButtons(), 1);
}

}  // namespace
}  // namespace zimbrel::practicetest

// The course level player on its template: the frame (opening, Back,
// answers, review) and levels 1 to 5 on the virtual clock.
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/video/VirtualVideoPlayer.h"
#include "screens/course/CourseProgress.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"
#include "tests/screens/course/CourseWorld.h"

namespace zimbrel {
namespace {

// Plays the course levels on a virtual clock and checks what is shown, heard, stored and opened at
// given moments. A test stores a progress value, opens the map and then a level over it, and moves
// time on with Pump, usually stopping just before and just after a step is due. Clicks and closed
// videos push the level forward. The results are read from the nodes, the recorded sounds, the
// stored progress and the number of the current module: 39 is the level, 38 the map, 4 the main
// menu and 8 the tuner. Level indexes count from 0, while node names count from 1.
class CourseLevelTest : public test::CourseTest {
protected:
    // The map, then the level over it, as the map's routes leave them.
    ModuleNewcomerLevelUk* Start(int32_t index, int progress = 0) {
        // Progress is stored before the map opens, so both the map and the level start from the
        // value the test chose.
        PlayerPrefs::SetInt("newLevelProcess", progress);
        OpenMap();
        ModuleNewcomerLevelUk* s = OpenLevel(index);
        EXPECT_NE(s, nullptr);
        return s;
    }
    int Progress() { return PlayerPrefs::GetInt("newLevelProcess"); }
    bool Videoing() { return prompts->IsVideoing(); }
    // Level 1 up to its question, fully shown.
    ModuleNewcomerLevelUk* Level1AtQuestion(int progress = 0) {
        ModuleNewcomerLevelUk* s = Start(0, progress);
        Pump(67.6);
        return s;
    }
};

TEST_F(CourseLevelTest, OpeningShowsOnlyTheLevelsGroup) {
    LogCapture log;
    for (int i = 0; i < 6; ++i) {
        ModuleNewcomerLevelUk* s = Start(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->levelIndex, i);
        // Index i goes with group i + 1, and the other five groups must be hidden, including the
        // one shown by the previous round.
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(Active(s, "level" + std::to_string(k)), k == i + 1) << i << " " << k;
        world->modules().GoBack();
    }
    ModuleNewcomerLevelUk* s = Start(5);
    for (const char* n : {"line1", "point4", "playRight", "shape", "hand", "hand2"}) EXPECT_FALSE(Active(s, n)) << n;
    EXPECT_FALSE(log.Contains(": no node ")) << "the template lacks a node a level start uses";
}

TEST_F(CourseLevelTest, EveryNodeTheLevelsUseIsInTheTemplate) {
    // Each level to its question and through a wrong and a right answer;
    // a node the template lacks is logged as "no node".
    LogCapture log;
    struct Case {
        int index;
        std::vector<const char*> clicks;
    } cases[] = {
        {0, {"option1_2", "btnReview1", "btnBack", "option1_1"}},
        {1, {"option2_3", "option2_2", "option2_2_1", "option2_2_2"}},
        {2, {"option3_2", "option3_1"}},
        {3, {"option4_3", "option4_1"}},
        {4, {}},
    };
    // Each case starts from progress 0. The waits between clicks outlast the 1 s for which a wrong
    // answer disables the options, so the next click finds its button enabled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ModuleNewcomerLevelUk* s = Start(c.index);
        Pump(c.index == 0 ? 67.6 : 0.8);
        prompts->CloseVideo();
        Pump(1.0);
        for (const char* b : c.clicks) {
            Click(s, b);
            Pump(1.6);
        }
        // Together with the 1.6 s after the last click this passes the 4 s that levels 2 to 4 take
        // to leave after a right answer.
        Pump(4.0);
        // The cases end on different screens, the level 5 one on the tuner, so the test jumps to
        // the main menu rather than counting steps back.
        world->modules().JumpModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eDirectOpen);
    }
    for (const auto& l : log.Lines()) EXPECT_EQ(l.text.find(": no node "), std::string::npos) << l.text;
    // This is the value left by the last case alone: level 5 raises progress from 0 straight to 5,
    // without needing the levels between.
    EXPECT_EQ(Progress(), 5);
}

// ---- level 1 ---------------------------------------------------------------------------

TEST_F(CourseLevelTest, Level1ShowsEightPicturesThenItsQuestion) {
    ModuleNewcomerLevelUk* s = Start(0);
    EXPECT_TRUE(Looping("level1Bgm"));
    Pump(0.35);
    EXPECT_FLOAT_EQ(X(s, "pic1_1"), 0);
    EXPECT_EQ(Heard("level1_1"), 1);
    // Picture k gives way to picture k + 1 at 8k seconds. The pumps land 0.05 s before that and
    // 0.35 s after it, when the old picture has moved a full 1920 to the left and the new one
    // rests at 0.
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const std::string next = "level1_" + std::to_string(k + 1);
        Pump(7.6);  // 8k - 0.05
        EXPECT_EQ(Heard(next), 0);
        Pump(0.4);
        EXPECT_EQ(Heard(next), 1);
        EXPECT_FLOAT_EQ(X(s, "pic1_" + std::to_string(k)), -1920);
        EXPECT_FLOAT_EQ(X(s, "pic1_" + std::to_string(k + 1)), 0);
    }
    Pump(7.6);  // 63.95
    EXPECT_EQ(Heard("level1question"), 0);
    Pump(0.1);  // 64.05
    EXPECT_EQ(Heard("level1question"), 1);
    Pump(0.9);  // 64.95
    EXPECT_FALSE(Active(s, "question1"));
    Pump(0.1);  // 65.05
    EXPECT_TRUE(Active(s, "question1"));
    EXPECT_FLOAT_EQ(Scale(s, "option1_1"), 0);
    Pump(0.4);  // 65.45
    EXPECT_FLOAT_EQ(Scale(s, "option1_2"), 0);
    Pump(0.1);  // 65.55
    EXPECT_GT(Scale(s, "option1_1"), 0);
    // The label starts to fade in no earlier than the options start to grow, so it is still nearly
    // invisible here.
    EXPECT_LT(Alpha(s, "questionLabel1"), 0.1f);
    Pump(2.1);  // 67.65
    EXPECT_FLOAT_EQ(Scale(s, "option1_1"), 1);
    EXPECT_FLOAT_EQ(Alpha(s, "questionLabel1"), 1);
    EXPECT_FLOAT_EQ(X(s, "passNode1"), 0);
    EXPECT_FALSE(Active(s, "passNode1"));
    Pump(30);
    EXPECT_EQ(Current(), 39);  // it waits at the question
}

TEST_F(CourseLevelTest, Level1RightLeavesAfterThreePointTwoSecondsAndRaisesOnlyFromZero) {
    // 0 is the value level 1 may raise, to 1; with 3 stored, the same right answer must leave the
    // progress as it is.
    for (int stored : {0, 3}) {
        SCOPED_TRACE(stored);
        ModuleNewcomerLevelUk* s = Level1AtQuestion(stored);
        world->sounds.clear();
        Click(s, "option1_1");
        EXPECT_TRUE(Active(s, "rihgtPic1_1"));
        EXPECT_FALSE(Enabled(s, "option1_2"));
        EXPECT_EQ(Heard("rightSound"), 1);
        Pump(0.75);
        EXPECT_TRUE(Active(s, "passNode1"));
        EXPECT_EQ(Heard("recvgift"), 1);
        Pump(2.4);  // 3.15 s
        EXPECT_EQ(Current(), 39);
        // In level 1 the progress is written when the pass sequence ends, together with the return
        // to the map, not at the click.
        EXPECT_EQ(Progress(), stored);
        Pump(0.1);  // 3.25 s
        EXPECT_EQ(Current(), 38);
        EXPECT_EQ(Progress(), stored == 0 ? 1 : stored);
        EXPECT_FALSE(Looping("level1Bgm"));
        world->modules().GoBack();  // to the main menu for the next case
    }
}

TEST_F(CourseLevelTest, BackDuringThePassSequenceStillRaisesButGoesBackOnce) {
    ModuleNewcomerLevelUk* s = Level1AtQuestion();
    Click(s, "option1_1");
    Pump(1.0);
    Click(s, "btnBack");
    EXPECT_EQ(Current(), 38);
    EXPECT_EQ(Progress(), 0);
    // The click was 3.5 s ago, so the 3.2 s sequence has ended. Back did not cancel it: it still
    // stores the progress, but its own step back must be dropped because the level has already
    // been left.
    Pump(2.5);
    EXPECT_EQ(Progress(), 1);
    EXPECT_EQ(Current(), 38);  // not a second Back to the main menu
}

TEST_F(CourseLevelTest, Level1WrongDisablesTheOptionsForASecondAndKeepsTheReview) {
    ModuleNewcomerLevelUk* s = Level1AtQuestion();
    Click(s, "option1_2");
    EXPECT_EQ(Heard("wrongSound"), 1);
    EXPECT_TRUE(Active(s, "wrongPic1_2"));
    EXPECT_TRUE(Active(s, "btnReview1"));
    EXPECT_FALSE(Enabled(s, "option1_1"));
    Pump(0.15);
    // The review button swells to over 1.4 times its size and is back at 1 before the options are
    // enabled again at 1 s.
    EXPECT_GT(Scale(s, "btnReview1"), 1.4f);
    Pump(0.8);  // 0.95 s
    EXPECT_FALSE(Enabled(s, "option1_2"));
    EXPECT_FLOAT_EQ(Scale(s, "btnReview1"), 1);
    Pump(0.1);
    EXPECT_TRUE(Enabled(s, "option1_1"));
    EXPECT_TRUE(Enabled(s, "option1_2"));
    EXPECT_FALSE(Active(s, "wrongPic1_2"));
    EXPECT_TRUE(Active(s, "btnReview1"));
    Click(s, "option1_1");  // the right answer still passes
    Pump(3.3);
    EXPECT_EQ(Progress(), 1);
}

TEST_F(CourseLevelTest, ReviewThenBackReturnsToTheQuestionWithTheLoopPlaying) {
    ModuleNewcomerLevelUk* s = Level1AtQuestion();
    Click(s, "option1_2");
    Pump(1.1);
    // Clearing here makes the counts below start with the review, so the one question voice
    // expected later is the one played by Back, not the first play's.
    world->sounds.clear();
    Click(s, "btnReview1");
    EXPECT_TRUE(s->isReview);
    EXPECT_TRUE(Looping("level1Bgm"));
    EXPECT_FALSE(Active(s, "btnReview1"));
    EXPECT_FALSE(Active(s, "question1"));
    Pump(8.1);
    EXPECT_EQ(Heard("level1_2"), 1);
    EXPECT_TRUE(VoicePlaying("level1_2"));
    // During a review Back ends the review instead of the level: the module stays 39, the
    // picture's voice stops, the question is asked again and the usual button sound is not played.
    Click(s, "btnBack");
    EXPECT_FALSE(s->isReview);
    EXPECT_EQ(Current(), 39);
    EXPECT_FALSE(VoicePlaying("level1_2"));
    EXPECT_TRUE(Looping("level1Bgm"));
    EXPECT_EQ(Heard("level1question"), 1);
    EXPECT_EQ(Heard("button1"), 0);
    Pump(0.85);  // the pictures fade out over 0.8 s, no pause
    EXPECT_TRUE(Active(s, "question1"));
    Pump(2.6);
    EXPECT_FLOAT_EQ(Scale(s, "option1_1"), 1);
    // Long enough for the third picture's step, due 16 s into the review, to have shown itself had
    // it survived Back.
    Pump(60);
    EXPECT_EQ(Heard("level1_3"), 0);  // the picture steps are gone
    EXPECT_EQ(Heard("level1question"), 1);
    Click(s, "btnBack");  // a second Back leaves
    EXPECT_EQ(Current(), 38);
}

TEST_F(CourseLevelTest, BackAmongThePicturesCancelsEveryLaterStep) {
    ModuleNewcomerLevelUk* s = Start(0);
    Pump(20);
    world->devices.calls.clear();
    // These are the recorded ids of the delayed steps. Back must cancel them and empty the list,
    // or the later pictures and the question would still come while the map is showing.
    EXPECT_EQ(s->timerIdArray.size(), 8u);
    EXPECT_TRUE(VoicePlaying("level1_3"));
    Click(s, "btnBack");
    EXPECT_TRUE(s->isclickBackBtn);
    EXPECT_TRUE(s->timerIdArray.empty());
    EXPECT_FALSE(VoicePlaying("level1_3"));
    EXPECT_FALSE(Looping("level1Bgm"));
    EXPECT_EQ(Heard("button1"), 1);
    EXPECT_EQ(Current(), 38);
    // The analyser loses its receiver and stops; the fretboard shows its idle lights.
    EXPECT_EQ(world->devices.calls, (std::vector<std::string>{"callback cleared", "stop", "content 1"}));
    // Picture 4 is due at 24 s. Its position is kept so that any slide after Back would show as a
    // difference.
    const float x4 = X(s, "pic1_4");
    Pump(60);
    for (int k = 4; k <= 8; ++k) EXPECT_EQ(Heard("level1_" + std::to_string(k)), 0) << k;
    EXPECT_EQ(Heard("level1question"), 0);
    EXPECT_FLOAT_EQ(X(s, "pic1_4"), x4);
    EXPECT_FALSE(Active(s, "question1"));
    EXPECT_EQ(Current(), 38);
}

TEST_F(CourseLevelTest, ReopeningResetsTheNodesAndBindsTheReviewOnce) {
    ModuleNewcomerLevelUk* s = Level1AtQuestion();
    Click(s, "option1_2");
    Pump(1.1);
    Click(s, "option1_1");
    Pump(3.3);
    ASSERT_EQ(Current(), 38);
    // The second opening gives the same screen object, so whatever the first play changed is still
    // on its nodes until the level's start resets it.
    ASSERT_EQ(OpenLevel(0), s);
    EXPECT_FALSE(Active(s, "btnReview1"));
    EXPECT_FALSE(Active(s, "question1"));
    EXPECT_FALSE(Active(s, "rihgtPic1_1"));
    EXPECT_FALSE(Active(s, "passNode1"));
    EXPECT_FLOAT_EQ(X(s, "pic1_8"), 1920);
    EXPECT_FLOAT_EQ(Alpha(s, "picnode1"), 1);
    EXPECT_TRUE(Enabled(s, "option1_1"));
    EXPECT_FALSE(s->isclickBackBtn);
    // Binding on each opening must not add up: with two handlers on a button, one click would run
    // its action twice.
    EXPECT_EQ(Node(s, "btnReview1")->GetComponent<UIButton>()->onClick.size(), 1u);
    EXPECT_EQ(Node(s, "btnBack")->GetComponent<UIButton>()->onClick.size(), 1u);
}

TEST_F(CourseLevelTest, SequencesKeepRealTimeWhileDelaysFollowTheGameClock) {
    ModuleNewcomerLevelUk* s = Level1AtQuestion();
    // At half speed 1.1 s of pumping is just 0.55 s of game time, so the 1 s delay is still
    // running; after 2.1 s it is 1.05 s and the options are back. The pass sequence ignores the
    // scale and still takes 3.2 s.
    Engine::Get().SetTimeScale(0.5);
    Click(s, "option1_2");
    Pump(1.1);
    EXPECT_FALSE(Enabled(s, "option1_1"));  // 1 s of game time is 2 s here
    Pump(1.0);
    EXPECT_TRUE(Enabled(s, "option1_1"));
    Click(s, "option1_1");
    Pump(3.25);  // the pass sequence: 3.2 s, unscaled
    EXPECT_EQ(Progress(), 1);
    EXPECT_EQ(Current(), 38);
}

TEST_F(CourseLevelTest, BackFromLevel6GoesBackWhenPassedElseOpensAFreshMap) {
    for (int right : {0, 2, 3}) {
        SCOPED_TRACE(right);
        PlayerPrefs::SetInt("newLevelProcess", 5);
        // Level 6 is opened by the map's own button because that route replaces the map. No map
        // then lies under the level, so Back has to open one unless the level was passed.
        ModuleNewcomerUk* map = OpenMap();
        Click(map, "level6");  // the level replaces the map
        auto* s = dynamic_cast<ModuleNewcomerLevelUk*>(world->modules().currentUIModule.get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->levelIndex, 5);
        // The count of right strums is set directly instead of being played. Up to 2 leads to a
        // new map, while 3 counts as passed and goes to the main menu.
        s->rightTimes = right;
        Click(s, "btnBack");
        EXPECT_EQ(Current(), right <= 2 ? 38 : 4);
    }
}

// ---- levels 2 to 4 ------------------------------------------------------------------

TEST_F(CourseLevelTest, Level2PlaysItsVideoThenAsksTwoQuestions) {
    // Level 2 raises to 2 from 0 or 1, so a skipped level is no obstacle, and 3 must stay 3.
    for (int stored : {0, 1, 3}) {
        SCOPED_TRACE(stored);
        ModuleNewcomerLevelUk* s = Start(1, stored);
        Pump(0.06);
        // The video is due 0.1 s after the start, and the two checks fall at 0.06 s and 0.12 s.
        EXPECT_FALSE(Videoing());
        Pump(0.06);
        EXPECT_TRUE(Videoing());
        Pump(2.0);
        prompts->CloseVideo();
        Pump(0.25);  // the close action runs 0.2 s after the stop
        EXPECT_TRUE(Active(s, "question2"));
        Pump(0.45);
        EXPECT_FLOAT_EQ(X(s, "pic2_1"), 1920);
        EXPECT_FLOAT_EQ(Scale(s, "option2_2"), 1);

        world->sounds.clear();
        Click(s, "option2_2");
        EXPECT_FALSE(Enabled(s, "option2_1"));
        Pump(0.95);
        EXPECT_TRUE(Active(s, "question2"));
        Pump(0.1);  // 1.05 s
        EXPECT_FALSE(Active(s, "question2"));
        EXPECT_TRUE(Active(s, "question2_2"));
        Pump(0.5);  // 1.55 s
        EXPECT_TRUE(Active(s, "passNode2"));
        // The pass node is already active after the first right answer but fully transparent, and
        // neither the gift sound nor a raise has come: the second question has still to be
        // answered.
        EXPECT_FLOAT_EQ(Alpha(s, "passNode2"), 0);
        EXPECT_EQ(Heard("recvgift"), 0);
        EXPECT_EQ(Current(), 39);
        EXPECT_EQ(Progress(), stored);
        Pump(0.5);

        Click(s, "option2_2_2");
        // Unlike level 1, the progress is raised at the click itself, and the level is left 4 s
        // later.
        EXPECT_EQ(Progress(), stored <= 1 ? 2 : stored);
        Pump(3.95);
        EXPECT_EQ(Heard("recvgift"), 1);
        EXPECT_EQ(Current(), 39);
        Pump(0.1);  // 4.05 s after the click
        EXPECT_EQ(Current(), 38);
        world->modules().GoBack();
    }
}

TEST_F(CourseLevelTest, EachQuestionPulsesItsOwnReviewButton) {
    struct Case {
        int index;
        std::vector<const char*> before;  // right answers that lead to the question
        const char* wrong;
        const char* review;
        const char* other;  // the level's other review button, if any
    } cases[] = {
        {1, {}, "option2_1", "btnReview2", "btnReview2_2"},
        {1, {"option2_2"}, "option2_2_3", "btnReview2_2", "btnReview2"},
        {2, {}, "option3_2", "btnReview3", nullptr},
        {3, {}, "option4_3", "btnReview4", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wrong);
        ModuleNewcomerLevelUk* s = Start(c.index);
        Pump(0.8);
        prompts->CloseVideo();
        Pump(0.6);
        // The second question of level 2 is reached through the right answer to the first, and the
        // 1.5 s wait covers the change between them, which comes at 1 s.
        for (const char* r : c.before) {
            Click(s, r);
            Pump(1.5);
        }
        Click(s, c.wrong);
        Pump(0.15);
        EXPECT_TRUE(Active(s, c.review));
        EXPECT_GT(Scale(s, c.review), 1.4f);
        // Level 2 has a review button for each of its questions; a wrong answer must show the one
        // belonging to the question on screen.
        if (c.other) {
            EXPECT_FALSE(Active(s, c.other));
        }
        Pump(1.0);
        EXPECT_FLOAT_EQ(Scale(s, c.review), 1);
        EXPECT_EQ(Current(), 39);
        world->modules().GoBack();
    }
}

TEST_F(CourseLevelTest, Level3RaisesAtTheRightClickAndLeavesFourSecondsLater) {
    ModuleNewcomerLevelUk* s = Start(2, 2);
    // The video frame waits at height 1050, drops in, and is hidden by the time the video runs.
    // Once the video is closed it must be at 1050 again, ready for a review to repeat the drop.
    EXPECT_FLOAT_EQ(Node(s, "vedioFrame3")->transform().localPosition.y, 1050);
    Pump(0.25);
    EXPECT_FALSE(Active(s, "vedioFrame3"));
    EXPECT_TRUE(Videoing());
    prompts->CloseVideo();
    Pump(0.45);
    EXPECT_TRUE(Active(s, "question3"));
    EXPECT_FLOAT_EQ(Node(s, "vedioFrame3")->transform().localPosition.y, 1050);
    Click(s, "option3_2");
    EXPECT_EQ(Progress(), 2);
    Pump(1.05);
    EXPECT_TRUE(Enabled(s, "option3_1"));
    EXPECT_FALSE(Active(s, "wrongPic3_2"));
    Click(s, "option3_1");
    EXPECT_EQ(Progress(), 3);
    Pump(3.95);
    EXPECT_EQ(Current(), 39);
    Pump(0.1);
    EXPECT_EQ(Current(), 38);
}

TEST_F(CourseLevelTest, Level4RightWithAHigherProgressKeepsIt) {
    ModuleNewcomerLevelUk* s = Start(3, 5);
    Pump(0.5);
    prompts->CloseVideo();
    Pump(0.5);
    Click(s, "option4_1");
    EXPECT_EQ(Progress(), 5);
    Pump(4.1);
    EXPECT_EQ(Current(), 38);
}

TEST_F(CourseLevelTest, BackAfterAReviewRestartedLevel3ReturnsToTheQuestion) {
    ModuleNewcomerLevelUk* s = Start(2);
    Pump(0.5);
    prompts->CloseVideo();
    Pump(0.5);
    Click(s, "option3_3");
    Pump(1.1);
    Click(s, "btnReview3");
    EXPECT_TRUE(s->isReview);
    EXPECT_FALSE(Active(s, "question3"));
    Pump(1.0);
    EXPECT_TRUE(Videoing());
    // As the close action that normally leads to the question does not run here, Back itself has
    // to bring the question and its options back.
    Click(s, "btnBack");  // the video stops without its close action
    EXPECT_FALSE(s->isReview);
    EXPECT_EQ(Current(), 39);
    Pump(0.15);
    EXPECT_TRUE(Active(s, "question3"));
    Pump(0.4);
    EXPECT_FLOAT_EQ(Scale(s, "option3_1"), 1);
    Click(s, "btnBack");
    EXPECT_EQ(Current(), 38);
}

TEST_F(CourseLevelTest, BackDuringAReviewVideoWhosePlayerClosesAtOnceLeavesTheLevel) {
    // With this player, stopping the video runs the close action within Back. The review is then
    // over before Back decides what to do, so the same click goes on to leave the level.
    Zimbrel::ON_ANDROID = true;  // the media player runs the close action when stopped
    ModuleNewcomerLevelUk* s = Start(1);
    Pump(0.8);
    prompts->CloseVideo();
    Pump(0.5);
    Click(s, "option2_1");
    Pump(1.1);
    Click(s, "btnReview2");
    Pump(0.8);
    // Makes sure the video really runs on the media player; with the other player this click would
    // return to the question, as in the level 3 test.
    ASSERT_NE(world->prompt.nodes->mediaPlayer(), nullptr);
    EXPECT_TRUE(s->isReview);
    Click(s, "btnBack");
    EXPECT_FALSE(s->isReview);
    EXPECT_EQ(Current(), 38);
}

TEST_F(CourseLevelTest, BackWithinATenthOfASecondOfLevel2OpensNoVideo) {
    ModuleNewcomerLevelUk* s = Start(1);
    Pump(0.05);
    Click(s, "btnBack");
    EXPECT_EQ(Current(), 38);
    Pump(2.0);
    EXPECT_FALSE(Videoing());
}

TEST_F(CourseLevelTest, LateCompletionsOfAnEarlierPlayDoNothing) {
    // Level 3 left during its frame drop, then opened again: the first
    // drop's end must not start a second video or clear the new play.
    ModuleNewcomerLevelUk* s = Start(2);
    // The frame drop takes about 0.2 s, so Back comes in the middle of it and its end falls within
    // the next pump, when the level is no longer shown.
    Pump(0.1);
    Click(s, "btnBack");
    Pump(0.3);
    EXPECT_FALSE(Videoing());
    ASSERT_EQ(OpenLevel(2), s);
    Pump(0.25);
    EXPECT_TRUE(Videoing());
    // A wrong answer's re-enabling step of level 2, not recorded for Back,
    // does nothing once the level was left and opened again.
    world->modules().GoBack();
    prompts->CloseVideo();
    Pump(0.5);
    s = OpenLevel(1);
    Pump(0.5);
    prompts->CloseVideo();
    Pump(0.5);
    // The wrong answer starts the 1 s step and Back follows in the same instant, so the step is
    // still pending when the level opens again. It falls due 1.1 s later, during the second play's
    // video, and must not touch that play.
    Click(s, "option2_1");
    Click(s, "btnBack");
    s = OpenLevel(1);
    Pump(0.5);
    EXPECT_FALSE(Active(s, "question2"));
    Pump(0.6);  // the first play's 1 s step is due now
    EXPECT_FALSE(Active(s, "question2"));
    EXPECT_TRUE(Enabled(s, "option2_1"));
}

// ---- level 5 -----------------------------------------------------------------------------

TEST_F(CourseLevelTest, Level5RaisesAsItsVideoOpensEvenWhenLeft) {
    ModuleNewcomerLevelUk* s = Start(4, 4);
    Pump(0.15);
    // The raise comes with the video at 0.2 s: nothing is stored at 0.15 s, and 5 is stored at
    // 0.25 s. Closing the video is not needed for it.
    EXPECT_EQ(Progress(), 4);
    EXPECT_FALSE(Videoing());
    Pump(0.1);
    EXPECT_EQ(Progress(), 5);
    EXPECT_TRUE(Videoing());
    Pump(1.0);
    Click(s, "btnBack");
    EXPECT_EQ(Current(), 38);
    // The video outlives the level here, so its close action runs after Back and must not open the
    // tuner over the map.
    prompts->CloseVideo();
    Pump(1.0);
    EXPECT_EQ(Current(), 38);  // no tuner after Back
    EXPECT_EQ(Progress(), 5);
}

TEST_F(CourseLevelTest, Level5ClosedOpensTheTuner) {
    Start(4, 1);
    Pump(1.0);
    prompts->CloseVideo();
    Pump(0.5);
    EXPECT_EQ(Current(), 8);
    EXPECT_EQ(Progress(), 5);
    // The tuner must leave something in the history, so that going back from it has a screen to
    // return to.
    ASSERT_FALSE(world->modules().ModuleHistoryStack.empty());
}

TEST_F(CourseLevelTest, Level5ReachedByGoingBackDoesNothing) {
    ModuleNewcomerLevelUk* s = Start(4, 4);
    // The tuner is opened before any time has passed, so level 5's video has not started yet when
    // the level is covered.
    world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::tune), EModuleTransitionType::eDirectOpen);
    ASSERT_EQ(Current(), 8);
    // Stored again so that a raise made on the way back would show as 5 below.
    PlayerPrefs::SetInt("newLevelProcess", 4);
    world->modules().GoBack();
    EXPECT_EQ(Current(), 39);
    // This flag tells a return through the history from a fresh opening. On a return the level
    // must neither play its video nor raise the progress; otherwise leaving the tuner would start
    // the level over.
    EXPECT_TRUE(s->isBack);
    Pump(1.0);
    EXPECT_FALSE(Videoing());
    EXPECT_EQ(Progress(), 4);
}

}  // namespace
}  // namespace zimbrel

// The chord practice's preview: air-ball cards, their checks and passes,
// help prompts, the lesson video and the daily tip.
#include "platform/core/FileUtil.h"
#include "play/base/ModuleGameUk.h"
#include "play/music/GameUtil.h"
#include "tests/play/practice/PracticeFixture.h"

namespace zimbrel::practicetest {
namespace {

// Drives the preview through verdicts and pumped time, and reads the results from the screen's
// fields, its nodes and the recorded device calls. Card i, beatResultArray[i] and
// chordLabelArray[i] belong together, so the tests use one index for the three.
class ChordPreviewTest : public PracticeTest {
protected:
    // An index past the end gives an empty text, so a missing card fails the comparison instead of
    // reading outside the array.
    std::string CardType(size_t i) {
        return i < screen->beatResultArray.size() ? screen->beatResultArray[i]->chord->chordType.value_or("") : "";
    }
    // Checks armed on the analyser so far (one window of length 2 each).
    int Armed() { return Count("window 1 0 2 0"); }
};

TEST_F(ChordPreviewTest, OneCardPerChordOnItsFirstBeat) {
    ASSERT_NE(Open(), nullptr);  // C, G, C, Am
    ASSERT_EQ(screen->tipChords.size(), 3u);
    const std::vector<std::string> want{"C", "G", "Am"};
    const std::vector<int32_t> firstBeat{4, 5, 7};  // after the four lead-in beats
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CardType(i), want[i]);
        // The card refers to the very beat object in beatsArray, not to an equal one. The second
        // C, at position 6, gets no card.
        EXPECT_EQ(screen->beatResultArray[i], screen->beatsArray[size_t(firstBeat[i])]);
        EXPECT_EQ(Card(i)->gameObject()->name, "Airball_" + want[i]);
        EXPECT_EQ(Card(i)->gameObject()->parent()->name, "AirballView");
        // The name sprite uses the whole chord name, the ball sprite just its first letter: Am
        // shows "name_am" on "air_a".
        const std::string lower = want[i] == "Am" ? "am" : want[i] == "G" ? "g" : "c";
        EXPECT_EQ(ChildAs<UISprite>(Card(i), "gameChordName")->spriteName, "name_" + lower);
        EXPECT_EQ(ChildAs<UISprite>(Card(i), "chordAirball")->spriteName, "air_" + lower.substr(0, 1));
        EXPECT_FALSE(Child(Card(i), "chordPass")->activeSelf());
        EXPECT_FALSE(Child(Card(i), "lbChordName")->activeSelf());
        UILabel* label = screen->chordLabelArray[i].get();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->gameObject()->name, std::to_string(i));
        EXPECT_EQ(label->text(), want[i]);
        EXPECT_FLOAT_EQ(ChildAs<UIWidget>(Card(i), "AirBall")->alpha(), i == 0 ? 1.0f : 0.5f);
    }
    EXPECT_FLOAT_EQ(Node("chordGrid")->GetComponent<UIGrid>()->cellWidth, 230);  // 690 / 3
    // The first card is armed: its chord lit, the receiver the preview's.
    EXPECT_EQ(Armed(), 1);
    EXPECT_EQ(Count("left [1:3,2:0,3:0,4:0] 1"), 1);
    // Layout: current, next, the rest far right; all bob.
    EXPECT_FLOAT_EQ(CardX(0), 400);
    EXPECT_FLOAT_EQ(CardX(1), 1024);
    EXPECT_FLOAT_EQ(CardX(2), 1800);
    EXPECT_FLOAT_EQ(Card(1)->gameObject()->transform().localScale.x, 0.7f);
    Pump(0.5);
    EXPECT_LT(Card(2)->gameObject()->transform().localPosition.y, -5.0f);
}

// With a single card the next card is the same one, so a pass brings the index back to 0 and arms
// it again. Passing the whole set does not stop the checks; it reveals the start button and ends
// the help timer.
TEST_F(ChordPreviewTest, OneCardStaysAndShowsGameStart) {
    SetLesson({"C", "C", "C", "C"});
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(screen->tipChords.size(), 1u);
    EXPECT_FALSE(Shown("GameStart"));
    PassCard();
    EXPECT_TRUE(screen->isAllPass);
    EXPECT_TRUE(Shown("GameStart"));
    EXPECT_FALSE(Shown("btnPlayVideo"));
    EXPECT_EQ(screen->chordCurIndex, 0);
    EXPECT_FLOAT_EQ(CardX(0), 400);
    EXPECT_EQ(Armed(), 2);  // the same card again
    EXPECT_TRUE(screen->AirballValidChord);
    EXPECT_EQ(screen->timerId, 0);  // no help once every card passed
    EXPECT_FALSE(Child(Card(0), "chordPass")->activeSelf());  // current again: its mark hidden
}

// The index wraps from 1 to 0 after the second pass. With two cards the one just passed is also
// the next to come, and it waits at 1025 rather than at the 1024 of the opening layout.
TEST_F(ChordPreviewTest, TwoCardsAfterTheSecondPass) {
    SetLesson({"C", "G", "C", "G"});
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(screen->tipChords.size(), 2u);
    EXPECT_FLOAT_EQ(CardX(1), 1024);
    PassCard();
    EXPECT_EQ(screen->chordCurIndex, 1);
    EXPECT_FLOAT_EQ(CardX(1), 400);
    EXPECT_FLOAT_EQ(CardX(0), 1025);
    PassCard();
    EXPECT_EQ(screen->chordCurIndex, 0);
    EXPECT_FLOAT_EQ(CardX(0), 400);
    EXPECT_FLOAT_EQ(CardX(1), 1025);
    // Passed cards keep their colours and marks.
    const Color g = GameUtil::GetChordColorUK("g");
    EXPECT_EQ(ChildAs<UIWidget>(Card(1), "line")->color, g);
    EXPECT_EQ(screen->chordLabelArray[1]->color, g);
    EXPECT_TRUE(Child(Card(1), "chordPass")->activeSelf());
    EXPECT_FALSE(Child(Card(0), "chordPass")->activeSelf());  // the current card's mark is hidden
}

TEST_F(ChordPreviewTest, TheDiagramAndAChordWithoutItsShape) {
    SetLesson({"G", "C", "D", "G"});
    // Removing the shape has to come before Open, which builds the cards from the chord data.
    Config::allSimpleChord.erase(std::remove_if(Config::allSimpleChord.begin(), Config::allSimpleChord.end(),
                                                [](const Ref<chorddata>& c) { return c->chordType == "D"; }),
                                 Config::allSimpleChord.end());
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(screen->tipChords.size(), 3u);
    const auto& colours = ModuleGameUk::FINGERCOLORS();
    // G: frets 2, 3, 2, 0 and fingers 2, 3, 1.
    RefDicObj* g = Card(0);
    // The template's point marks fret 1, and each further fret lowers a point by 80. Fret 2
    // therefore stands at y0 - 80 and fret 3 at y0 - 160, while an open string hides its point.
    const float y0 = Child(screen->gameObject()->transform().Find("AirballView/Com_AirBallChord")->gameObject()
                               ->GetComponent<RefDicObj>(),
                           "point1")
                         ->transform()
                         .localPosition.y;
    EXPECT_FLOAT_EQ(Child(g, "point1")->transform().localPosition.y, y0 - 80);
    EXPECT_FLOAT_EQ(Child(g, "point2")->transform().localPosition.y, y0 - 160);
    EXPECT_FALSE(Child(g, "point4")->activeSelf());
    // A point is coloured by the finger that presses it, not by its string: string 1 takes finger
    // 2 and string 3 takes finger 1.
    EXPECT_EQ(ChildAs<UIWidget>(g, "point1")->color, colours.at(2));
    EXPECT_EQ(ChildAs<UIWidget>(g, "point3")->color, colours.at(1));
    EXPECT_EQ(ChildAs<UILabel>(g, "pointtext2")->text(), "3");
    EXPECT_EQ(ChildAs<UIWidget>(g, "bg")->color, Color::white());
    // The hand: fingers 1, 2, 3 blink, 4 not.
    const bool blinking[4] = {true, true, true, false};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(screen->fingerTweenColors[i]->enabled(), blinking[i]) << i;
    PassCard();  // to C: finger 3 only
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(screen->fingerTweenColors[i]->enabled(), i == 2) << i;
    PassCard();  // to D, which has no shape: no finger, the template's look
    for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(screen->fingerTweenColors[i]->enabled()) << i;
    EXPECT_EQ(ChildAs<UILabel>(Card(2), "pointtext2")->text(), "");
    const Color templ = Node("Com_AirBallChord")->transform().Find("point2")->gameObject()->GetComponent<UIWidget>()->color;
    EXPECT_EQ(ChildAs<UIWidget>(Card(2), "point2")->color, templ);
    EXPECT_EQ(Armed(), 3);  // its check runs as usual
}

// A verdict must have no effect at all in these states: no device call, no sound and no change of
// card. Each case opens its own screen and leaves it at the end, so no state carries over.
TEST_F(ChordPreviewTest, IgnoredVerdictsChangeNothing) {
    struct Case {
        const char* name;
        int when;  // 0 invalid verdict, 1 during loading, 2 during the pass animation
    } cases[] = {{"validFlag false", 0}, {"while loading", 1}, {"during the pass animation", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Open(), nullptr);
        int32_t id = -1;
        if (c.when == 1) id = prompts->ShowLoading();
        if (c.when == 2) {
            Verdict(true);
            Pump(0.1);
        }
        const int32_t index = screen->chordCurIndex;
        // Cleared after the state is set up, so that the arming by Open and the first pass are not
        // counted against the verdict under test.
        world->devices.calls.clear();
        sounds.clear();
        // The second argument matters: a false verdict with 2 is ignored, while one with 3 arms
        // the card again, as the next test shows.
        if (c.when == 0) Verdict(false, 2);
        else Verdict(true);
        Pump(0.05);
        EXPECT_TRUE(world->devices.calls.empty());
        EXPECT_EQ(screen->chordCurIndex, index);
        EXPECT_EQ(SoundCount("chordpass"), 0);
        if (c.when == 1) {
            prompts->CloseLoading(id);
            EXPECT_TRUE(screen->AirballValidChord);
        }
        Pump(1.2);
        // In the animation case the first verdict moves on to card 1. Had the second one counted
        // too, the index would be 2.
        EXPECT_EQ(screen->chordCurIndex, c.when == 2 ? 1 : 0);
        world->modules().GoBack();
    }
}

// The old window is closed before a new one opens, and the chord is lit again. The frequencies go
// out under index 0, the card's place, not under 4, the place of its beat in beatsArray.
TEST_F(ChordPreviewTest, AMissAfterTwoSecondsArmsTheCardAgain) {
    ASSERT_NE(Open(), nullptr);
    world->devices.calls.clear();
    Verdict(false, 3);
    EXPECT_EQ(Count("window 0 0 0 0"), 1);
    EXPECT_EQ(Armed(), 1);
    EXPECT_EQ(Count("left [1:3,2:0,3:0,4:0] 1"), 1);
    EXPECT_EQ(Count("freq 0 "), 1);
    EXPECT_EQ(screen->chordCurIndex, 0);
    // The next right verdict passes the card.
    PassCard();
    EXPECT_EQ(screen->chordCurIndex, 1);
}

// The first prompt offers one button, the later ones two. The next wait starts when a prompt is
// closed, so 30.1 seconds are pumped after each button.
TEST_F(ChordPreviewTest, HelpPromptsEveryThirtySeconds) {
    ASSERT_NE(Open(), nullptr);
    Pump(29.9);
    EXPECT_EQ(PromptText(), "");
    Pump(0.2);
    EXPECT_EQ(PromptText(), Localization::Get("key211"));
    EXPECT_EQ(PromptButtons(), 1);
    Window()->OnClickOk();  // re-arms
    Pump(30.1);
    EXPECT_EQ(PromptText(), Localization::Get("key203"));
    EXPECT_EQ(PromptButtons(), 2);
    Window()->OnClickCancel();  // re-arms
    Pump(30.1);
    EXPECT_EQ(PromptText(), Localization::Get("key203"));
    // OK opens the tuner.
    world->scriptLoads.clear();
    Window()->OnClickOk();
    Pump(0.6);
    ASSERT_FALSE(world->scriptLoads.empty());
    EXPECT_EQ(world->scriptLoads.back()->moduleID(), 8);
}

TEST_F(ChordPreviewTest, AHelpTimerThatFindsAVideoOrALoadingWaitsAgain) {
    ASSERT_NE(Open(), nullptr);
    const int32_t id = prompts->ShowLoading();
    // The timer runs out under the loading, shows nothing and sets itself again, which is why
    // timerId is not 0. The next prompt comes a full period later, even though the loading has
    // closed in between.
    Pump(30.1);
    EXPECT_EQ(PromptText(), "");
    EXPECT_NE(screen->timerId, 0);
    prompts->CloseLoading(id);
    Pump(30.1);
    EXPECT_EQ(PromptText(), Localization::Get("key203"));  // a re-armed timer gives the two-button prompt
}

TEST_F(ChordPreviewTest, NoHelpOnceEveryCardPassed) {
    SetLesson({"C", "G", "C", "G"});
    ASSERT_NE(Open(), nullptr);
    PassCard();
    PassCard();
    ASSERT_TRUE(screen->isAllPass);
    // More than two help periods, so a timer that had been armed again would also show up.
    Pump(65);
    EXPECT_EQ(PromptText(), "");
    EXPECT_EQ(screen->timerId, 0);
}

// The fake server keeps the video's close action, and calling lastClose stands for the end of the
// video. Until then, and for 1.5 seconds after it, verdicts are ignored.
TEST_F(ChordPreviewTest, TheCheckResumesOneAndAHalfSecondsAfterTheVideo) {
    auto record = Record();
    record->videoPath = std::make_shared<videoData>();
    record->videoPath->video = "lesson1.mp4";
    record->shouldPlay = true;
    ASSERT_NE(Open(record), nullptr);
    ASSERT_EQ(world->server.calls, (std::vector<std::string>{"video lesson1.mp4 0 30"}));
    EXPECT_TRUE(Shown("btnPlayVideo"));
    EXPECT_FALSE(screen->AirballValidChord);
    Verdict(true);
    Pump(0.05);
    EXPECT_EQ(SoundCount("chordpass"), 0);
    ASSERT_TRUE(world->server.lastClose);
    world->devices.calls.clear();
    world->server.lastClose();
    Pump(1.4);
    EXPECT_FALSE(screen->AirballValidChord);
    // 1.4 + 0.15 = 1.55 seconds, just past the delay.
    Pump(0.15);
    EXPECT_TRUE(screen->AirballValidChord);
    EXPECT_EQ(Armed(), 1);  // armed again when verdicts resume
    PassCard();
    EXPECT_EQ(screen->chordCurIndex, 1);

    // The button plays it again; its close action only resumes the check.
    world->server.calls.clear();
    Node("btnPlayVideo")->GetComponent<UIButton>()->OnClick();
    EXPECT_EQ(world->server.calls, (std::vector<std::string>{"video lesson1.mp4 0 30"}));
    EXPECT_FALSE(screen->AirballValidChord);
    world->server.lastClose();
    Pump(1.6);
    EXPECT_TRUE(screen->AirballValidChord);
}

TEST_F(ChordPreviewTest, TheDailyTipOnceADay) {
    Zimbrel::ISFOREIGN = true;
    // A fixed clock keeps the date the same for the whole test, even when it runs across midnight.
    ModuleGamePracticeUk::Now = [] { return std::chrono::system_clock::from_time_t(1767000000); };
    const std::string today = ModuleGamePracticeUk::TodayText();
    ASSERT_EQ(today.size(), 19u);
    EXPECT_EQ(today.substr(10), " 00:00:00");
    struct Case {
        // The tip is skipped just when the stored text is today's date at midnight. The same day
        // at noon still shows it, and a text that is no date counts as never shown instead of
        // failing.
        const char* name;
        std::string stored;
        bool tip;
    } cases[] = {
        {"never shown", "", true},
        {"shown today", today, false},
        {"shown another day", "2020-01-01 00:00:00", true},
        {"not a date", "yesterday", true},
        {"today at noon", today.substr(0, 10) + " 12:00:00", true},
    };
    // One distinct chord means one card, so a single pass reveals the start button.
    SetLesson({"C", "C", "C", "C"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::SetString("LastTipDate", c.stored);
        ASSERT_NE(Open(), nullptr);
        PassCard();
        Node("GameStart")->GetComponent<UIButton>()->OnClick();
        EXPECT_EQ(PromptText() == Localization::Get("key255"), c.tip);
        // The tip holds back the start: play begins when its OK is pressed. The date is stored as
        // soon as the tip appears, before that press.
        EXPECT_EQ(screen->isPlaying, !c.tip);
        if (c.tip) {
            EXPECT_EQ(PlayerPrefs::GetString("LastTipDate", ""), today);
            Window()->OnClickOk();
            EXPECT_TRUE(screen->isPlaying);
        }
        world->modules().GoBack();
    }
    // The domestic edition starts at once.
    Zimbrel::ISFOREIGN = false;
    // An empty date would bring up the tip in the other edition, so its absence here comes from
    // ISFOREIGN and not from the date.
    PlayerPrefs::SetString("LastTipDate", "");
    ASSERT_NE(Open(), nullptr);
    PassCard();
    Node("GameStart")->GetComponent<UIButton>()->OnClick();
    EXPECT_TRUE(screen->isPlaying);
    EXPECT_EQ(PromptText(), "");
}

// Single-note names such as "1st" get cards too. SetChordCheck refuses to arm those, but a right
// verdict still passes them, so the run reaches the end. The start button is checked before each
// of the seven passes and must stay hidden until the last one.
TEST_F(ChordPreviewTest, TheSampleLessonGivesOneCardPerChordAndGameStart) {
    auto chart = ReadFile(std::filesystem::path(ZIMBREL_SOURCE_DIR) / "package/Cource/sample_song.json");
    ASSERT_TRUE(chart);
    SetLessonText(*chart);
    ASSERT_NE(Open(), nullptr);
    std::vector<std::string> types;
    for (size_t i = 0; i < screen->tipChords.size(); ++i) types.push_back(CardType(i));
    EXPECT_EQ(types, (std::vector<std::string>{"C", "G", "Am", "F", "1st", "2nd", "G7"}));
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_FALSE(Shown("GameStart")) << i;
        PassCard();
    }
    EXPECT_TRUE(Shown("GameStart"));
    EXPECT_TRUE(screen->isAllPass);
}

}  // namespace
}  // namespace zimbrel::practicetest

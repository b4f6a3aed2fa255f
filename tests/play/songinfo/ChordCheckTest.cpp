// The single-chord check of the song information screen and the first-visit
// guide that leads through it.
#include "platform/storage/PlayerPrefs.h"
#include "tests/play/songinfo/SongInfoFixture.h"

namespace zimbrel::songinfotest {
namespace {

// Starts each test on an open screen with three cards and an empty device log. Verdict plays the
// analyser's answer, and the strings in the log show which commands the screen sent out.
class ChordCheckTest : public SongInfoTest {
protected:
    void SetUp() override {
        SongInfoTest::SetUp();
        ASSERT_NE(Open(Record("-1,1,-1,1")), nullptr);
        ASSERT_EQ(screen->allChordInfos.size(), 3u);  // G, C, Am
        // Opening the screen already sends device calls, so the log is emptied here; otherwise
        // front() and the counts in the tests would pick those up.
        world->devices.calls.clear();
    }
    bool PanelOpen() { return Shown("ChordCheckPanel"); }
};

TEST_F(ChordCheckTest, FirstTapStartsTheAnalyserASecondOnlyMovesTheCheck) {
    TapCard(0);
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(world->devices.calls.front(), "start 8000 2048 1 cfg");
    EXPECT_EQ(Count("callback set"), 1);
    EXPECT_EQ(Count("window 0 0 0 0"), 1);
    EXPECT_EQ(Count("window 1 0 2 0"), 1);
    EXPECT_EQ(Count("freq 0 "), 1);
    // Pairs of string and fret: G is held at 2, 3 and 2 with string 4 open, written as 4:0.
    EXPECT_EQ(Count("left [1:2,2:3,3:2,4:0] 1"), 1);
    EXPECT_EQ(CheckName(), "G");
    EXPECT_EQ(screen->currentChordIndex, 0);

    // Turned on by hand, so that the next tap has a mark to hide; left off, the check below would
    // hold without any work by the screen.
    Node("ChordCheckPanel/chordPass")->SetActive(true);
    TapCard(1);
    EXPECT_EQ(Count("start "), 1);  // the running analyser is kept
    EXPECT_EQ(Count("window 1 0 2 0"), 2);
    EXPECT_FALSE(Shown("ChordCheckPanel/chordPass"));
    EXPECT_EQ(CheckName(), "C");
    EXPECT_EQ(screen->currentChordIndex, 1);
}

TEST_F(ChordCheckTest, DiagramDotsAndFingerColours) {
    // G: frets 2, 3, 2, 0 and fingers 2, 3, 1.
    TapCard(0);
    // A fret is 61 units high: fret 2 lies at 29, and fret 3 one row lower at 29 - 61 = -32.
    EXPECT_FLOAT_EQ(CheckDot(1)->transform().localPosition.y, 29);
    EXPECT_FLOAT_EQ(CheckDot(2)->transform().localPosition.y, -32);  // fret 3
    EXPECT_FLOAT_EQ(CheckDot(1)->transform().localPosition.x, -90);
    EXPECT_FALSE(CheckDot(4)->activeSelf());
    const auto& colours = ModuleGameUk::FINGERCOLORS();
    // Colours are looked up by finger number, not by string: string 1 is pressed by finger 2, so
    // it takes entry 2.
    EXPECT_EQ(CheckDot(1)->GetComponent<UISprite>()->color, colours.at(2));
    EXPECT_EQ(CheckDot(2)->GetComponent<UISprite>()->color, colours.at(3));
    EXPECT_EQ(CheckDot(3)->GetComponent<UISprite>()->color, colours.at(1));
    // C: fret 3 on string 1, the rest open; its dot shows again at fret 1's row.
    TapCard(1);
    EXPECT_TRUE(CheckDot(1)->activeSelf());
    EXPECT_FLOAT_EQ(CheckDot(1)->transform().localPosition.y, -32);
    EXPECT_FALSE(CheckDot(2)->activeSelf());
    // A chord missing from the shared chord list: every dot white.
    Config::allSimpleChord.erase(Config::allSimpleChord.begin() + 2);  // Am
    TapCard(2);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(CheckDot(i)->GetComponent<UISprite>()->color, Color::white()) << i;
    // Losing the list entry costs only the finger colours; the dot on string 4 still stands at
    // fret 2.
    EXPECT_FLOAT_EQ(CheckDot(4)->transform().localPosition.y, 29);
}

TEST_F(ChordCheckTest, ArrowsWrapAround) {
    TapCard(2);
    // Card 2 is the last of three, so right leads to 0; left from 0 leads back to 2 and then to 1.
    Tap("ChordCheckPanel/BtnRightChord");
    EXPECT_EQ(screen->currentChordIndex, 0);
    EXPECT_EQ(CheckName(), "G");
    Tap("ChordCheckPanel/BtnLeftChord");
    EXPECT_EQ(screen->currentChordIndex, 2);
    Tap("ChordCheckPanel/BtnLeftChord");
    EXPECT_EQ(screen->currentChordIndex, 1);
    EXPECT_EQ(Count("start "), 1);
}

TEST_F(ChordCheckTest, PassShowsTheMarkAndMovesFromTheLastCardToTheFirst) {
    TapCard(2);
    world->devices.calls.clear();
    UINodeManager& nodes = *world->prompt.nodes;
    const double passAt = Engine::Get().time();
    Verdict(true);
    EXPECT_NEAR(nodes.disableTime(), passAt + 1, 1e-3);  // touches blocked for a second
    EXPECT_TRUE(screen->isChordAni);
    // The whole log is compared: a pass only shuts the window, and the analyser is neither stopped
    // nor armed for the next card yet.
    EXPECT_EQ(world->devices.calls, (std::vector<std::string>{"window 0 0 0 0"}));
    GameObject* mark = Node("ChordCheckPanel/chordPass");
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_FLOAT_EQ(mark->transform().localScale.x, 3);
    world->Pump(0.62);
    EXPECT_NEAR(mark->transform().localScale.x, 1, 1e-4);
    EXPECT_EQ(screen->currentChordIndex, 2);
    // In sum 1.02 s after the pass, just beyond the one-second wait, so the move from card 2 to
    // card 0 has happened.
    world->Pump(0.4);
    EXPECT_EQ(screen->currentChordIndex, 0);
    EXPECT_FALSE(screen->isChordAni);
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_EQ(CheckName(), "G");
    EXPECT_EQ(Count("window 1 0 2 0"), 1);
    EXPECT_TRUE(PanelOpen());
}

TEST_F(ChordCheckTest, TwoVerdictsCloseTogetherGiveOnePass) {
    TapCard(0);
    Verdict(true);
    Verdict(true);
    EXPECT_EQ(Count("window 0 0 0 0"), 2);  // one from the tap, one from the first verdict
    world->Pump(1.1);
    EXPECT_EQ(screen->currentChordIndex, 1);
    // Time enough for a second wait to run out; a queued second move would show up as card 2.
    world->Pump(2);
    EXPECT_EQ(screen->currentChordIndex, 1);
}

TEST_F(ChordCheckTest, AMissWhileTheCardWaitsArmsTheSameCheckAgain) {
    TapCard(1);
    world->devices.calls.clear();
    Verdict(false, 3);
    EXPECT_EQ(Count("window 1 0 2 0"), 1);
    EXPECT_EQ(Count("freq 0 "), 1);
    EXPECT_EQ(Count("left [1:3,2:0,3:0,4:0] 1"), 1);
    EXPECT_FALSE(screen->isChordAni);
    EXPECT_EQ(screen->currentChordIndex, 1);
    // Not after a pass, not for a volume warning, not once the panel closed.
    Verdict(false, 2);
    Verdict(true);
    // Drops the window call made by the pass, so that the miss during the wait has to leave the
    // log empty.
    world->devices.calls.clear();
    Verdict(false, 3);
    EXPECT_TRUE(world->devices.calls.empty());
    Tap("ChordCheckPanel/CcMask");
    world->devices.calls.clear();
    Verdict(false, 3);
    Verdict(true);
    // Both late verdicts are covered by this one entry: the miss sent nothing, the pass shut the
    // window.
    EXPECT_EQ(world->devices.calls, (std::vector<std::string>{"window 0 0 0 0"}));
}

TEST_F(ChordCheckTest, ASingleNoteCardShowsItsDiagramAndArmsNothing) {
    SetSong({"G", "3rd"});
    ASSERT_NE(Open(Record("0,0,0,0")), nullptr);
    ASSERT_EQ(screen->allChordInfos.size(), 2u);
    world->devices.calls.clear();
    LogCapture log;
    TapCard(1);
    EXPECT_TRUE(log.Contains("[error] Uk Not Implement This"));
    EXPECT_EQ(CheckName(), "3rd");
    EXPECT_EQ(Count("window 1"), 0);
    EXPECT_EQ(Count("left "), 0);
    Tap("ChordCheckPanel/BtnRightChord");
    EXPECT_EQ(Count("window 1 0 2 0"), 1);  // G is armed again
}

TEST_F(ChordCheckTest, ClosingOrLeavingDuringTheWaitStaysClosed) {
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "leaving the screen" : "closing the panel");
        if (leave) {
            ASSERT_NE(Open(Record("0,0,0,0")), nullptr);
        }
        TapCard(0);
        Verdict(true);
        // Half of the one-second wait is over, so the move to the next card is still pending when
        // the panel or the screen goes away.
        world->Pump(0.5);
        if (leave) {
            screen->OnClickGameStart();
            world->Pump(1.0);
            EXPECT_FALSE(screen->gameObject()->activeSelf());
        } else {
            Tap("ChordCheckPanel/CcMask");
        }
        EXPECT_FALSE(screen->isChordAni);
        world->devices.calls.clear();
        // Runs well past the end of the wait: a move that survived would reopen the panel or arm a
        // check here.
        world->Pump(2);
        EXPECT_FALSE(PanelOpen());
        EXPECT_EQ(Count("start "), 0);
        EXPECT_EQ(Count("window 1"), 0);
        EXPECT_EQ(Count("left "), 0);
        if (leave) {
            world->modules().GoBack();
            world->Pump(1.5);
        }
    }
}

TEST_F(ChordCheckTest, CloseStopsTheAnalyserAndALateVerdictOnlyClosesTheWindow) {
    TapCard(0);
    sounds.clear();
    world->devices.calls.clear();
    Tap("ChordCheckPanel/CcMask");
    // Closing sends stop alone, with no separate window call.
    EXPECT_EQ(world->devices.calls, (std::vector<std::string>{"stop"}));
    EXPECT_FALSE(PanelOpen());
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].first, "button2");
    world->devices.calls.clear();
    Verdict(true);
    EXPECT_EQ(world->devices.calls, (std::vector<std::string>{"window 0 0 0 0"}));
    EXPECT_FALSE(screen->isChordAni);
    TapCard(0);
    EXPECT_EQ(Count("start "), 1);  // the closed panel opens with a new start
}

TEST_F(ChordCheckTest, CardWithoutATimelineBeatIsNotChecked) {
    // A chord met only on a measure the loop leaves out.
    auto text = ChartJson({"G", "C", "D"});
    auto chart = nlohmann::json::parse(text);
    // D stands in the third measure, which this loop leaves out, so it keeps its card but has no
    // beat to be checked against.
    chart["loop"] = "1@|@2";
    Cache("song", EResType::Cource, chart.dump());
    LogCapture log;
    ASSERT_NE(Open(Record("0,0,0,0")), nullptr);
    ASSERT_EQ(screen->allChordInfos.size(), 3u);
    EXPECT_TRUE(log.Contains("no beat of the timeline carries the chord D"));
    world->devices.calls.clear();
    TapCard(2);
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(CheckName(), "D");
    EXPECT_EQ(Count("window 1"), 0);
    Tap("ChordCheckPanel/BtnRightChord");
    EXPECT_EQ(screen->currentChordIndex, 0);
    EXPECT_EQ(Count("window 1 0 2 0"), 1);
}

// --- the first-visit guide ---

class GuideTest : public SongInfoTest {
protected:
    bool Step(int i) { return Shown("GuideNode/step" + std::to_string(i)); }
    // Looked up afresh on each use, because the guide replaces the button from step to step; it is
    // null while a step has none, as in step 2.
    UIButton* Copy() { return screen->currentGuideButton.get(); }
};

TEST_F(GuideTest, RunsOnceInAPublishedBuildAndSavesItsBit) {
    // Has to be set before Open, where the guide is started or left out.
    Zimbrel::ISPUBLISH = true;
    ASSERT_NE(Open(Record("1,-1,1,-1")), nullptr);
    ASSERT_TRUE(screen->isGuide);
    EXPECT_TRUE(Shown("GuideNode"));
    EXPECT_EQ(screen->currentGuideStep, 1);
    EXPECT_TRUE(Step(1));
    EXPECT_FALSE(Step(2));
    ASSERT_NE(Copy(), nullptr);
    EXPECT_EQ(Copy()->gameObject()->parent(), Node("GuideNode"));
    // World positions are compared, because the copy hangs under GuideNode and the card under its
    // grid, so their local positions differ in origin.
    const Vec3 card = screen->allChordInfos[0]->gameObject()->transform().position();
    const Vec3 copy = Copy()->gameObject()->transform().position();
    EXPECT_NEAR(copy.x, card.x, 1e-3);
    EXPECT_NEAR(copy.y, card.y, 1e-3);

    // Step 1 -> 2: the copy opens the check of the first card.
    Copy()->OnClick();
    EXPECT_EQ(screen->currentGuideStep, 2);
    EXPECT_TRUE(Shown("ChordCheckPanel"));
    EXPECT_EQ(CheckName(), "G");
    // The used copy is looked for after one more frame, when its removal has taken effect.
    Engine::Get().Tick(0.02);
    EXPECT_EQ(Copy(), nullptr);
    // A pass in step 2 closes the panel 0.1 s later and advances.
    Verdict(true);
    EXPECT_FALSE(Shown("ChordCheckPanel/chordPass"));
    // Two pumps of 0.06 s straddle the 0.1 s delay: still step 2 at 0.06, step 3 at 0.12.
    world->Pump(0.06);
    EXPECT_EQ(screen->currentGuideStep, 2);
    world->Pump(0.06);
    EXPECT_EQ(screen->currentGuideStep, 3);
    EXPECT_FALSE(Shown("ChordCheckPanel"));
    // Step 3 -> 4: the preview starts, and stops one measure (2 s) later.
    ASSERT_NE(Copy(), nullptr);
    Copy()->OnClick();
    EXPECT_EQ(screen->currentGuideStep, 4);
    EXPECT_TRUE(screen->previewRunning());
    // The checks at 1.9 s and 2.1 s enclose the measure's end at 2 s.
    world->Pump(1.9);
    EXPECT_TRUE(screen->previewRunning());
    world->Pump(0.2);
    EXPECT_FALSE(screen->previewRunning());
    EXPECT_TRUE(Shown("SongReadyPanel/btnPreviewListen"));
    // Step 4 -> 5: the start button's copy opens the sing-along and ends the guide.
    const int syncs = world->syncs;
    ASSERT_NE(Copy(), nullptr);
    Copy()->OnClick();
    EXPECT_EQ(world->modules().CurrentActiveModule->moduleID(), 12);
    EXPECT_EQ(screen->currentGuideStep, 5);
    EXPECT_FALSE(screen->isGuide);
    EXPECT_FALSE(Shown("GuideNode"));
    EXPECT_TRUE(UserDataUk::CheckGuide(eSongInfoGuide));
    EXPECT_EQ(world->syncs, syncs + 1);
    world->Pump(1.5);
    // Back on the screen: no guide again.
    ASSERT_TRUE(world->modules().GoBack());
    EXPECT_FALSE(screen->isGuide);
    EXPECT_FALSE(Shown("GuideNode"));
}

TEST_F(GuideTest, SkipClosesTheCheckAndGoesOn) {
    Zimbrel::ISPUBLISH = true;
    ASSERT_NE(Open(), nullptr);
    Copy()->OnClick();
    ASSERT_EQ(screen->currentGuideStep, 2);
    world->devices.calls.clear();
    Tap("GuideNode/step2/Guide2Skip");
    EXPECT_EQ(screen->currentGuideStep, 3);
    EXPECT_FALSE(Shown("ChordCheckPanel"));
    EXPECT_EQ(Count("stop"), 1);
    // A pass that came just before the skip does not advance a second time.
    Verdict(true);
    // Longer than the 0.1 s after which a pass in step 2 would advance, so a leftover timer would
    // have brought step 4.
    world->Pump(0.5);
    EXPECT_EQ(screen->currentGuideStep, 3);
}

TEST_F(GuideTest, NeverRunsUnpublishedOrWhenDone) {
    struct Case {
        bool published;
        bool done;
    };
    // The finished case comes last because SetGuide leaves the bit set, and each case has to be
    // turned down by one condition only: first the unpublished build, then the saved bit.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.published);
        Zimbrel::ISPUBLISH = c.published;
        if (c.done) UserDataUk::SetGuide(eSongInfoGuide);
        ASSERT_NE(Open(), nullptr);
        EXPECT_FALSE(screen->isGuide);
        EXPECT_FALSE(Shown("GuideNode"));
        EXPECT_EQ(screen->currentGuideStep, 0);
        world->modules().ClearModuleData();
        screen->UnloadModule(true);
        Engine::Get().Tick(0.02);
    }
}

}  // namespace
}  // namespace zimbrel::songinfotest

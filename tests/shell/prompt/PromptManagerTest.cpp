/*
 * Drives the prompt window through its manager and checks what a player would see: message boxes,
 * loading and progress overlays, the quit box and the video panel. The fixtures build a fake
 * world, create the manager on its modules and wait out the opening fade, then pump the engine
 * clock by hand, so delays are tested by exact times. Message boxes act within the call, whereas a
 * video starts about half a second after it is asked for. Many video tests therefore act before,
 * during or after that wait and check which of the finish and close actions ran.
 */
#include "shell/prompt/PromptManager.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "platform/video/VirtualVideoPlayer.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using Media = VirtualVideoPlayer::Media;

class PromptManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PromptWorld>();
        pm = std::make_unique<PromptManager>(world->modules.get());
        ASSERT_NE(w(), nullptr);
        Engine::Get().Pump(0.5);  // the opening fade
    }
    void TearDown() override {
        // The manager was built on the world's modules, so it goes first.
        pm.reset();
        world.reset();
        EngineTest::TearDown();
    }
    WindowPrompt* w() { return pm->promptUI.get(); }
    bool Shown(const std::string& n) { return w()->IsShown(n); }
    std::string Text(const std::string& n) {
        UILabel* l = w()->GetUILabel(n);
        // A missing label gives a marker text, which tells it apart from a label that is there but
        // empty.
        return l ? l->text() : "<none>";
    }
    void Click(const std::string& n) {
        UIButton* b = w()->GetUIButton(n);
        // The name is printed on failure, as this ASSERT reports from the helper and leaves only
        // the helper.
        ASSERT_NE(b, nullptr) << n;
        b->OnClick();
    }
    float KnobX() { return w()->GetUINode<UINode>("btnProcess")->gameObject()->transform().localPosition.x; }
    UIEventListener* Knob() {
        return w()->GetUINode<UINode>("btnProcess")->gameObject()->GetComponent<UIEventListener>();
    }
    static void Pump(double s) { Engine::Get().Pump(s); }

    std::unique_ptr<test::PromptWorld> world;
    std::unique_ptr<PromptManager> pm;
};

TEST_F(PromptManagerTest, TheWindowOpensAtCreationWithEveryOverlayHidden) {
    EXPECT_TRUE(w()->gameObject()->activeSelf());
    EXPECT_EQ(w()->gameObject()->parent(), world->rootObj->transform().Find("Camera")->gameObject());
    EXPECT_FLOAT_EQ(w()->GetPanel()->alpha, 1.0f);
    // No loading has been shown yet, so there is no id to close.
    EXPECT_EQ(pm->currentLoadingId, -1);
    for (const char* n : {"Propmpt", "Prompt1", "Prompt2", "Loading", "LoadingProcess", "Quit", "Video"})
        EXPECT_FALSE(Shown(n)) << n;
    EXPECT_FALSE(pm->IsLoading());
    EXPECT_FALSE(pm->IsVideoing());
}

TEST_F(PromptManagerTest, WithoutATemplateTheManagerLogsAndDoesNothing) {
    // The template is taken away only for the second manager; the fixture's own window is already
    // built.
    world->templates["UI_Prompt"] = nullptr;
    ModuleManager other;
    // The error is logged in the constructor, so the capture has to start before it.
    LogCapture log;
    PromptManager broken(&other);
    EXPECT_TRUE(log.Contains("[error] PromptManager:"));
    broken.ShowPrompt(EAlterType::oneButton, "t", "x", nullptr, nullptr);
    EXPECT_FALSE(broken.IsLoading());
}

TEST_F(PromptManagerTest, OneAndTwoButtonBoxesRunTheirActionsWithTheirSounds) {
    std::vector<std::string> ran;
    pm->ShowPrompt(EAlterType::twoButton, "Title", "Text", [&] { ran.push_back("ok"); },
                   [&] { ran.push_back("cancel"); });
    EXPECT_TRUE(Shown("Propmpt"));
    EXPECT_FALSE(Shown("Prompt1"));
    EXPECT_TRUE(Shown("Prompt2"));
    EXPECT_EQ(Text("AttentionText"), "Title");
    EXPECT_EQ(Text("AttentionText1"), "Text");
    Click("2AttentionBtnNo");
    EXPECT_EQ(ran, (std::vector<std::string>{"cancel"}));
    EXPECT_FALSE(Shown("Propmpt"));
    EXPECT_FALSE(Shown("Prompt2"));

    // A one-button box is given a cancel action that must not run, and a null main action that
    // must not be called on click.
    pm->ShowPrompt(EAlterType::oneButton, "T1", "X1", nullptr, [&] { ran.push_back("never"); });
    EXPECT_TRUE(Shown("Prompt1"));
    Click("1AttentionBtnYes");  // no action: only closes
    EXPECT_FALSE(Shown("Propmpt"));
    // The sound belongs to the button and plays even where there is no action to run: button2 for
    // the refusal, button1 for the empty confirmation.
    EXPECT_EQ(world->sounds, (std::vector<std::string>{"button2", "button1"}));
    EXPECT_EQ(ran.size(), 1u);

    // A value that is neither kind of box changes nothing: the panel stays hidden and the title is
    // still the previous T1.
    pm->ShowPrompt(EAlterType(3), "bad", "bad", [&] { ran.push_back("bad"); }, nullptr);
    EXPECT_FALSE(Shown("Propmpt"));
    EXPECT_EQ(Text("AttentionText"), "T1");
}

TEST_F(PromptManagerTest, ANewBoxReplacesTheShownOneAndDropsItsActions) {
    std::vector<std::string> ran;
    pm->ShowPrompt(EAlterType::twoButton, "A", "a", [&] { ran.push_back("ok A"); }, [&] { ran.push_back("cancel A"); });
    pm->ShowPrompt(EAlterType::oneButton, "B", "b", [&] { ran.push_back("ok B"); }, nullptr);
    EXPECT_TRUE(Shown("Prompt1"));
    EXPECT_FALSE(Shown("Prompt2"));
    EXPECT_EQ(Text("AttentionText"), "B");
    // The second box passed a null cancel action, and that null overwrites the first box's;
    // otherwise a later click could run an action of a box no longer on screen.
    EXPECT_EQ(w()->cancalAction, nullptr);
    Click("1AttentionBtnYes");
    EXPECT_EQ(ran, (std::vector<std::string>{"ok B"}));
    // Actions stay after they ran; hooking twice at load ran the handler once.
    EXPECT_NE(w()->okAction, nullptr);
    EXPECT_EQ(w()->GetUIButton("2AttentionBtnYes")->onClick.size(), 1u);
}

TEST_F(PromptManagerTest, LoadingIdsCloseOnlyTheNewestAndCloseAllAlwaysCloses) {
    int32_t a = pm->ShowLoading();
    int32_t b = pm->ShowLoading();
    EXPECT_NE(a, b);
    EXPECT_EQ(pm->currentLoadingId, b);
    pm->ShowProcessing();
    LogCapture log;
    // The older id a no longer matches the current one, so the call is logged and ignored, and an
    // early request that ends late cannot hide the overlay of a newer one.
    pm->CloseLoading(a);
    EXPECT_TRUE(log.Contains("Close LoadingID:" + std::to_string(a) + "  currentID:" + std::to_string(b)));
    EXPECT_TRUE(pm->IsLoading());
    EXPECT_TRUE(Shown("LoadingProcess"));
    // Closing with the current id hides the progress bar along with the loading overlay.
    pm->CloseLoading(b);
    EXPECT_FALSE(pm->IsLoading());
    EXPECT_FALSE(Shown("LoadingProcess"));
    EXPECT_EQ(pm->currentLoadingId, b);  // not reset by closing

    // Two overlays in a row, then one call without an id: loadings are not counted, so a single
    // close is enough.
    pm->ShowLoading();
    pm->ShowLoading();
    pm->CloseLoading();
    EXPECT_FALSE(pm->IsLoading());
}

TEST_F(PromptManagerTest, ProgressTextAndTheHideThreshold) {
    // The bar hides above 0.9, not at it: 0.9 keeps it and 0.9001 hides it. The text and the fill
    // are still updated on the report that hides it, as 90.01% shows.
    struct Case {
        float p;
        const char* text;
        bool shown;
    } cases[] = {{0.0f, "0.00%", true},    {0.5f, "50.00%", true},    {0.1234f, "12.34%", true},
                 {0.9f, "90.00%", true},   {0.9001f, "90.01%", false}, {0.95f, "95.00%", false},
                 {1.0f, "100.00%", false}};
    // One receiver is kept for all the cases, so it must go on working after the bar has been
    // hidden and shown again.
    auto receiver = pm->OnProcess();
    for (const auto& c : cases) {
        // Shows the bar again, which the case before may have hidden, and puts the text back to
        // 0.00%.
        pm->ShowProcessing();
        EXPECT_EQ(Text("LoadingPercent"), "0.00%");
        receiver(c.p);
        EXPECT_EQ(Text("LoadingPercent"), c.text) << c.p;
        EXPECT_FLOAT_EQ(w()->GetUIBasicSprite("LoadingProcess")->fillAmount(), c.p);
        EXPECT_EQ(Shown("LoadingProcess"), c.shown) << c.p;
    }
    pm->ShowProcessing();
    pm->CloseProcessing();
    EXPECT_FALSE(Shown("LoadingProcess"));
}

TEST_F(PromptManagerTest, TheQuitBoxEndsTheFrameLoopOrHides) {
    pm->ShowQuit();
    pm->ShowQuit();
    EXPECT_TRUE(Shown("Quit"));
    // Showing the box twice must not hook the button twice, or one click would run its handler
    // twice.
    EXPECT_EQ(w()->GetUIButton("BtnYes")->onClick.size(), 1u);
    // No is tried first, while the quit request can still be seen unset.
    Click("BtnNo");
    EXPECT_FALSE(Shown("Quit"));
    EXPECT_FALSE(Engine::Get().quitRequested());
    pm->ShowQuit();
    Click("BtnYes");
    EXPECT_TRUE(Engine::Get().quitRequested());
}

// ---- the video panel ----

class PromptVideoTest : public PromptManagerTest {
protected:
    void SetUp() override {
        PromptManagerTest::SetUp();
        test::PromptWorld::AddRemoteVideo("clip", Media{.frameCount = 1875, .frameRate = 25});  // 75 s
        test::PromptWorld::AddRemoteVideo("short", Media{.frameCount = 25, .frameRate = 25});   // 1 s
    }
    VirtualVideoPlayer* Player(const std::string& n) {
        // Null when no player of that name exists, which the tests use as the sign that it has not
        // started or is gone.
        return dynamic_cast<VirtualVideoPlayer*>(world->nodes->FindVideoPlayer(n));
    }
    bool TexEnabled() { return w()->GetUITex("VideoTex")->enabled(); }
};

TEST_F(PromptVideoTest, PlayShowsThePanelAndStartsThePlayerHalfASecondLater) {
    pm->PlayVideo("clip", nullptr, nullptr);
    EXPECT_TRUE(pm->IsVideoing());
    EXPECT_FALSE(TexEnabled());
    EXPECT_TRUE(Shown("BtnPlay"));
    EXPECT_FALSE(Shown("BtnPause"));
    EXPECT_FALSE(Shown("BtnRestart"));
    EXPECT_EQ(Text("lbtime"), "00:00");
    EXPECT_FLOAT_EQ(KnobX(), -480.0f);
    // The player is still missing at 0.46 s and there at 0.56 s, which brackets the delay. The
    // panel itself is up from the call on, with an empty time and the play button.
    Pump(0.46);
    EXPECT_EQ(Player("clip"), nullptr);
    Pump(0.1);
    ASSERT_NE(Player("clip"), nullptr);
    Pump(0.1);
    EXPECT_TRUE(TexEnabled());
    EXPECT_FALSE(Shown("BtnPlay"));
    EXPECT_TRUE(Shown("BtnPause"));
    // The panel must show the very texture this player draws into.
    EXPECT_EQ(w()->GetUITex("VideoTex")->mainTexture, Player("clip")->targetTexture());

    Click("BtnPause");
    EXPECT_FALSE(Player("clip")->isPlaying());
    EXPECT_TRUE(Shown("BtnPlay"));
    Click("BtnPlay");
    EXPECT_TRUE(Player("clip")->isPlaying());
    EXPECT_TRUE(Shown("BtnPause"));
}

TEST_F(PromptVideoTest, TimeLabelsShowMinutesAndSecondsFromTheFirstStep) {
    struct Case {
        // Minutes are not carried into hours: 6000 s is 100 minutes and shows as 100:00.
        int64_t s;
        const char* text;
    } cases[] = {{0, "00:00"}, {5, "00:05"}, {59, "00:59"}, {60, "01:00"}, {75, "01:15"}, {6000, "100:00"}};
    for (const auto& c : cases) EXPECT_EQ(WindowPrompt::FormatTime(c.s), c.text);

    pm->PlayVideo("clip", nullptr, nullptr);
    Pump(0.62);
    // 1875 frames at 25 a second are 75 s, known as soon as the video has started.
    EXPECT_EQ(Text("lblefttime"), "01:15");
    Pump(61.0);
    EXPECT_EQ(Text("lbtime"), "01:01");
    // The knob travels 1090 units from -480, so 61 of 75 s puts it near 406.5. The tolerance is
    // the distance covered in 0.2 s, about 2.9 units, since the start does not fall on an exact
    // second.
    EXPECT_NEAR(KnobX(), -480.0f + 1090.0f * 61.0f / 75.0f, 1090.0f * 0.2f / 75.0f);
}

TEST_F(PromptVideoTest, TheKnobIsClampedAndItsReleaseSeeksToItsShare) {
    pm->PlayVideo("clip", nullptr, nullptr);
    Pump(1.0);
    VirtualVideoPlayer* p = Player("clip");
    ASSERT_NE(p, nullptr);
    GameObject* knob = w()->GetUINode<UINode>("btnProcess")->gameObject();
    UIEventListener* l = Knob();
    ASSERT_NE(l, nullptr);
    l->onDragStart(knob);
    // A drag moves the knob by the horizontal amount given, held between -480 and 610, the two
    // ends of its track.
    l->onDrag(knob, Vec2{5000, 0});
    EXPECT_FLOAT_EQ(KnobX(), 610.0f);
    EXPECT_TRUE(w()->ISDrag);
    Pump(0.1);  // no progress step moves the knob while it is held
    EXPECT_FLOAT_EQ(KnobX(), 610.0f);
    // Cleared so that the indexes below count from the release; the seek is the second call the
    // player gets.
    p->calls.clear();
    l->onDragEnd(knob);
    EXPECT_FALSE(w()->ISDrag);
    ASSERT_GE(p->calls.size(), 2u);
    EXPECT_EQ(p->calls[1], "SetTime 75.000000");  // share 1: the end

    l->onDragStart(knob);
    l->onDrag(knob, Vec2{-5000, 0});
    EXPECT_FLOAT_EQ(KnobX(), -480.0f);
    p->calls.clear();
    l->onDragEnd(knob);
    EXPECT_EQ(p->calls[1], "SetTime 0.000000");

    // From the left end at -480 this reaches 65, and 545 of 1090 is half the track, so the release
    // seeks to 37.5 of 75 s.
    l->onDrag(knob, Vec2{545, 0});  // the middle
    p->calls.clear();
    l->onDragEnd(knob);
    EXPECT_EQ(p->calls[1], "SetTime 37.500000");
    Pump(0.1);
    EXPECT_TRUE(p->isPlaying());  // the start handler resumed it
}

TEST_F(PromptVideoTest, TheEndRunsOnFinishThenOffersRestart) {
    int finished = 0;
    pm->PlayVideo("short", [&] { ++finished; }, nullptr);
    // Long enough for the start delay and the whole one-second clip.
    Pump(2.0);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Shown("BtnRestart"));
    EXPECT_FALSE(TexEnabled());
    EXPECT_TRUE(pm->IsVideoing());  // the end does not hide the panel
    Click("BtnRestart");
    EXPECT_FALSE(Shown("BtnRestart"));
    EXPECT_TRUE(TexEnabled());
    EXPECT_TRUE(Player("short")->isPlaying());
    // Restart plays from the beginning, not from the end where the clip stopped.
    EXPECT_LT(Player("short")->time(), 0.1);
}

TEST_F(PromptVideoTest, ClosingStopsTheTextureVideoAndRunsTheCloseActionLater) {
    int closed = 0;
    pm->PlayVideo("clip", nullptr, [&] { ++closed; });
    Pump(1.0);
    pm->CloseVideo();
    EXPECT_FALSE(pm->IsVideoing());
    // The player is gone when the call returns, but its close action comes a little later, within
    // 0.25 s.
    EXPECT_EQ(Player("clip"), nullptr);
    EXPECT_EQ(closed, 0);
    Pump(0.25);
    EXPECT_EQ(closed, 1);
    // The action must not run a second time when the panel is already closed.
    pm->CloseVideo();  // hidden: nothing
    Pump(0.5);
    EXPECT_EQ(closed, 1);
}

TEST_F(PromptVideoTest, OnTheMediaPlayerPathClosingRunsTheCloseActionAtOnce) {
    // Must be set before the video is asked for, as it decides which kind of player is used.
    Zimbrel::ON_ANDROID = true;
    int closed = 0;
    pm->PlayVideo("clip", nullptr, [&] { ++closed; });
    Pump(1.0);
    ASSERT_NE(world->nodes->mediaPlayer(), nullptr);
    EXPECT_TRUE(TexEnabled());
    EXPECT_TRUE(Shown("BtnPause"));
    EXPECT_EQ(Text("lblefttime"), "01:15");
    // No time is pumped between the click and the check: here the close action runs within the
    // click.
    Click("btnClose");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(world->nodes->isMediaVideoActive());
}

TEST_F(PromptVideoTest, ClosingBeforeTheDelayedStartCancelsIt) {
    int closed = 0, finished = 0;
    pm->PlayVideo("short", [&] { ++finished; }, [&] { ++closed; });
    // Short of the start delay, so there is no player yet to stop.
    Pump(0.3);
    pm->CloseVideo();
    EXPECT_EQ(closed, 1);  // no player holds it: it runs here
    // Had the start survived, this would be enough for it to create the player, play the clip to
    // its end and run the finish action.
    Pump(2.0);
    EXPECT_EQ(Player("short"), nullptr);
    EXPECT_EQ(world->VideoObject("short"), nullptr);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(closed, 1);
}

TEST_F(PromptVideoTest, ASecondPlayBeforeTheStartReplacesTheFirst) {
    pm->PlayVideo("clip", nullptr, nullptr);
    Pump(0.2);
    pm->PlayVideo("short", nullptr, nullptr);
    // Long enough for both delayed starts; only the second may have taken place.
    Pump(1.0);
    EXPECT_EQ(Player("clip"), nullptr);
    EXPECT_NE(Player("short"), nullptr);
}

TEST_F(PromptVideoTest, ASecondVideoStopsTheFirstWithoutItsCloseAction) {
    int closedFirst = 0, closedSecond = 0;
    pm->PlayVideo("clip", nullptr, [&] { ++closedFirst; });
    Pump(1.0);
    VirtualVideoPlayer* first = Player("clip");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->isPlaying());
    // Replacing a video is not closing the panel, so the first one's close action is dropped and
    // not run, then or later.
    pm->PlayVideo("short", nullptr, [&] { ++closedSecond; });
    EXPECT_EQ(Player("clip"), nullptr);  // stopped at once, released shortly after
    Pump(1.0);
    EXPECT_EQ(world->VideoObject("clip"), nullptr);
    ASSERT_NE(Player("short"), nullptr);
    EXPECT_EQ(closedFirst, 0);
    pm->CloseVideo();
    Pump(0.5);
    EXPECT_EQ(closedSecond, 1);
    EXPECT_EQ(closedFirst, 0);
}

TEST_F(PromptVideoTest, APlayerDestroyedElsewhereLeavesNoActionBehind) {
    int finished = 0;
    // Called on the nodes directly, past the window, so there is no start delay and the video
    // object exists at once.
    world->nodes->PlayVideoOnTexture("short", false, false, [&] { ++finished; }, nullptr, nullptr, nullptr);
    ASSERT_NE(world->VideoObject("short"), nullptr);
    GameObject::Destroy(world->VideoObject("short"));
    // Gives the destruction time to take effect before the name is looked up again.
    Pump(0.1);
    EXPECT_EQ(Player("short"), nullptr);
    // A new player of that name starts clean and its end runs its own action.
    int again = 0;
    world->nodes->PlayVideoOnTexture("short", false, false, [&] { ++again; }, nullptr, nullptr, nullptr);
    Pump(2.0);
    // The first player's finish action must not be left under the name and run when the second
    // clip ends.
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(again, 1);
}

}  // namespace
}  // namespace zimbrel

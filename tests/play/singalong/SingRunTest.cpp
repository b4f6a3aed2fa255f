// The sing-along screen's run: the clock, the colouring, the scroll, the
// count-downs, pause, back, restart and the guide, on the manual clock with
// the null audio device.
#include <algorithm>
#include <set>

#include "device/audio/AudioManager.h"
#include "platform/tween/Tweens.h"
#include "shell/prompt/PromptManager.h"
#include "shell/prompt/WindowPrompt.h"
#include "tests/play/singalong/SingFixture.h"
#include "tools/samplesong/SampleSong.h"

namespace zimbrel {
namespace {
using namespace singtest;

// Drives the sing-along screen through whole runs by stepping a manual clock, so results depend on
// simulated seconds and not on the machine. A case opens a song, lets the count-down run or stops
// its task, then calls the screen's own methods and reads its fields back. Coloured widgets travel
// between two lists, from allcolorUIdatas to changecoloredUIdatas as the clock passes them and
// back on a restart, and several cases follow that path. Platform and strum-mode flags are statics
// shared across tests, so they are set before the screen opens and put back afterwards.
class SingRunTest : public SingTest {
protected:
    // The base set-up comes first because the prompt manager is built on the world it leaves
    // ready. The platform flags are static, so their old values are kept for TearDown; cases run
    // as Android unless they set the flags themselves.
    void SetUp() override {
        SingTest::SetUp();
        android_ = Zimbrel::ON_ANDROID;
        iphone_ = Zimbrel::ON_IPHONE;
        Zimbrel::ON_ANDROID = true;
        Zimbrel::ON_IPHONE = false;
        prompts = std::make_unique<PromptManager>(&world->modules());
        world->prompt.root->promptmanager = prompts.get();
        Run(0.5);  // the prompt window's opening fade
    }
    // Undoes SetUp in reverse. The root's pointer is cleared before the manager it points at is
    // destroyed, and both happen before the base tear-down, while world can still be used.
    void TearDown() override {
        world->prompt.root->promptmanager = nullptr;
        prompts.reset();
        Zimbrel::ON_ANDROID = android_;
        Zimbrel::ON_IPHONE = iphone_;
        SingTest::TearDown();
    }
    // Ten bars of C and G at 4:4 and 120 bpm (20 s) on a 25 s track.
    Sing* OpenSong() {
        // At 120 bpm a beat lasts 0.5 s and a bar 2 s, so the word at 100 ms falls in measure 0
        // and the one at 2100 ms in measure 1.
        Track(25);
        Song(Chart({Bar("C"), Bar("G"), Bar("C"), Bar("G"), Bar("C"), Bar("G"), Bar("C"), Bar("G"), Bar("C"),
                    Bar("G")}),
             Lyric({{0, {{100, "one"}, {2100, "two"}}}}));
        return Open();
    }
    // Restarts the count-down now and runs it to the clock's start.
    void Start(Sing* s) {
        // 4.3 s covers the longest start delay used here, 4.2 s on Android, which leaves the song
        // clock near 0.1 s on return. A failed ASSERT ends only this helper, and the calling case
        // goes on.
        s->OnClickRestartSong();
        Run(4.3);
        ASSERT_TRUE(s->isPlaying);
    }
    // rfind with position 0 can match only at the start of the string, so this counts calls that
    // begin with the prefix.
    int Calls(const std::string& prefix) {
        return int(std::count_if(world->devices.calls.begin(), world->devices.calls.end(),
                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    UISprite* Sprite(Sing* s, const char* node) { return play::NodeAs<UISprite>(*s, node); }

    std::unique_ptr<PromptManager> prompts;
    bool android_ = false, iphone_ = true;
};

// --- clock and sheet ---

TEST_F(SingRunTest, SingRunClockFollowsTheTrack) {
    Sing* s = OpenSong();
    ASSERT_NE(s, nullptr);
    // The count-down would start the song by itself, so its task is stopped and the case sets the
    // clock by hand. Playing and then pausing gives a track whose position can be set and stays
    // put, and the short run makes 0.02 s the frame time that the direct Update calls see.
    Tasks::Stop(s->counterDownTask);
    AudioManager* audio = world->audio.get();
    audio->PlayBGM("1", true, 1, 1);
    audio->PauseBGM(-1);
    Run(0.02);
    // Track 0.20 is more than 0.15 ahead of clock 0, so the clock jumps to 0.05. At 0.10 the gap
    // is small and the clock moves by one frame, 0.02. Track 1.0 against clock 0.5 gives 1.0 -
    // 0.15 = 0.85.
    struct Case {
        float track;
        float clock;
        float want;
    };
    // 0.15 s behind the track, else the frame time.
    for (Case c : {Case{0.20f, 0, 0.05f}, Case{0.10f, 0, 0.02f}, Case{1.0f, 0.5f, 0.85f}}) {
        SCOPED_TRACE(c.track);
        audio->SetBGMPos(c.track);
        s->elapsedTime = c.clock;
        s->isPlaying = true;
        s->Update();
        EXPECT_NEAR(s->elapsedTime, c.want, 1e-4);
        EXPECT_NEAR(s->BGMTimePos, c.track, 1e-3);
    }
}

TEST_F(SingRunTest, SingRunColoursPassedWidgetsByKind) {
    Sing* s = OpenSong();
    ASSERT_NE(s, nullptr);
    Tasks::Stop(s->counterDownTask);
    // The first entry of each kind, its scale and sprite before.
    auto find = [&](const std::string& name) -> UIWidget* {
        // Skips entries at 0.4 s or earlier. The search covers only the waiting list, so a later
        // case picks a widget that earlier cases have not coloured yet.
        for (auto& e : s->allcolorUIdatas)
            if (e.uiwidget && e.uiwidget->gameObject()->name == name && e.time > 0.4f) return e.uiwidget.get();
        return nullptr;
    };
    struct Case {
        const char* name;
        float pulse;  // 0: no pulse
        bool colored;
    };
    for (Case c : {Case{"RowStroke", 1.25f, true}, Case{"DefaultPoint", 1.2f, true}, Case{"ChordBg", 0, true},
                   Case{"two", 0, false}}) {
        SCOPED_TRACE(c.name);
        UIWidget* w = find(c.name);
        ASSERT_NE(w, nullptr);
        float t = 0;
        // The time and scale are read before UpdateColor runs, because a passed entry leaves this
        // list and its pulse changes the scale.
        for (auto& e : s->allcolorUIdatas)
            if (e.uiwidget.get() == w) t = e.time;
        const Vec3 before = w->gameObject()->transform().localScale;
        auto* sprite = dynamic_cast<UISprite*>(w);
        const std::string spriteBefore = sprite ? sprite->spriteName : "";
        // A time equal to the clock is not yet passed.
        s->elapsedTime = t;
        s->UpdateColor();
        EXPECT_EQ(std::count(s->changecoloredUIdatas.begin(), s->changecoloredUIdatas.end(), Sing::colorUIdata{w, t}), 0);
        // One millisecond past the entry's time is enough to move it. Sprites show the change by a
        // name ending in Colored, other widgets by taking changeColor.
        s->elapsedTime = t + 0.001f;
        s->UpdateColor();
        EXPECT_EQ(std::count(s->changecoloredUIdatas.begin(), s->changecoloredUIdatas.end(), Sing::colorUIdata{w, t}), 1);
        if (sprite) {
            EXPECT_EQ(sprite->spriteName, spriteBefore + "Colored");
        } else {
            EXPECT_EQ(w->color, s->changeColor);
        }
        Engine::Get().Tick(0.1);
        // The pulse peaks 0.1 s in and is over after 0.2 s. It multiplies the scale as it was, so
        // a strum mark flipped to a y of -1 would peak at -1.25 and end at -1. A kind with pulse 0
        // is compared with factor 1 and must not move.
        const float k = c.pulse > 0 ? c.pulse : 1;
        EXPECT_NEAR(w->gameObject()->transform().localScale.x, before.x * k, 0.02);
        EXPECT_NEAR(w->gameObject()->transform().localScale.y, before.y * k, 0.02);
        Engine::Get().Tick(0.1);
        EXPECT_NEAR(w->gameObject()->transform().localScale.y, before.y, 1e-3);
    }
}

TEST_F(SingRunTest, SingRunRowsShownAroundTheMeasureAndTheIntro) {
    struct Case {
        const char* name;
        bool intro;
        std::vector<int> shown;
    };
    // In measure 0 the rows 0 to 2 are shown. When the first chord stands in row 4, rows 4 to 6
    // are shown as well, while row 3 between the two groups stays hidden.
    for (const Case& c : {Case{"no intro", false, {0, 1, 2}}, Case{"intro ending at row 4", true, {0, 1, 2, 4, 5, 6}}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<B>> m;
        // An intro row holds a single rest of four beats, which fills its 4:4 measure, and four
        // such rows put the first chord in row 4.
        for (int i = 0; i < 8; ++i) m.push_back(c.intro && i < 4 ? std::vector<B>{B{"", {}, 0, 4, true}} : Bar("C"));
        if (c.intro) m[5] = Bar("G");
        else m[1] = Bar("G");
        Track(20);
        Song(Chart(m));
        Sing* s = Open();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->isNeedTimer, c.intro);
        Tasks::Stop(s->counterDownTask);
        s->currentMeasureIndex = 0;
        s->UpdateColor();
        std::vector<int> shown;
        for (auto& [key, row] : s->measureIndex2SingleRow)
            if (row->gameObject()->activeSelf()) shown.push_back(key);
        EXPECT_EQ(shown, c.shown);
        world->modules().GoBack();
        Run(0.02);
    }
}

TEST_F(SingRunTest, SingRunScrollsFromMeasureOneAndLightsBeatsAfterTheFirst) {
    struct Case {
        bool strum;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.strum);
        UserDataUk::songStrikeMode = c.strum;
        Sing* s = OpenSong();
        ASSERT_NE(s, nullptr);
        Start(s);
        // Measure 0: no scroll; beat 0 was lit by the count-down only.
        world->devices.calls.clear();
        // Start leaves the clock about 0.1 s in, so one more second stays inside measure 0, which
        // ends at 2 s. The further 1.3 s below brings it to about 2.4 s, in measure 1.
        Run(1.0);
        EXPECT_EQ(s->currentMeasureIndex, 0);
        EXPECT_FALSE(s->currentSpringPanel);
        const int measure0 = Calls("right");
        Run(1.3);
        ASSERT_EQ(s->currentMeasureIndex, 1);
        ASSERT_TRUE(s->currentSpringPanel);
        EXPECT_EQ(s->currentSpringPanel->target, (Vec3{0, 385, 0}));
        EXPECT_FLOAT_EQ(s->currentSpringPanel->strength, 6);
        // Every beat after the first lit once.
        EXPECT_EQ(Calls("right"), c.strum ? 0 : s->currentBeatIndex);
        EXPECT_EQ(measure0 > 0, !c.strum);
        EXPECT_EQ(Calls("window"), 0);  // nothing is judged
        world->modules().GoBack();
        Run(0.02);
    }
    UserDataUk::songStrikeMode = false;
}

TEST_F(SingRunTest, SingRunRestartRevertsColours) {
    Sing* s = OpenSong();
    ASSERT_NE(s, nullptr);
    // Taken before play starts, while the sheet's entries and the strip markers are still waiting
    // in the list.
    const size_t entries = s->allcolorUIdatas.size();
    Start(s);
    Run(3);  // into measure 1: the strip markers are queued again
    ASSERT_FALSE(s->changecoloredUIdatas.empty());
    s->OnClickRestartSong();
    EXPECT_TRUE(s->changecoloredUIdatas.empty());
    // Every sheet entry back once; the strip markers only as the strip queued them.
    std::set<std::pair<const UIWidget*, float>> seen;
    // insert reports false for a widget and time already in the set, so an entry put back twice
    // fails here.
    for (auto& e : s->allcolorUIdatas) EXPECT_TRUE(seen.insert({e.uiwidget.get(), e.time}).second);
    std::set<const UIWidget*> markers;
    for (auto& m : s->strokePoolUsing) markers.insert(m.get());
    size_t sheet = 0;
    for (auto& e : s->allcolorUIdatas) sheet += !markers.count(e.uiwidget.get());
    // At set-up each strip marker has one entry, four in 4:4, so the sheet's share is the opening
    // count less the markers. Markers are counted apart because measure 1 queues them again with
    // later times.
    EXPECT_EQ(sheet, entries - markers.size());
    for (auto& e : s->allcolorUIdatas) {
        if (auto* sp = dynamic_cast<UISprite*>(e.uiwidget.get())) {
            EXPECT_EQ(sp->spriteName.find("Colored"), std::string::npos);
        }
    }
    EXPECT_FALSE(s->isPlaying);
    EXPECT_TRUE(Tasks::Running(s->counterDownTask));
}

// --- count-down and pause ---

TEST_F(SingRunTest, SingRunCountDownByPlatformAndRecording) {
    struct Case {
        const char* name;
        bool android, iphone, record;
        double start;
    };
    for (Case c : {Case{"Android", true, false, false, 4.2}, Case{"iPhone", false, true, false, 4.1},
                   Case{"recording", true, false, true, 4.0}}) {
        SCOPED_TRACE(c.name);
        Zimbrel::ON_ANDROID = c.android;
        Zimbrel::ON_IPHONE = c.iphone;
        Sing* s = OpenSong();
        ASSERT_NE(s, nullptr);
        // Recording is switched on before the restart so that the new count-down already uses its
        // delay, 4.0 s in place of Android's 4.2 s.
        if (c.record) s->OnClickRecord();
        s->OnClickRestartSong();
        UISprite* figure = Sprite(s, "CounterDown");
        Run(1.02);
        EXPECT_TRUE(figure->gameObject()->activeSelf());
        EXPECT_EQ(figure->spriteName, "ready3");
        Run(1.0);
        EXPECT_EQ(figure->spriteName, "ready2");
        Run(1.0);
        EXPECT_EQ(figure->spriteName, "ready1");
        // 3.02 s have passed, so this stops 0.04 s short of the start and the next run ends 0.02 s
        // beyond it. On Android that is 1.14 s more, to 4.16 s, and then 4.22 s.
        Run(c.start - 3.02 - 0.04);
        EXPECT_FALSE(s->isPlaying);
        Run(0.06);
        EXPECT_TRUE(s->isPlaying);
        EXPECT_TRUE(s->isGameStart);
        EXPECT_FALSE(figure->gameObject()->activeSelf());
        world->modules().GoBack();
        Run(0.02);
    }
}

TEST_F(SingRunTest, SingRunIntroTimerAndItsCancelByRestart) {
    Sing* s = OpenSong();
    ASSERT_NE(s, nullptr);
    // OpenSong's chart has a chord in row 0 and so needs no intro timer; the fields are set by
    // hand before the restart that uses them. A delay of 9 s gives three segments of 3 s each,
    // filled one after another from 4 s on.
    s->isNeedTimer = true;
    s->startIndex = 0;
    s->startDelayTime = 9;
    s->OnClickRestartSong();
    UISprite* t1 = Sprite(s, "Timer1");
    UISprite* t2 = Sprite(s, "Timer2");
    UISprite* t3 = Sprite(s, "Timer3");
    GameObject* timer = play::FindNode(*s, "StartTimer");
    Run(5.5);  // 1.5 s into the first segment
    EXPECT_TRUE(timer->activeSelf());
    EXPECT_NEAR(t1->fillAmount(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(t2->fillAmount(), 0);
    Run(3);  // 8.5 s: second segment half full
    EXPECT_NEAR(t1->fillAmount(), 1, 1e-3);
    EXPECT_NEAR(t2->fillAmount(), 0.5f, 0.02f);
    // The third segment fills from 10 s to 13 s, and the timer is hidden once it is full.
    Run(4.52);  // 13.02 s
    EXPECT_FALSE(timer->activeSelf());
    EXPECT_NEAR(t3->fillAmount(), 1, 1e-3);

    // A restart at 8 s cancels the pending steps and empties the segments.
    s->OnClickRestartSong();
    // At 8 s the first segment is full and the second a third full, with the step for the third
    // still due at 10 s.
    Run(8);
    s->OnClickRestartSong();
    EXPECT_FLOAT_EQ(t1->fillAmount(), 0);
    EXPECT_FLOAT_EQ(t2->fillAmount(), 0);
    EXPECT_EQ(s->timerID1, -1);
    Run(2.5);  // the old step for the third segment would have run at 10 s
    EXPECT_FLOAT_EQ(t3->fillAmount(), 0);
    EXPECT_FLOAT_EQ(t2->fillAmount(), 0);
    EXPECT_TRUE(timer->activeSelf());  // the new count-down shows it
}

TEST_F(SingRunTest, SingRunPauseAndResumeCount) {
    for (bool practice : {false, true}) {
        SCOPED_TRACE(practice);
        Sing* s = OpenSong();
        ASSERT_NE(s, nullptr);
        Start(s);
        s->practiceMode = practice;
        s->OnClickPause();
        EXPECT_FALSE(s->isPlaying);
        EXPECT_TRUE(s->isPause);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0);
        EXPECT_TRUE(Active(s, "btnPlay"));
        EXPECT_FALSE(Active(s, "btnPause"));
        const float clock = s->elapsedTime;
        s->OnClickPlay();
        // disableTime is set 3.05 s ahead, just past the three figures of one second each.
        EXPECT_NEAR(world->prompt.nodes->disableTime() - Time::time(), 3.05f, 1e-3);
        EXPECT_EQ(Sprite(s, "CounterDown")->spriteName, "ready3");
        // ready3 shows at once, ready1 after 2 s, and play goes on at about 3 s; the checks sit
        // 0.04 s after each step. The song clock must stand still meanwhile, or the words would
        // run ahead of the held track.
        Run(2.04);
        EXPECT_EQ(Sprite(s, "CounterDown")->spriteName, "ready1");
        EXPECT_FALSE(s->isPlaying);
        EXPECT_FLOAT_EQ(s->elapsedTime, clock);
        Run(1.0);
        EXPECT_TRUE(s->isPlaying);
        EXPECT_FALSE(s->isPause);
        EXPECT_FALSE(Active(s, "CounterDown"));
        EXPECT_TRUE(Active(s, "btnPause"));
        EXPECT_FALSE(Active(s, "btnPlay"));
        EXPECT_GT(world->audio->GetBGMPos(), 0.0f);
        world->modules().GoBack();
        Run(0.02);
    }
}

TEST_F(SingRunTest, SingRunBackAsksAndItsSecondButtonResumes) {
    Sing* s = OpenSong();
    ASSERT_NE(s, nullptr);
    // Leaving may destroy the screen, so a weak pointer is kept beside s, and the end of the case
    // accepts a screen that is gone or one that is no longer active.
    Weak<Sing> screen(s);
    Start(s);
    s->OnClickBack();
    EXPECT_TRUE(s->isPause);
    WindowPrompt* w = prompts->promptUI.get();
    ASSERT_NE(w, nullptr);
    // Cancel does not resume at once but after a count of about three seconds, hence the 3.1 s.
    w->OnClickCancel();
    Run(3.1);
    EXPECT_TRUE(s->isPlaying);
    // Back again, then its first button leaves.
    s->OnClickBack();
    w->OnClickOk();
    Run(1.5);
    EXPECT_TRUE(!screen || !screen->gameObject()->activeInHierarchy());
}

// --- guide ---

TEST_F(SingRunTest, SingRunGuideStepsAndOneCountDown) {
    Track(25);
    Song(Chart({Bar("C"), Bar("G"), Bar("C"), Bar("G"), Bar("C"), Bar("G")}));
    Sing* s = Open(true);
    ASSERT_NE(s, nullptr);
    auto stepShown = [&] {
        // Returns the number of the one step node shown, 0 when none is and -1 when several are,
        // so a step left visible behind the next one fails the check.
        int shown = 0;
        for (int i = 1; i <= 6; ++i)
            if (Active(s, ("step" + std::to_string(i)).c_str())) shown = shown ? -1 : i;
        return shown;
    };
    auto* bg = play::NodeAs<UIButton>(*s, "bgguide");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(s->currentGuideStep, 1);
    EXPECT_EQ(stepShown(), 1);
    EXPECT_FALSE(Tasks::Running(s->counterDownTask));
    // Step 1 moves on by itself after 3 s, without a click.
    Run(3.02);
    ASSERT_EQ(s->currentGuideStep, 2);
    bg->OnClick();  // only steps 4 and 5 skip
    EXPECT_EQ(s->currentGuideStep, 2);
    ASSERT_TRUE(s->currentGuideButton);
    EXPECT_EQ(s->currentGuideButton->gameObject()->name, "btnPracticeMode");
    EXPECT_EQ(s->currentGuideButton->gameObject()->parent(), s->GuideNode->gameObject());
    s->currentGuideButton->OnClick();
    EXPECT_EQ(s->currentGuideStep, 3);
    EXPECT_FALSE(s->currentGuideObject);
    // Step 3 takes its object only after about 0.7 s, so the pointer is empty right after the
    // click and must be filled by now.
    Run(0.72);
    ASSERT_TRUE(s->currentGuideObject);
    GameObject* speed = s->currentGuideObject.get();
    EXPECT_EQ(speed->name, "btnSpeed");
    // A listener that is missing and one marked destroyed both count as removed.
    EXPECT_EQ(speed->GetComponent<UIEventListener>() == nullptr || speed->GetComponent<UIEventListener>()->destroyed(), true);
    ASSERT_NE(speed->GetComponent<UIButton>(), nullptr);
    speed->GetComponent<UIButton>()->OnClick();
    EXPECT_EQ(s->currentGuideStep, 4);
    EXPECT_EQ(stepShown(), 4);
    bg->OnClick();
    EXPECT_EQ(s->currentGuideStep, 5);
    bg->OnClick();
    EXPECT_EQ(s->currentGuideStep, 6);
    bg->OnClick();
    EXPECT_EQ(s->currentGuideStep, 6);
    ASSERT_TRUE(s->currentGuideButton);
    EXPECT_EQ(s->currentGuideButton->gameObject()->name, "btnPlayMode");
    // Cleared so that only sounds from this click on are counted. One count-down sounds timer
    // three times, so two running together would give six.
    world->sounds.clear();
    s->currentGuideButton->OnClick();  // its own restart, then step 7
    EXPECT_EQ(s->currentGuideStep, 7);
    EXPECT_FALSE(s->isguide);
    EXPECT_FALSE(Active(s, "GuideNode"));
    Run(4.3);
    EXPECT_TRUE(s->isPlaying);
    EXPECT_EQ(std::count(world->sounds.begin(), world->sounds.end(), "timer"), 3);
}

// --- the sample song from count-down to the end ---

TEST_F(SingRunTest, SingRunSampleSongToTheEnd) {
    const std::string chart = ReadFile(fs::path(ZIMBREL_SOURCE_DIR) / "package/Cource/sample_song.json").value_or("");
    samplesong::Song song;
    ASSERT_TRUE(samplesong::ReadSong(chart, song, nullptr));
    // The backing track is rendered from the same song and written as track 1, so the track runs
    // as long as the chart needs.
    ASSERT_TRUE(chordsynth::WriteWav((data_.path() / "Wav" / "1.wav").string(),
                                     samplesong::RenderBacking(song, 8000), 8000));
    Sing* s = Open();
    ASSERT_NE(s, nullptr);
    Weak<Sing> screen(s);
    // Words and chord names not yet coloured.
    auto uncoloured = [&] {
        int n = 0;
        for (auto& e : s->allcolorUIdatas)
            if (dynamic_cast<UILabel*>(e.uiwidget.get())) ++n;
        return n;
    };
    ASSERT_GT(uncoloured(), 0);
    // Negative control: half-way through, labels still wait.
    Run(4.3 + song.length / 2);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(s->isPlaying);
    EXPECT_GT(uncoloured(), 0);
    // Labels already coloured sit in the second list by now, so both lists are gathered. Weak
    // pointers let the later check notice a label that was destroyed.
    std::vector<Weak<UILabel>> labels;
    for (auto& e : s->allcolorUIdatas)
        if (auto* l = dynamic_cast<UILabel*>(e.uiwidget.get())) labels.push_back(l);
    for (auto& e : s->changecoloredUIdatas)
        if (auto* l = dynamic_cast<UILabel*>(e.uiwidget.get())) labels.push_back(l);
    // On: every word and chord name coloured before the end, then back.
    int guard = 0;
    while (screen && !s->isGameEnd && uncoloured() > 0 && ++guard < 5000) Run(0.02);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(s->isGameEnd);
    EXPECT_EQ(uncoloured(), 0);
    for (auto& l : labels) {
        ASSERT_TRUE(l);
        EXPECT_EQ(l->color, s->changeColor);
    }
    // Cleared so that the content call found below must come from the end of the song. guard is
    // not reset, so the two loops share 5000 runs of 0.02 s, 100 s in all.
    world->devices.calls.clear();
    while (screen && !s->isGameEnd && ++guard < 5000) Run(0.02);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(s->isGameEnd);
    EXPECT_FALSE(s->isGameStart);
    EXPECT_NE(std::find(world->devices.calls.begin(), world->devices.calls.end(), "content 1"),
              world->devices.calls.end());
    Run(1.5);
    EXPECT_TRUE(!screen || !screen->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace zimbrel

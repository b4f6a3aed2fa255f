// The sing-along screen's practice mode: the measure seek and its jumps, the
// flags, the speed knob, the switches and the settings panel, on the manual
// clock with the null audio device.
#include <algorithm>

#include "device/audio/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "tests/play/singalong/SingFixture.h"
#include "tools/samplesong/SampleSong.h"

namespace zimbrel {
namespace {
using namespace singtest;
using Jump = Sing::SeekJump;

class SingPracticeTest : public SingTest {
protected:
    void SetUp() override {
        SingTest::SetUp();
        android_ = Zimbrel::ON_ANDROID;
        iphone_ = Zimbrel::ON_IPHONE;
        // No platform wait after the count-down.
        Zimbrel::ON_ANDROID = false;
        Zimbrel::ON_IPHONE = false;
    }
    void TearDown() override {
        Zimbrel::ON_ANDROID = android_;
        Zimbrel::ON_IPHONE = iphone_;
        UserDataUk::currentCourceMusicName_Voice = "";
        SingTest::TearDown();
    }
    // Four bars of rest (an intro ending at row 4), then six bars of C and G:
    // 20 s at 120 bpm in 4:4, on a 25 s track.
    Sing* OpenIntroSong() {
        Track(25);
        std::vector<std::vector<B>> m;
        for (int i = 0; i < 4; ++i) m.push_back({B{"", {}, 0, 4, true}});
        for (int i = 0; i < 6; ++i) m.push_back(Bar(i % 2 ? "G" : "C"));
        Song(Chart(m));
        return Open();
    }
    // Practice mode, its count-down run to the clock's start.
    void StartPractice(Sing* s) {
        s->ChangePracticeMode();
        Run(4.04);
        ASSERT_TRUE(s->isPlaying);
        ASSERT_TRUE(s->practiceMode);
    }
    AudioSource* Track1() { return world->audio->Track(1); }
    static GameObject* Go(Sing* s, const char* node) { return play::FindNode(*s, node); }
    static float X(Sing* s, const char* node) { return Go(s, node)->transform().localPosition.x; }
    static void SetX(Sing* s, const char* node, float x) { Go(s, node)->transform().localPosition.x = x; }
    // The axis x of a time on a track of `length` seconds.
    static float AxisX(float t, float length) { return t * 1440 / length - 720; }
    float SheetY(Sing* s) { return s->songView->gameObject()->transform().localPosition.y; }

    bool android_ = false, iphone_ = true;
};

// --- the seek ---

TEST_F(SingPracticeTest, SingPracticeSeekByJump) {
    struct Case {
        const char* name;
        Jump jump;
        float t;  // flag A's or the tip's time
        bool recording;
        // Expected; measure -1 and row -1: unchanged.
        float clock;
        int measure;
        float track;
        int row;
    };
    const Case cases[] = {
        {"loop at B, A at the far left", Jump::LoopAtB, 0, false, 0, 0, 0, 4},
        {"loop at B, A inside measure 6", Jump::LoopAtB, 13.1f, false, 12, 6, 12, 6},
        {"loop at B, A past the last measure", Jump::LoopAtB, 22.5f, false, -1, -1, 22.5f, -1},
        {"loop at the end, A inside measure 5", Jump::LoopAtEnd, 10.5f, false, 10, 5, 10, 5},
        {"btnToBegin, A inside measure 2 of the intro", Jump::FlagA, 5, false, 4, 2, 4, 4},
        {"play tip inside measure 7", Jump::PlayTip, 15, false, 14, 7, 14, 7},
        {"play tip while recording", Jump::PlayTip, 15, true, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sing* s = OpenIntroSong();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->startIndex, 4);
        if (c.jump == Jump::PlayTip) {
            s->OnClickRestartSong();
            Run(4.04);
        } else {
            StartPractice(s);
        }
        Run(11);  // into measure 5, colours passed
        ASSERT_EQ(s->currentMeasureIndex, 5);
        ASSERT_FALSE(s->changecoloredUIdatas.empty());
        s->recordingState = c.recording;
        const float clock = s->elapsedTime, track = world->audio->GetBGMPos(), sheet = SheetY(s);
        const size_t coloured = s->changecoloredUIdatas.size();
        const float x = AxisX(c.t, 25);
        switch (c.jump) {
            case Jump::LoopAtB:
                SetX(s, "btnFlagA", x);
                SetX(s, "btnFlagB", AxisX(10, 25));  // behind the track
                s->UpdateProcessFill();
                break;
            case Jump::LoopAtEnd:
                SetX(s, "btnFlagA", x);
                s->isGameEnd = true;
                s->isPlaying = false;
                s->Update();
                EXPECT_FALSE(s->isGameEnd);
                EXPECT_TRUE(s->isPlaying);  // practice goes on looping
                break;
            case Jump::FlagA:
                SetX(s, "btnFlagA", x);
                play::NodeAs<UIButton>(*s, "btnToBegin")->OnClick();
                break;
            case Jump::PlayTip:
                SetX(s, "processTip", x);
                play::NodeAs<UIEventListener>(*s, "processTip")->onPress(Go(s, "processTip"), false);
                break;
        }
        if (c.measure < 0) {
            EXPECT_FLOAT_EQ(s->elapsedTime, clock);
            EXPECT_EQ(s->currentMeasureIndex, 5);
            EXPECT_EQ(s->changecoloredUIdatas.size(), coloured);
        } else {
            EXPECT_FLOAT_EQ(s->elapsedTime, c.clock);
            EXPECT_EQ(s->currentMeasureIndex, c.measure);
            EXPECT_EQ(s->currentBeatIndex, 0);
            EXPECT_EQ(s->lastMeasureIndex, 0);
            EXPECT_TRUE(s->changecoloredUIdatas.empty());
        }
        EXPECT_NEAR(world->audio->GetBGMPos(), c.track < 0 ? track : c.track, 1e-3);
        EXPECT_FLOAT_EQ(SheetY(s), c.row < 0 ? sheet : 385.0f * float(c.row));
        if (c.measure >= s->startIndex) {
            // The target measure is new on the next frame: the sheet scrolls to it.
            Run(0.02);
            EXPECT_EQ(s->lastMeasureIndex, c.measure);
            ASSERT_TRUE(s->currentSpringPanel);
            EXPECT_EQ(s->currentSpringPanel->target, (Vec3{0, 385.0f * float(c.measure), 0}));
        }
        s->recordingState = false;
        world->modules().GoBack();
        Run(0.02);
    }
}

TEST_F(SingPracticeTest, SingPracticeFillBetweenTheFlags) {
    Sing* s = OpenIntroSong();
    ASSERT_NE(s, nullptr);
    auto* fill = play::NodeAs<UISprite>(*s, "processFillPractice");
    ASSERT_NE(fill, nullptr);
    fill->SetDimensions(500, fill->height);
    StartPractice(s);
    EXPECT_LT(fill->width, 10);  // emptied on entry, the clock just started
    SetX(s, "btnFlagA", AxisX(5, 25));
    struct Case {
        float pos;
        int width;
    };
    // Below A's share: 2; else 2 + (a - a_A) x 1438.
    for (Case c : {Case{2, 2}, Case{5, 2}, Case{10, int(2 + (5.0f / 25) * 1438)}}) {
        s->BGMTimePos = c.pos;
        s->UpdateProcessFill();
        EXPECT_EQ(fill->width, c.width) << c.pos;
    }
}

// --- flags ---

TEST_F(SingPracticeTest, SingPracticeFlagsSnapAndKeepApart) {
    // 60 bars at 120 bpm in 4:4 on a 120 s track: one measure is 2 s.
    Track(120);
    std::vector<std::vector<B>> m;
    for (int i = 0; i < 60; ++i) m.push_back(Bar(i % 2 ? "G" : "C"));
    Song(Chart(m));
    Sing* s = Open();
    ASSERT_NE(s, nullptr);
    StartPractice(s);
    EXPECT_FLOAT_EQ(s->practiceMaxTime, 118);
    EXPECT_NEAR(X(s, "btnFlagB"), AxisX(118, 120), 1e-3);
    EXPECT_EQ(Go(s, "btnFlagA")->transform().localPosition, (Vec3{-720, 30, 0}));
    auto* a = play::NodeAs<UIEventListener>(*s, "btnFlagA");
    auto* b = play::NodeAs<UIEventListener>(*s, "btnFlagB");
    ASSERT_TRUE(a->onDrag && a->onPress && b->onDrag && b->onPress);

    // B released at 0 snaps to the measure that holds 59.17 s (58 s), then,
    // unmoved, one measure earlier.
    SetX(s, "btnFlagB", 0);
    b->onPress(b->gameObject(), true);
    EXPECT_FLOAT_EQ(X(s, "btnFlagB"), 0);
    EXPECT_TRUE(s->isPlaying);  // pressing B does not stop the clock
    b->onPress(b->gameObject(), false);
    EXPECT_NEAR(X(s, "btnFlagB"), -24, 1e-3);
    b->onPress(b->gameObject(), false);
    EXPECT_NEAR(X(s, "btnFlagB"), -48, 1e-3);

    // Drags: clamped to the axis and kept 60 apart.
    struct Case {
        bool flagA;
        float delta, want;
    };
    for (Case c : {Case{true, 2000, -108}, Case{true, -5000, -720}, Case{false, -5000, -660}, Case{false, 5000, 720}}) {
        UIEventListener* l = c.flagA ? a : b;
        l->onDrag(l->gameObject(), {c.delta, 40});
        EXPECT_FLOAT_EQ(l->gameObject()->transform().localPosition.x, c.want) << c.delta;
        EXPECT_FLOAT_EQ(l->gameObject()->transform().localPosition.y, 30);
    }
    // B released past the last measure: back to the latest measure start.
    b->onPress(b->gameObject(), false);
    EXPECT_NEAR(X(s, "btnFlagB"), AxisX(118, 120), 1e-3);

    // A held stops the clock; its release starts it again.
    a->onPress(a->gameObject(), true);
    EXPECT_FALSE(s->isPlaying);
    const float held = s->elapsedTime;
    Run(0.2);
    EXPECT_FLOAT_EQ(s->elapsedTime, held);
    a->onPress(a->gameObject(), false);
    EXPECT_TRUE(s->isPlaying);
    EXPECT_FLOAT_EQ(s->elapsedTime, 0);  // A at the far left
}

TEST_F(SingPracticeTest, SingPracticeWithoutATrackLengthNothingDividesByZero) {
    Sing* s = OpenIntroSong();
    ASSERT_NE(s, nullptr);
    StartPractice(s);
    Track1()->SetClip(nullptr);
    ASSERT_FLOAT_EQ(world->audio->GetBGMLength(), 0);
    const float b = X(s, "btnFlagB");
    auto* flagB = play::NodeAs<UIEventListener>(*s, "btnFlagB");
    flagB->onPress(flagB->gameObject(), false);
    EXPECT_FLOAT_EQ(X(s, "btnFlagB"), b);  // no time to snap to
    EXPECT_FLOAT_EQ(s->AxisTime(300), 0);
    // The share reads 0: no loop, an empty fill.
    const float clock = s->elapsedTime;
    s->BGMTimePos = 12;
    s->UpdateProcessFill();
    EXPECT_FLOAT_EQ(s->elapsedTime, clock);
    EXPECT_EQ(play::NodeAs<UISprite>(*s, "processFillPractice")->width, 2);
    // Flag A's release seeks to time 0.
    play::NodeAs<UIButton>(*s, "btnToBegin")->OnClick();
    EXPECT_FLOAT_EQ(s->elapsedTime, 0);
    EXPECT_EQ(s->currentMeasureIndex, 0);
}

// --- speed knob ---

TEST_F(SingPracticeTest, SingPracticeSpeedKnob) {
    Sing* s = OpenIntroSong();
    ASSERT_NE(s, nullptr);
    StartPractice(s);
    auto* knob = play::NodeAs<UIEventListener>(*s, "btnSpeed");
    auto* label = play::NodeAs<UILabel>(*s, "lbSpeed");
    ASSERT_TRUE(knob && label && knob->onDrag && knob->onPress);
    struct Case {
        float drag;  // from the knob's x of 60
        float x;
        int speed;
        const char* text;
    };
    for (Case c : {Case{51, 170, 30, "1.3X"}, Case{-70, -60, -15, "0.85X"}, Case{-1000, -170, -30, "0.7X"},
                   Case{0, 60, 0, "1X"}, Case{-169, -60, -15, "0.85X"}}) {
        SCOPED_TRACE(c.text);
        knob->gameObject()->transform().localPosition = {60, 0, 0};
        s->currentSpeed = 0;
        Track1()->pitch = 0.5f;  // a mixer call resets it
        knob->onDrag(knob->gameObject(), {c.drag, 0});
        // A drag changes the label only.
        EXPECT_EQ(label->text(), Sing::SpeedLabel(std::clamp(60 + c.drag, -170.0f, 170.0f)));
        EXPECT_EQ(s->currentSpeed, 0);
        knob->onPress(knob->gameObject(), true);  // touch-down: nothing
        EXPECT_EQ(s->currentSpeed, 0);
        knob->onPress(knob->gameObject(), false);
        EXPECT_EQ(knob->gameObject()->transform().localPosition, (Vec3{c.x, 0, 0}));
        EXPECT_EQ(s->currentSpeed, c.speed);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_FLOAT_EQ(Track1()->pitch, c.speed == 0 ? 0.5f : 1 + float(c.speed) / 100);
    }
    // 111 is above 110; -10 is not above -10.
    EXPECT_STREQ(Sing::SpeedLabel(111), "1.3X");
    EXPECT_STREQ(Sing::SpeedLabel(-10), "0.85X");
    // During the guide a release does nothing.
    s->isguide = true;
    knob->gameObject()->transform().localPosition = {-170, 0, 0};
    knob->onPress(knob->gameObject(), false);
    EXPECT_EQ(s->currentSpeed, -15);
    EXPECT_FLOAT_EQ(knob->gameObject()->transform().localPosition.x, -170);
}

// --- switches and the settings panel ---

TEST_F(SingPracticeTest, SingPracticeSwitches) {
    Sing* s = OpenIntroSong();
    ASSERT_NE(s, nullptr);
    // Without a vocal track the vocal switch does nothing.
    auto* pl = play::NodeAs<UISprite>(*s, "PlOn");
    const std::string plSprite = pl->spriteName;
    const int32_t mode = s->libsongMode;
    world->sounds.clear();
    play::NodeAs<UIButton>(*s, "PlOn")->OnClick();
    EXPECT_FALSE(s->peopleVoiceOn);
    EXPECT_EQ(s->libsongMode, mode);
    EXPECT_EQ(pl->spriteName, plSprite);
    EXPECT_TRUE(world->sounds.empty());

    // Metronome.
    play::NodeAs<UIButton>(*s, "BMOn")->OnClick();
    EXPECT_TRUE(s->beatMachineOn);
    EXPECT_EQ(play::NodeAs<UISprite>(*s, "BMOn")->spriteName, "singOn");

    // Strum marks swap with the beat dots, and back.
    ASSERT_FALSE(s->strokeWidgets.empty());
    ASSERT_FALSE(s->defaultStrokeWidgets.empty());
    for (bool on : {false, true}) {
        play::NodeAs<UIButton>(*s, "BnOn")->OnClick();
        EXPECT_EQ(s->beatNotifyOn, on);
        EXPECT_EQ(play::NodeAs<UISprite>(*s, "BnOn")->spriteName, on ? "singOn" : "singOff");
        for (auto& w : s->strokeWidgets) EXPECT_EQ(w->gameObject()->activeSelf(), on);
        for (auto& w : s->defaultStrokeWidgets) EXPECT_EQ(w->gameObject()->activeSelf(), !on);
    }
    EXPECT_EQ(std::count(world->sounds.begin(), world->sounds.end(), "button1"), 3);

    // The tuner opens over the screen.
    world->scriptLoads.clear();
    play::NodeAs<UIButton>(*s, "TuneButton")->OnClick();
    ASSERT_EQ(world->scriptLoads.size(), 1u);
    EXPECT_EQ(world->scriptLoads[0]->moduleID(), 8);
}

TEST_F(SingPracticeTest, SingPracticeHandlersBoundOncePerScreen) {
    Sing* s = OpenIntroSong();
    ASSERT_NE(s, nullptr);
    std::vector<size_t> counts;
    auto handlers = [&] {
        std::vector<size_t> n;
        for (const char* b : {"btnSetting", "btnSettingPractice", "GameMask", "TuneButton", "PlOn", "BMOn", "BnOn",
                              "btnPracticeMode", "btnToBegin"})
            n.push_back(play::NodeAs<UIButton>(*s, b)->onClick.size());
        return n;
    };
    counts = handlers();
    for (size_t n : counts) EXPECT_EQ(n, 1u);
    world->modules().GoBack();
    Run(0.02);
    Sing* again = OpenIntroSong();
    ASSERT_EQ(again, s);  // the hidden instance shown again
    EXPECT_EQ(handlers(), counts);
    // One metronome click flips it once.
    const bool on = s->beatMachineOn;
    play::NodeAs<UIButton>(*s, "BMOn")->OnClick();
    EXPECT_NE(s->beatMachineOn, on);
}

TEST_F(SingPracticeTest, SingPracticeSettingsPanelResume) {
    struct Case {
        const char* name;
        bool practice;
        bool vocalChange;
    };
    for (Case c : {Case{"play mode, unchanged", false, false}, Case{"practice, vocal switched", true, true}}) {
        SCOPED_TRACE(c.name);
        UserDataUk::currentCourceMusicName_Voice = c.vocalChange ? "4" : "";
        std::vector<float> silence(25 * 8000, 0.0f);
        ASSERT_TRUE(chordsynth::WriteWav((data_.path() / "Wav" / "4.wav").string(), silence, 8000));
        Sing* s = OpenIntroSong();
        ASSERT_NE(s, nullptr);
        if (c.practice) {
            StartPractice(s);
        } else {
            s->OnClickRestartSong();
            Run(4.04);
        }
        ASSERT_TRUE(s->isPlaying);
        GameObject* panel = Go(s, "SettingUI");
        play::NodeAs<UIButton>(*s, c.practice ? "btnSettingPractice" : "btnSetting")->OnClick();
        EXPECT_EQ(Active(s, "bgSetting"), !c.practice);
        EXPECT_EQ(Active(s, "bgSettingPractice"), c.practice);
        EXPECT_TRUE(s->isPause);
        EXPECT_FALSE(s->isPlaying);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0);
        EXPECT_TRUE(Active(s, "GameMask"));
        Run(0.1);  // the slide runs on unscaled time
        EXPECT_LT(panel->transform().localPosition.x, -100);
        Run(0.12);
        EXPECT_FLOAT_EQ(panel->transform().localPosition.x, -650);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0);
        if (c.vocalChange) play::NodeAs<UIButton>(*s, "PlOn")->OnClick();
        play::NodeAs<UIButton>(*s, "GameMask")->OnClick();
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        EXPECT_FALSE(Active(s, "GameMask"));
        EXPECT_EQ(Tasks::Running(s->gameResumeTask), c.vocalChange);
        Run(0.1);
        EXPECT_EQ(Tasks::Running(s->gameResumeTask), c.vocalChange);
        Run(0.12);
        EXPECT_FLOAT_EQ(panel->transform().localPosition.x, 0);
        EXPECT_TRUE(Tasks::Running(s->gameResumeTask));
        Run(3.1);
        EXPECT_TRUE(s->isPlaying);
        if (c.vocalChange) {
            // The resume ends with PlayTracks, which sounds the vocal track.
            EXPECT_EQ(s->libsongMode, 21);
            ASSERT_NE(world->audio->Track(4), nullptr);
            EXPECT_FLOAT_EQ(world->audio->Track(4)->volume, 1);
        }
        world->modules().GoBack();
        Run(0.02);
    }
}

// --- entering and leaving practice mode ---

TEST_F(SingPracticeTest, SingPracticeEnterAndLeave) {
    Sing* s = OpenIntroSong();
    ASSERT_NE(s, nullptr);
    s->OnClickRestartSong();
    Run(4.04);
    // Blocked while recording.
    s->recordingState = true;
    s->ChangePracticeMode();
    EXPECT_FALSE(s->practiceMode);
    s->recordingState = false;

    // Entry resets the speed to 1X and restarts with a count-down.
    s->currentSpeed = 30;
    Track1()->pitch = 1.3f;
    SetX(s, "btnSpeed", 170);
    s->ChangePracticeMode();
    EXPECT_TRUE(s->practiceMode);
    EXPECT_EQ(s->currentSpeed, 0);
    EXPECT_FLOAT_EQ(Track1()->pitch, 1);
    EXPECT_EQ(play::NodeAs<UILabel>(*s, "lbSpeed")->text(), "1X");
    EXPECT_EQ(Go(s, "btnSpeed")->transform().localPosition, (Vec3{60, 0, 0}));
    EXPECT_FALSE(s->isPlaying);
    EXPECT_TRUE(Tasks::Running(s->counterDownTask));
    EXPECT_TRUE(Active(s, "PracticeModeNode"));
    EXPECT_FALSE(Active(s, "PlayModeNode"));
    Run(0.6);
    EXPECT_FLOAT_EQ(X(s, "btnPracticeMode"), 200);
    EXPECT_FLOAT_EQ(Go(s, "Banner")->transform().localPosition.y, 180);
    Run(4);
    EXPECT_TRUE(s->isPlaying);

    // Back to play mode: normal speed and a restart.
    Track1()->pitch = 0.7f;
    play::NodeAs<UIButton>(*s, "btnPlayMode")->OnClick();
    EXPECT_FALSE(s->practiceMode);
    EXPECT_FLOAT_EQ(Track1()->pitch, 1);
    EXPECT_FALSE(s->isPlaying);
    EXPECT_TRUE(Tasks::Running(s->counterDownTask));
    world->modules().GoBack();
    Run(0.02);

    // During the guide: practice mode without a restart.
    Sing* g = Open(true);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->isguide);
    g->ChangePracticeMode();
    EXPECT_TRUE(g->practiceMode);
    EXPECT_FALSE(Tasks::Running(g->counterDownTask));
}

// --- the sample song looped between two flags at 0.7x ---

TEST_F(SingPracticeTest, SingPracticeSampleSongLoopsAtSlowSpeed) {
    const std::string chart = ReadFile(fs::path(ZIMBREL_SOURCE_DIR) / "package/Cource/sample_song.json").value_or("");
    samplesong::Song song;
    ASSERT_TRUE(samplesong::ReadSong(chart, song, nullptr));
    ASSERT_TRUE(chordsynth::WriteWav((data_.path() / "Wav" / "1.wav").string(),
                                     samplesong::RenderBacking(song, 8000), 8000));
    struct Result {
        int loops = 0;
        double firstLoop = -1, lastLoop = -1;
    };
    // Loops the sample song from inside measure 1 to measure 3 at the knob's
    // drag, for longer than the whole song lasts at 0.7x.
    auto loop = [&](float knobDrag, int wantSpeed, Result& r) {
        Sing* s = Open();
        ASSERT_NE(s, nullptr);
        Weak<Sing> screen(s);
        StartPractice(s);
        const float len = world->audio->GetBGMLength();
        ASSERT_GT(len, 0);
        ASSERT_GE(s->measureStartTimeMap.size(), 4u);
        const float measure = s->OneMeasureTime();
        auto* a = play::NodeAs<UIEventListener>(*s, "btnFlagA");
        auto* b = play::NodeAs<UIEventListener>(*s, "btnFlagB");
        const float startA = s->measureStartTimeMap.at(1), startB = s->measureStartTimeMap.at(3);
        a->onDrag(a->gameObject(), {AxisX(startA + 0.3f * measure, len) + 720, 0});
        b->onDrag(b->gameObject(), {AxisX(startB + 0.5f * measure, len) - X(s, "btnFlagB"), 0});
        b->onPress(b->gameObject(), false);
        ASSERT_NEAR(X(s, "btnFlagB"), AxisX(startB, len), 1e-2);
        auto* knob = play::NodeAs<UIEventListener>(*s, "btnSpeed");
        knob->onDrag(knob->gameObject(), {knobDrag, 0});
        knob->onPress(knob->gameObject(), false);
        ASSERT_EQ(s->currentSpeed, wantSpeed);
        const float pitch = 1 + float(wantSpeed) / 100;
        const double total = song.length / 0.7 + 4 * measure;
        for (double t = 0; t < total; t += 0.02) {
            const float before = s->elapsedTime;
            Run(0.02);
            ASSERT_TRUE(screen);
            EXPECT_FLOAT_EQ(Track1()->pitch, pitch);
            // The clock stays inside the loop.
            EXPECT_LT(s->elapsedTime, startB + 0.2f);
            if (s->elapsedTime < before - 0.5f) {
                ++r.loops;
                if (r.firstLoop < 0) r.firstLoop = t;
                r.lastLoop = t;
                // Back at A's measure with every colour reverted.
                EXPECT_EQ(s->currentMeasureIndex, 1);
                EXPECT_FLOAT_EQ(s->elapsedTime, startA);
                EXPECT_TRUE(s->changecoloredUIdatas.empty());
                EXPECT_NEAR(world->audio->GetBGMPos(), startA, 0.05);
            }
        }
        EXPECT_TRUE(s->practiceMode);
        EXPECT_TRUE(s->isPlaying);
        // One pass from A's measure to B lasts (B - A) / pitch of track time.
        ASSERT_GE(r.loops, 2);
        EXPECT_NEAR((r.lastLoop - r.firstLoop) / (r.loops - 1), (startB - startA) / pitch, 0.1);
        world->modules().GoBack();
        Run(0.02);
    };
    Result slow, normal;
    loop(-1000, -30, slow);
    EXPECT_GE(slow.loops, 3);
    // Control: at 1x the same loop runs more often, so a clock that ignored
    // the slowed track would fail the pass length above.
    loop(0, 0, normal);
    EXPECT_GT(normal.loops, slow.loops);
}

}  // namespace
}  // namespace zimbrel

// Lesson-video events on the prompt window's texture player: when they come
// due, what each type does with the panel, the fretboard and the analyser,
// and how the panel's buttons and closing end them. The window reaches the
// devices through the root's hook (CourseVideoDevices over PlayDevices),
// here bound to a recording fake.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "device/plugins/ResultInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "platform/video/VirtualVideoPlayer.h"
#include "play/music/CourseVideoDevices.h"
#include "shell/config/Config.h"
#include "shell/prompt/PromptManager.h"
#include "tests/fakes/play/RecordingDevices.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using Media = VirtualVideoPlayer::Media;
using Calls = std::vector<std::string>;

// Frets are listed from string 1 to string 4, and 0 is an open string that is not lit. So {3, 0,
// 0, 0} is reported by the fake as [1:3], string 1 at fret 3, and {0, 1, 0, 2} as [2:1,4:2].
Ref<chorddata> Chord(const char* name, std::vector<int32_t> frets) {
    auto c = std::make_shared<chorddata>();
    c->chordType = std::string(name);
    c->defaultStrings = std::move(frets);
    return c;
}

// In these tests type 1 only lights the chord, type 2 is a practice that waits for valid verdicts,
// and type 3 pauses. The chord is looked up by name in Config::allSimpleChord, and needed matters
// to type 2 alone.
Ref<videoEvent> Ev(float time, int32_t type, const char* chord = "", int32_t needed = 0) {
    auto e = std::make_shared<videoEvent>();
    e->eventTime = time;
    e->eventType = type;
    e->eventData = std::string(chord);
    e->numparam1 = needed;
    return e;
}

Ref<videoCourseData> Lesson(std::vector<Ref<videoEvent>> events, const char* video = "lesson") {
    auto d = std::make_shared<videoCourseData>();
    d->videoName = std::string(video);
    d->videoEvents = std::move(events);
    return d;
}

ResultInfo Verdict(bool valid) {
    ResultInfo r;
    r.validFlag = valid;
    return r;
}

class CourseVideoTest : public test::EngineTest {
protected:
    // The window must exist and its opening be over before a lesson plays. The device hook is
    // static and is set per test, with one fake bound to both device roles so that its calls land
    // in one ordered list.
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PromptWorld>();
        pm = std::make_unique<PromptManager>(world->modules.get());
        ASSERT_NE(w(), nullptr);
        Engine::Get().Pump(0.5);
        PlayDevices::Bind(&dev, &dev);
        WindowPrompt::courseDevices = std::make_shared<CourseVideoDevices>();
        Config::allSimpleChord = {Chord("D7x", {0, 2, 2, 1}), Chord("C", {3, 0, 0, 0}), Chord("F", {0, 1, 0, 2})};
        // Two frames a second: a frame's whole second is plain to see.
        test::PromptWorld::AddRemoteVideo("lesson", Media{.frameCount = 240, .frameRate = 2});   // 120 s
        test::PromptWorld::AddRemoteVideo("lesson2", Media{.frameCount = 240, .frameRate = 2});
        // A frame rate of 0 gives no way to turn a frame into seconds; the bad-data test relies on
        // it.
        test::PromptWorld::AddRemoteVideo("still", Media{.frameCount = 240, .frameRate = 0});
    }
    void TearDown() override {
        // Hook, devices and chord list outlive the fixture, so they are cleared here. The manager
        // goes before the world whose modules it was built on.
        WindowPrompt::courseDevices = nullptr;
        PlayDevices::Bind(nullptr, nullptr);
        Config::allSimpleChord.clear();
        pm.reset();
        world.reset();
        EngineTest::TearDown();
    }
    WindowPrompt* w() { return pm->promptUI.get(); }
    VirtualVideoPlayer* Player() {
        // Null until the delayed start has created the player, and also when the player found is
        // of another kind.
        return dynamic_cast<VirtualVideoPlayer*>(world->nodes->FindVideoPlayer(w()->currentVideo));
    }
    bool Shown(const std::string& n) { return w()->IsShown(n); }
    // Plays the lesson and runs until its video has played `seconds`.
    void Play(Ref<videoCourseData> d, double seconds) {
        pm->PlayCourseVideo(std::move(d), nullptr);
        // The player is created roughly half a second after the call; the 0.62 covers that wait,
        // and the rest is playing time.
        Engine::Get().Pump(0.62 + seconds);
    }
    void Give(bool valid) {
        // A failed ASSERT in a helper leaves only the helper, so the test itself goes on; here it
        // keeps an empty receiver from being called.
        ASSERT_TRUE(dev.receiver);
        dev.receiver(Verdict(valid));
    }
    int Count(const std::string& call) { return int(std::count(dev.calls.begin(), dev.calls.end(), call)); }
    Vec3 Dot(int i) {
        return w()->GetUIBasicSprite("chordPoint" + std::to_string(i))->gameObject()->transform().localPosition;
    }
    bool DotShown(int i) { return w()->GetUIBasicSprite("chordPoint" + std::to_string(i))->gameObject()->activeSelf(); }

    // Declared first and so destroyed last, after the window and manager that may still hold a way
    // to it.
    test::RecordingDevices dev;
    std::unique_ptr<test::PromptWorld> world;
    std::unique_ptr<PromptManager> pm;
};

TEST_F(CourseVideoTest, AnEventStartsOnTheFirstFrameWhoseWholeSecondsReachItsTime) {
    pm->PlayCourseVideo(Lesson({Ev(12.5f, 1, "C")}), nullptr);
    Engine::Get().Pump(1.0);
    VirtualVideoPlayer* p = Player();
    ASSERT_NE(p, nullptr);
    int64_t startedAt = -1;
    // A frame lasts 0.5 s, or 25 steps of 0.02 s, so the frame read right after a new call is the
    // one that started the event. Running on to frame 40 shows that it does not start twice.
    while (p->frame() < 40) {
        size_t before = dev.calls.size();
        Engine::Get().Tick(0.02);
        if (dev.calls.size() > before && startedAt < 0) startedAt = p->frame();
    }
    EXPECT_EQ(startedAt, 26);  // frame 25 is 12.5 s: 12 whole seconds
    EXPECT_EQ(dev.calls, Calls{"left [1:3] 1"});
}

TEST_F(CourseVideoTest, DueEventsStartInListOrderOneAStepAndASeekBackStartsNoneAgain) {
    LogCapture log;
    pm->PlayCourseVideo(Lesson({Ev(20, 1, "C"), Ev(10, 1, "F")}), nullptr);
    Engine::Get().Pump(1.0);
    // The seek takes a share of the length: 25 of 120 s puts both events in the past at once, the
    // later one first in the list.
    world->nodes->ChangeProcess(w()->currentVideo, 25.0f / 120.0f);
    for (int i = 0; i < 100 && dev.calls.empty(); ++i) Engine::Get().Tick(0.02);
    EXPECT_EQ(dev.calls, Calls{"left [1:3] 1"});
    Engine::Get().Tick(0.02);
    // C at 20 s comes before F at 10 s because the list order decides, not the times, and one step
    // starts one event. The extra parentheses keep the macro from splitting at the comma inside
    // the braces.
    EXPECT_EQ(dev.calls, (Calls{"left [1:3] 1", "left [2:1,4:2] 1"}));
    EXPECT_TRUE(log.Contains("start event:20   type:1"));
    // Despite its name, this list holds the events that have not started yet; an event leaves it
    // when it starts.
    EXPECT_TRUE(w()->finishVideoEvents.empty());

    world->nodes->ChangeProcess(w()->currentVideo, 5.0f / 120.0f);
    // From 5 s, twenty more seconds pass both event times again; a frame above 44 means more than
    // 22 s, so the unchanged count is not due to a stalled video.
    Engine::Get().Pump(20.0);
    EXPECT_GT(Player()->frame(), 2 * 22);
    EXPECT_EQ(dev.calls.size(), 2u);
}

TEST_F(CourseVideoTest, EventsThatEndAtOnceLetTheVideoPlayOn) {
    // D7x is {0, 2, 2, 1}: string 1 is open and left out, the others give [2:2,3:2,4:1]. An
    // unknown type is logged and used up like the rest, so it cannot hold back later events.
    struct Case {
        Ref<videoEvent> event;
        Calls calls;
        const char* log;
    } cases[] = {
        {Ev(1, 1, "D7x"), {"left [2:2,3:2,4:1] 1"}, "start event:1   type:1"},
        {Ev(1, 1, "Nope"), {}, "start event:1   type:1"},  // no such chord: nothing lit, consumed
        {Ev(1, 7, "C"), {}, "[error] unknown type :7"},
    };
    for (const auto& c : cases) {
        dev.calls.clear();
        LogCapture log;
        Play(Lesson({c.event}), 2.0);
        EXPECT_EQ(dev.calls, c.calls) << c.log;
        EXPECT_TRUE(log.Contains(c.log)) << c.log;
        EXPECT_EQ(w()->activeEvent, nullptr);
        EXPECT_TRUE(w()->finishVideoEvents.empty());
        EXPECT_TRUE(Player()->isPlaying());
        EXPECT_TRUE(Shown("BtnPause"));
    }
}

TEST_F(CourseVideoTest, APracticeEventCountsValidVerdictsUntilItsNumberThenResumes) {
    struct Case {
        // A number of 0 or below still asks for one valid verdict: the end is checked after
        // counting, and 1 already reaches 0 or -2.
        int32_t needed;
        int valid;  // valid verdicts that end it
    } cases[] = {{3, 3}, {0, 1}, {-2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.needed);
        dev.calls.clear();
        LogCapture log;
        Play(Lesson({Ev(1, 2, "C", c.needed)}), 2.0);
        ASSERT_NE(w()->activeEvent, nullptr);
        EXPECT_FALSE(Player()->isPlaying());
        EXPECT_TRUE(Shown("BtnPlay"));
        EXPECT_FALSE(Shown("BtnPause"));
        EXPECT_TRUE(Shown("ChordNode"));
        EXPECT_EQ(w()->GetUILabel("chordName")->text(), "C");
        // Guards the fixed indexes below. The order matters: the chord is lit, the analyser
        // started and the receiver set before the window is closed and opened afresh, and the
        // expected notes come last.
        ASSERT_GE(dev.calls.size(), 6u);
        EXPECT_EQ(Calls(dev.calls.begin(), dev.calls.begin() + 5),
                  (Calls{"left [1:3] 1", "start 8000 2048 1 ", "callback set", "window 0 0 0 0", "window 1 0 0 0"}));
        // The C on the A string, open E, C and G; C's root, third and fifth, all three matched.
        EXPECT_EQ(dev.calls[5], "freq 0 [523,329,261,392] 4 [261.6,329.595,391.957] 3 3 0");

        // With 3 needed, the window is opened once at the start and again after verdicts one and
        // two, which gives three openings; the third verdict ends the event. The false verdict in
        // each round shows that progress neither counts nor ends it.
        for (int i = 1; i <= c.valid; ++i) {
            Give(false);  // progress of the open window: not counted
            EXPECT_NE(w()->activeEvent, nullptr);
            Give(true);
        }
        EXPECT_EQ(w()->activeEvent, nullptr);
        EXPECT_EQ(Count("window 1 0 0 0"), c.valid);  // armed again after each counted verdict but the last
        EXPECT_EQ(dev.calls.end()[-2], "callback cleared");
        EXPECT_EQ(dev.calls.back(), "window 0 0 0 0");
        EXPECT_EQ(Count("stop"), 0);  // the analyser keeps running
        EXPECT_TRUE(log.Contains(std::to_string(c.valid) + ":" + std::to_string(c.needed)));
        EXPECT_FALSE(Shown("ChordNode"));
        EXPECT_TRUE(Shown("BtnPause"));
        // The buttons change with the last verdict, while the player is checked one step later.
        Engine::Get().Tick(0.02);
        EXPECT_TRUE(Player()->isPlaying());
    }
}

TEST_F(CourseVideoTest, DotsArePlacedFromTheTemplateAtEveryPracticeEvent) {
    pm->PlayCourseVideo(Lesson({Ev(1, 2, "C", 1), Ev(2, 2, "F", 1), Ev(3, 2, "C", 1)}), nullptr);
    // Dots sit 60 apart by string, from x -90 for string 1, and 35 lower for each fret: y is 200
    // at fret 1, 165 at fret 2 and 130 at fret 3. Moving a dot from where the last event left it
    // would put the second C at y 60. The until field only labels failures.
    struct Step {
        double until;  // video seconds
        std::vector<int> shown;
        std::vector<Vec3> at;  // of the shown dots
    } steps[] = {
        {1.0, {1}, {{-90, 130, 0}}},                 // C: fret 3 on string 1
        {2.0, {2, 4}, {{-30, 200, 0}, {90, 165, 0}}},  // F: frets 1 and 2
        {3.0, {1}, {{-90, 130, 0}}},                 // C again: not 70 further down
    };
    for (const auto& s : steps) {
        // At most 300 steps, 6 s, which covers the delayed start and the second between events
        // while still ending if no event comes.
        for (int i = 0; i < 300 && !w()->activeEvent; ++i) Engine::Get().Tick(0.02);
        ASSERT_NE(w()->activeEvent, nullptr) << s.until;
        for (int i = 1; i <= 4; ++i) {
            auto it = std::find(s.shown.begin(), s.shown.end(), i);
            EXPECT_EQ(DotShown(i), it != s.shown.end()) << s.until << " dot " << i;
            if (it == s.shown.end()) continue;
            Vec3 want = s.at[size_t(it - s.shown.begin())];
            Vec3 got = Dot(i);
            EXPECT_FLOAT_EQ(got.x, want.x) << s.until << " dot " << i;
            EXPECT_FLOAT_EQ(got.y, want.y) << s.until << " dot " << i;
        }
        // Each event needs one verdict, so this ends it and lets the video run on to the next.
        Give(true);
    }
}

TEST_F(CourseVideoTest, PlayEndsAPauseAndAChordlessPracticeButNotACountingOne) {
    struct Case {
        Ref<videoEvent> event;
        bool endsOnPlay;
    } cases[] = {{Ev(1, 3), true}, {Ev(1, 2, "Nope", 1), true}, {Ev(1, 2, "C", 1), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event->eventType);
        dev.calls.clear();
        Play(Lesson({c.event, Ev(3, 1, "F")}), 2.0);
        ASSERT_EQ(w()->activeEvent, c.event);
        EXPECT_FALSE(Player()->isPlaying());
        w()->GetUIButton("BtnPlay")->OnClick();
        EXPECT_EQ(w()->activeEvent == nullptr, c.endsOnPlay);
        EXPECT_TRUE(Shown("BtnPause"));
        // The video was held at 1 s, so this takes it to about 3.5 s, past the F event at 3 s.
        Engine::Get().Pump(2.5);
        EXPECT_TRUE(Player()->isPlaying());
        // The next event starts only once the first has ended.
        EXPECT_EQ(Count("left [2:1,4:2] 1"), c.endsOnPlay ? 1 : 0);
        if (!c.endsOnPlay) {
            // F has been due for a while and was held back only by the active event, so one step
            // after the verdict is enough to start it.
            Give(true);  // still counting
            EXPECT_EQ(w()->activeEvent, nullptr);
            Engine::Get().Tick(0.02);
            EXPECT_EQ(Count("left [2:1,4:2] 1"), 1);
        }
    }
}

TEST_F(CourseVideoTest, APlainVideoAfterALessonFiresNoneOfItsEvents) {
    pm->PlayCourseVideo(Lesson({Ev(1, 1, "C"), Ev(2, 3)}), nullptr);
    // Still inside the start delay, so the lesson is replaced before its video ever played. Four
    // seconds of the plain video then pass both of the lesson's event times.
    Engine::Get().Pump(0.2);
    pm->PlayVideo("lesson2", nullptr, nullptr);
    EXPECT_EQ(w()->currentVideodata, nullptr);
    Engine::Get().Pump(4.0);
    EXPECT_TRUE(dev.calls.empty());
    EXPECT_TRUE(Player()->isPlaying());
}

TEST_F(CourseVideoTest, ClosingThePanelMidEventEndsItAndTheNextLessonsEventsRun) {
    Play(Lesson({Ev(1, 2, "C", 2)}), 2.0);
    ASSERT_NE(w()->activeEvent, nullptr);
    // A copy taken before closing, because closing clears the receiver in the fake.
    auto late = dev.receiver;  // a verdict already posted when the panel closes
    dev.calls.clear();
    pm->CloseVideo();
    // Unlike an event that ends by counting, closing also stops the analyser.
    EXPECT_EQ(dev.calls, (Calls{"callback cleared", "window 0 0 0 0", "stop"}));
    EXPECT_EQ(w()->activeEvent, nullptr);
    EXPECT_FALSE(Shown("ChordNode"));

    dev.calls.clear();
    // One verdict is enough here, so the late one would end this event at once if it were counted.
    Play(Lesson({Ev(1, 2, "F", 1)}, "lesson2"), 2.0);
    ASSERT_NE(w()->activeEvent, nullptr);
    EXPECT_EQ(dev.calls.front(), "left [2:1,4:2] 1");
    late(Verdict(true));  // the closed lesson's verdict counts for nothing now
    EXPECT_NE(w()->activeEvent, nullptr);
    Give(true);
    EXPECT_EQ(w()->activeEvent, nullptr);
}

TEST_F(CourseVideoTest, AtTheDefaultPlatformSettingNoEventStarts) {
    struct Case {
        const char* platform;  // null: the package default
        bool events;
    } cases[] = {{nullptr, false}, {"Android", false}, {"LinuxPlayer", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform ? c.platform : "default");
        if (c.platform) Settings::Set("platform", c.platform);
        // The flag is read from the setting once, here, so the setting can be cleared straight
        // away and does not leak into the next case. With no setting at all the result is the same
        // as for Android: no events.
        Zimbrel::ON_ANDROID = Zimbrel::PlatformIsAndroid();  // as the root's start-up sets it
        Settings::Clear("platform");
        dev.calls.clear();
        Play(Lesson({Ev(1, 1, "C")}), 2.0);
        EXPECT_EQ(dev.calls.size(), c.events ? 1u : 0u);
        pm->CloseVideo();
        Engine::Get().Pump(0.5);
    }
    // The flag is static and the last case leaves it as that platform set it; put back for later
    // tests.
    Zimbrel::ON_ANDROID = false;
}

TEST_F(CourseVideoTest, BadLessonDataStartsWhatItCanAndNeverCrashes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Negative: due at once; huge and not a number: never due; a null entry is skipped.
    Play(Lesson({Ev(-5, 1, "C"), Ev(1e30f, 1, "C"), Ev(nan, 1, "C"), nullptr}), 3.0);
    EXPECT_EQ(dev.calls, Calls{"left [1:3] 1"});
    // The two left are the huge time and the NaN. The null entry is gone, and it did not keep the
    // others from being checked.
    EXPECT_EQ(w()->finishVideoEvents.size(), 2u);

    // A video without a frame rate checks no event.
    dev.calls.clear();
    // An event at 0 s would be due at once in any video whose seconds can be worked out.
    Play(Lesson({Ev(0, 1, "C")}, "still"), 2.0);
    EXPECT_TRUE(dev.calls.empty());

    LogCapture log;
    pm->PlayCourseVideo(nullptr, nullptr);
    w()->OnEventStart(nullptr);
    EXPECT_TRUE(log.Contains("[error] WindowPrompt.PlayVideoCourse: no lesson video"));

    // Without the root's hook a practice event still pauses and shows the chord.
    WindowPrompt::courseDevices = nullptr;
    dev.calls.clear();
    // The pause and the chord picture come from the window itself; the hook adds only the device
    // calls, so none are recorded.
    Play(Lesson({Ev(1, 2, "C", 1)}, "lesson2"), 2.0);
    EXPECT_TRUE(dev.calls.empty());
    EXPECT_TRUE(Shown("ChordNode"));
    EXPECT_FALSE(Player()->isPlaying());
}

}  // namespace
}  // namespace zimbrel

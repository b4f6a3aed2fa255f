// The strum trainer on the package's template, with the recording devices
// and web client bound, on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Controls.h"
#include "play/base/PlayScreenKit.h"
#include "play/strum/ModuleGameStrike.h"
#include "play/widgets/PlayWidgets.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"
#include "shell/ui/UINodeManager.h"
#include "tests/fakes/play/PlayWorld.h"
#include "tests/play/strum/StrumFixture.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using strumtest::Chord;
using strumtest::Lesson;
using strumtest::State;
using strumtest::StrumTrainerTest;

// Opens a pattern with held slots and checks everything that loading leaves behind: the timeline,
// the shared beat records, the lesson settings, the device calls and the widgets shown in the
// preview.
TEST_F(StrumTrainerTest, LoadBuildsThePatternTimelineAndOpensThePreview) {
    LogCapture log;
    auto* s = Open(Lesson("-1,0,-1,1,0,1,-1,1"));
    ASSERT_NE(s, nullptr);
    // Six strokes over eight half-beat slots at 120 bpm (a beat unit of 0.5 s).
    const std::vector<float> starts = {0, 0.5f, 0.75f, 1.25f, 1.5f, 1.75f};
    // Each slot lasts 0.25 s and a 0 holds the stroke before it for one more slot. Stroke 0 thus
    // covers slots 0 and 1 and ends at 0.5, while stroke 2 covers slots 3 and 4 and runs from 0.75
    // to 1.25.
    const std::vector<float> ends = {0.5f, 0.75f, 1.25f, 1.5f, 1.75f, 2.0f};
    const std::vector<float> lengths = {0.5f, 0.25f, 0.5f, 0.25f, 0.25f, 0.25f};
    // Sizes are asserted first because the loop below indexes both arrays; a short array must stop
    // the test rather than be read past its end.
    ASSERT_EQ(s->beatindex2StartTime.size(), starts.size());
    ASSERT_EQ(s->validResultsArray.size(), starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(i);
        const int32_t k = int32_t(i);
        EXPECT_FLOAT_EQ(s->beatindex2StartTime[i], starts[i]);
        // Despite its name, beatsStartTimeMap holds the time at which each stroke ends, and so
        // does startTime in the results array below. Only beatindex2StartTime holds real starts.
        EXPECT_FLOAT_EQ(s->beatsStartTimeMap.at(k), ends[i]);
        EXPECT_FLOAT_EQ(s->beatsLengthMap.at(k), lengths[i]);
        EXPECT_EQ(s->validResultsArray[i].index, k);
        EXPECT_FLOAT_EQ(s->validResultsArray[i].startTime, ends[i]);
        EXPECT_EQ(s->validResultsArray[i].score, 0);
        EXPECT_FALSE(s->validResultsArray[i].validated);
    }
    // The record's beats, the same records in the pattern and the timeline.
    auto* record = dynamic_cast<ModuleDataGameStrikeUk*>(s->restartUIData.get());
    ASSERT_NE(record, nullptr);
    // The comparison is between the screen's list and the record's own, so the beats are parsed
    // once and then shared; a change to one beat shows in the pattern and the timeline alike.
    EXPECT_EQ(s->strikeBeats, record->beats());
    EXPECT_EQ(s->beatsArray, s->strikeBeats);
    EXPECT_EQ(s->bmp, 120);
    EXPECT_EQ(s->beatsPerMeasure, 4);
    EXPECT_EQ(s->passReqPercent, 60);
    EXPECT_EQ(s->keyChord, "C");
    EXPECT_FLOAT_EQ(s->moveSpeed, 760.0f);
    // The three empty load names: three warnings, nothing loaded.
    EXPECT_TRUE(log.Contains("No LoadGTP->"));
    EXPECT_TRUE(log.Contains("No LoadSdata->"));
    EXPECT_TRUE(log.Contains("No Music->"));
    EXPECT_EQ(s->currentSdata, "");
    EXPECT_EQ(PlayerPrefs::GetInt("STRIKEstrum_basic"), 1);
    // The effects preloaded, then one analyser start with an empty configuration.
    const auto& c = world->devices.calls;
    // Guards the range built from the first three calls, which would run past the end of a shorter
    // list.
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 3),
              (std::vector<std::string>{"preload Audio/beat1.mp3", "preload Audio/up.mp3", "preload Audio/down.mp3"}));
    EXPECT_EQ(Count("start 8000 2048 1 "), 1);
    EXPECT_EQ(Count("callback set"), 1);
    EXPECT_EQ(Count("custom 2"), 1);
    EXPECT_EQ(s->currentState, State::ePreview);
    EXPECT_TRUE(Active(s, "btnPriviewListen"));
    EXPECT_FALSE(Active(s, "btnStartPlay"));
    EXPECT_FALSE(Active(s, "btnGameStart"));
    EXPECT_FALSE(Active(s, "EnergyBg"));
    EXPECT_FALSE(Active(s, "RedLine"));
    // Compared with the looked-up text rather than a literal, so the check holds whatever wording
    // the key has.
    EXPECT_EQ(s->GetUILabel("HelpInfo")->text(), UINodeManager::Get("key179"));
    // Warnings are expected here because of the empty load names, so only error lines and reports
    // of a node that was not found fail the test.
    for (auto& l : log.Lines()) {
        EXPECT_NE(l.level, LogLevel::Error) << l.text;
        EXPECT_EQ(l.text.find("no node"), std::string::npos) << l.text;
    }
}

// Opens the same record object twice, with a step back in between, to show that nothing left from
// the first opening stops the second from loading in full.
TEST_F(StrumTrainerTest, ReopeningStoresTheLessonPreferenceAgainAndShowsThePreview) {
    auto record = Lesson("-1,1,-1,1");
    ASSERT_NE(Open(record), nullptr);
    // Set to 0 so that the 1 read later can come only from the second opening.
    PlayerPrefs::SetInt("STRIKEstrum_basic", 0);
    world->modules().GoBack();
    auto* s = Open(record);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("STRIKEstrum_basic"), 1);
    EXPECT_EQ(s->currentState, State::ePreview);
    EXPECT_TRUE(Active(s, "btnPriviewListen"));
    EXPECT_EQ(s->allMeasureRef.size(), 4u);
}

// Spoils one thing in a good lesson per case. Each must end in exactly one refusal and a logged
// error, with the analyser never started.
TEST_F(StrumTrainerTest, APatternTheRecordCannotBuildEndsInTheRefusal) {
    struct Case {
        const char* name;
        // Runs after the lesson is built and before it is opened, so that everything except the
        // spoiled part is valid.
        std::function<void(ModuleDataGameStrikeUk&)> spoil;
    };
    const Case cases[] = {
        {"not an integer", [](ModuleDataGameStrikeUk& r) { r.ukStrikeData->beats = std::string("-1,x,1"); }},
        {"leading 0", [](ModuleDataGameStrikeUk& r) { r.ukStrikeData->beats = std::string("0,-1,1"); }},
        {"no lesson", [](ModuleDataGameStrikeUk& r) { r.ukStrikeData = nullptr; }},
        {"no pattern", [](ModuleDataGameStrikeUk& r) { r.ukStrikeData->beats = std::nullopt; }},
        {"no C chord", [](ModuleDataGameStrikeUk&) { Config::allSimpleChord = {Chord("Am", {2, 0, 0, 0})}; }},
        {"no tempo", [](ModuleDataGameStrikeUk& r) { r.ukStrikeData->bpm = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chord list is static and the "no C chord" case replaces it. Without this reset the
        // "no tempo" case after it would be refused for the missing chord instead of its own
        // reason.
        Config::allSimpleChord = {Chord("C", {0, 0, 0, 3})};
        refusals = 0;
        world->devices.calls.clear();
        auto record = Lesson("-1,1");
        c.spoil(*record);
        LogCapture log;
        auto* s = Open(record);
        // A refused screen still exists as an object; loadFailed() is what tells it apart from one
        // that opened.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(refusals, 1);
        EXPECT_TRUE(s->loadFailed());
        EXPECT_TRUE(log.Contains("[error] ModuleGameStrike"));
        EXPECT_EQ(Count("start 8000 2048 1 "), 0);  // never opened without its pattern
        world->Pump(0.1);
    }
}

// An empty string is a valid pattern with no strokes, unlike the absent pattern in the test above,
// which is refused.
TEST_F(StrumTrainerTest, AnEmptyPatternOpensWithNoSlotsAndAnEmptyEnergyBar) {
    auto* s = Open(Lesson(""));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->loadFailed());
    EXPECT_TRUE(s->validResultsArray.empty());
    EXPECT_TRUE(s->allMeasureRef.empty());
    s->currentState = State::ePractice;
    // The energy bar shows passes as a share of the slots, as when one pass of four gives 0.25.
    // With no slots there is nothing to divide by, and the bar must stay at 0 rather than become
    // NaN.
    s->OnValidPass(0);
    EXPECT_FLOAT_EQ(s->GetUISprite("Energy")->fillAmount(), 0.0f);
}

TEST_F(StrumTrainerTest, LabelsFollowTheEdition) {
    struct Case {
        bool foreign;
        const char* down;
        const char* up;
    };
    for (const Case& c : {Case{true, "Down", "Up"}, Case{false, "下", "上"}}) {
        SCOPED_TRACE(c.foreign);
        // Set before opening, because the labels get their text while the strip is built.
        Zimbrel::ISFOREIGN = c.foreign;
        auto* s = Open(Lesson("-1,1,2,-1"));
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->allTextMap.size(), 4u);
        // A direction of 2 is labelled up.
        const std::vector<std::string> want = {c.down, c.up, c.up, c.down};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(s->allTextMap.at(k)->text(), want[size_t(k)]) << k;
        for (auto& arrow : s->allBasicSpriteMap) EXPECT_TRUE(arrow->gameObject()->activeSelf());
        // The state background and the pass mark start hidden on every item; a verdict is what
        // brings up the pass mark.
        for (auto& [k, item] : s->allMeasureRef) {
            EXPECT_FALSE(item->GetUINode<UISprite>("StateBg")->gameObject()->activeSelf());
            EXPECT_FALSE(item->GetUINode<UISprite>("StrokePass")->gameObject()->activeSelf());
        }
        EXPECT_EQ(s->usingStroke.size(), 1u);
        // Drawn once: a second call for the same measure does nothing.
        s->CreateMeasurePreStrike(0, false);
        EXPECT_EQ(s->usingStroke.size(), 1u);
        world->modules().GoBack();
    }
}

// The video plays by itself only when the lesson names one and shouldPlay is set, whereas the
// button depends on the name alone. Only the opening video carries a close callback, which plays
// the "strike_read" sound.
TEST_F(StrumTrainerTest, TheLessonVideoOnOpeningAndOnTheButton) {
    struct Case {
        const char* video;
        bool shouldPlay;
        bool button;
        std::vector<std::string> onOpen;
    };
    const Case cases[] = {
        {"", true, false, {}},
        {"lesson1.mp4", false, true, {}},
        {"lesson1.mp4", true, true, {"video lesson1.mp4 0 25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.video) + std::to_string(c.shouldPlay));
        world->server.calls.clear();
        world->sounds.clear();
        auto record = Lesson("-1,1", 120, c.video);
        record->shouldPlay = c.shouldPlay;
        auto* s = Open(record);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(world->server.calls, c.onOpen);
        EXPECT_EQ(Active(s, "btnPlayVideo"), c.button);
        if (!c.onOpen.empty()) {
            ASSERT_TRUE(world->server.lastClose);
            EXPECT_FALSE(world->server.lastFinish);
            // The client only records the request, so the test itself plays the part of the video
            // being closed.
            world->server.lastClose();
            EXPECT_NE(std::find(world->sounds.begin(), world->sounds.end(), "strike_read"), world->sounds.end());
        } else {
            EXPECT_EQ(std::find(world->sounds.begin(), world->sounds.end(), "strike_read"), world->sounds.end());
        }
        // Drops the opening request so that the comparison below sees only what the button sends.
        world->server.calls.clear();
        // Clicked even where the button is hidden: the handler itself has to ignore an empty video
        // name.
        s->GetUIButton("btnPlayVideo")->OnClick();
        if (c.button) {
            EXPECT_EQ(world->server.calls, std::vector<std::string>{"video lesson1.mp4 0 45"});
            // The button's request replaces the earlier callback with an empty one, so closing
            // this video does not play the opening sound again.
            EXPECT_FALSE(world->server.lastClose);
        } else {
            EXPECT_TRUE(world->server.calls.empty());
        }
        world->modules().GoBack();
    }
}

// The countdown waits half a second and then shows 3, 2 and 1 for a second each, so it finishes
// 3.5 s after the start. Both actions are optional, and empty functions must not be called.
TEST_F(StrumTrainerTest, Timer3CountsThreeTwoOneOnScaledTimeWithOrWithoutItsActions) {
    for (bool withActions : {false, true}) {
        SCOPED_TRACE(withActions);
        auto* s = Open(Lesson("-1,1"));
        ASSERT_NE(s, nullptr);
        world->sounds.clear();
        int started = 0, finished = 0;
        std::function<void()> onStart, onFinish;
        if (withActions) {
            onStart = [&] { ++started; };
            onFinish = [&] { ++finished; };
        }
        const float t0 = Time::time();
        s->StartTimer3(onStart, onFinish);
        auto* nodes = Zimbrel::GETINSTANCE->uinodemanager;
        // Input is held off for 4 s, which outlasts the 3.5 s countdown.
        EXPECT_FLOAT_EQ(nodes->disableTime(), t0 + 4);
        // The start action has already run when StartTimer3 returns, before the clock moves.
        EXPECT_EQ(started, withActions ? 1 : 0);
        UISprite* digit = s->GetUISprite("TimeCounter");
        EXPECT_FALSE(digit->gameObject()->activeSelf());
        // Goes just past the 0.5 s lead. The extra 0.02 s keeps this check and the later ones, at
        // 1.52, 2.52 and 3.52 s, clear of the exact moments of change.
        world->Pump(0.52);
        EXPECT_TRUE(digit->gameObject()->activeSelf());
        EXPECT_EQ(digit->spriteName, "3");
        // Time scale 0 holds the wait; it goes on with what was left.
        Engine::Get().SetTimeScale(0);
        world->Pump(5);
        EXPECT_EQ(digit->spriteName, "3");
        Engine::Get().SetTimeScale(1);
        world->Pump(1.0);
        EXPECT_EQ(digit->spriteName, "2");
        world->Pump(1.0);
        EXPECT_EQ(digit->spriteName, "1");
        EXPECT_EQ(finished, 0);
        world->Pump(1.0);
        EXPECT_FALSE(digit->gameObject()->activeSelf());
        EXPECT_EQ(finished, withActions ? 1 : 0);
        // One sound for each digit; the stretch at time scale 0 adds none.
        EXPECT_EQ(std::count(world->sounds.begin(), world->sounds.end(), "timer"), 3);
        world->modules().GoBack();
    }
}

TEST_F(StrumTrainerTest, CounterDownWaitsTheTrimmedLeadInBeforeTheTrack) {
    struct Case {
        bool android, iphone;
        float wait;
    };
    // At 100 bpm a beat is 0.6 s, so a measure of four beats gives the full 2.4 s lead-in. Android
    // trims 0.25 s from it and iPhone 0.05 s.
    for (const Case& c : {Case{true, false, 2.15f}, Case{false, true, 2.35f}, Case{false, false, 2.4f}}) {
        SCOPED_TRACE(c.wait);
        Zimbrel::ON_ANDROID = c.android;
        Zimbrel::ON_IPHONE = c.iphone;
        auto* s = Open(Lesson("-1,1", 100));
        ASSERT_NE(s, nullptr);
        world->devices.calls.clear();
        s->isPlaying = s->isGameStart = false;
        Tasks::Start(s->CounterDown(), s->gameObject());
        // Sent before the first wait, so it is already recorded when Start returns.
        EXPECT_EQ(world->devices.calls, std::vector<std::string>{"custom 2"});
        // Passes the 3.5 s countdown, after which the screen is playing but the track has not yet
        // begun.
        world->Pump(3.52);
        EXPECT_TRUE(s->isPlaying);
        EXPECT_FALSE(s->isGameStart);
        // Stops 0.04 s short of the start, and the next step ends 0.06 s past it. With a wait of
        // 2.15 the clock reads 5.61 and then 5.71 s around a start due at 5.65, which is tight
        // enough to tell the platforms apart.
        world->Pump(c.wait - 0.06f);
        EXPECT_FALSE(s->isGameStart);
        EXPECT_EQ(Count("music start 0 0"), 0);
        world->Pump(0.1);
        EXPECT_TRUE(s->isGameStart);
        // The analyser hears that the track starts with it.
        EXPECT_EQ(Count("music start 0 0"), 1);
        world->modules().GoBack();
    }
}

TEST_F(StrumTrainerTest, PassesMarkTheCurrentItemAndMissesShakeOnlyInTheSongStage) {
    auto* s = Open(Lesson("-1,1,-1,1"));
    ASSERT_NE(s, nullptr);
    s->currentState = State::ePractice;
    s->currentBeatIndex = 2;
    s->OnValidPass(0);  // the item marked is the current beat's, not index 0's
    RefDicObj* item = s->allMeasureRef.at(2).get();
    EXPECT_TRUE(item->GetUINode<UISprite>("StrokePass")->gameObject()->activeSelf());
    EXPECT_FALSE(s->allMeasureRef.at(0)->GetUINode<UISprite>("StrokePass")->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(item->GetUINode<UISprite>("StrokePassOutline")->color.a, 0.0f);
    EXPECT_EQ(s->passCount, 1);
    // The index passed in is remembered here, while the item to mark was chosen by
    // currentBeatIndex.
    EXPECT_EQ(s->lastPassIndex, 0);
    // One pass out of four strokes.
    EXPECT_FLOAT_EQ(s->GetUISprite("Energy")->fillAmount(), 0.25f);
    world->Pump(0.3);
    EXPECT_FLOAT_EQ(item->GetUINode<UISprite>("StrokePassOutline")->color.a, 1.0f);
    // Outside the song stage no key-chord pass is counted.
    EXPECT_TRUE(s->chordCountMap.empty());
    // The popup copy lasts one second.
    GameObject* perfect = play::FindNode(*s, "ValidPerfact");
    // The popup is a copy placed beside its template, so the parent has one child more until the
    // copy is destroyed.
    EXPECT_EQ(perfect->transform().parent()->childCount(), 4);
    world->Pump(1.0);
    EXPECT_EQ(perfect->transform().parent()->childCount(), 3);

    // A miss outside the song stage: popup only.
    Vec3 before = s->allMeasureRef.at(2)->GetUINode<UISprite>("StrokeUp")->transform().localPosition;
    s->OnValidMiss(2);
    world->Pump(0.1);
    EXPECT_EQ(s->allMeasureRef.at(2)->GetUINode<UISprite>("StrokeUp")->transform().localPosition.x, before.x);
}

TEST_F(StrumTrainerTest, SongStageCountsTheKeyChordAndShakesTheMissedArrow) {
    auto* s = Open(Lesson("-1,1,-1,1"));
    ASSERT_NE(s, nullptr);
    s->currentState = State::eGameStart;
    // Set by hand because this lesson loads no song. The pass is counted since the chord at beat 3
    // matches the lesson's key chord, "C".
    s->beatToChordMap[3] = Chord("C", {0, 0, 0, 3});
    // In the song stage a verdict takes its items from the map of the current measure, so measure
    // 1 needs an entry before OnValidPass runs.
    s->allMeasureRefMapGame[1] = s->allMeasureRef;
    s->currentMeasureIndex = 1;
    s->currentBeatIndex = 3;
    s->OnValidPass(3);
    EXPECT_EQ(s->chordCountMap["C"], 1);
    RefDicObj* item = s->allMeasureRef.at(3).get();
    EXPECT_TRUE(item->GetUINode<UISprite>("StrokePass")->gameObject()->activeSelf());
    EXPECT_TRUE(item->GetUINode<UINode>("State")->gameObject()->activeSelf());
    // The state node starts enlarged and shrinks to its normal size within the 0.3 s pumped below.
    EXPECT_FLOAT_EQ(item->GetUINode<UINode>("State")->transform().localScale.x, 1.5f);
    world->Pump(0.3);
    EXPECT_FLOAT_EQ(item->GetUINode<UINode>("State")->transform().localScale.x, 1.0f);

    GameObject* arrow = item->GetUINode<UISprite>("StrokeUp")->gameObject();
    const float x = arrow->transform().localPosition.x;
    s->OnValidMiss(3);
    // Looks in the middle of the shake; by 0.5 s the arrow must be back where it started, or
    // repeated misses would make it drift.
    world->Pump(0.1);
    EXPECT_NE(arrow->transform().localPosition.x, x);
    world->Pump(0.4);
    EXPECT_NEAR(arrow->transform().localPosition.x, x, 0.01f);
}

// A fade must hold on to the item it began with. If it looked the item up by key again at each
// step, the fade for beat 1 of the first measure would move to beat 1 of the second once the map
// is replaced.
TEST_F(StrumTrainerTest, TheFadeStaysOnItsItemWhenALaterVerdictReplacesTheMap) {
    auto* s = Open(Lesson("-1,1,-1,1"));
    ASSERT_NE(s, nullptr);
    // A second strip stands for the next measure's items.
    s->CreateMeasurePreStrike(1, true);
    std::map<int32_t, Weak<RefDicObj>> first, second;
    // The two strips' items: the first strip's laid out first, then the second's.
    ASSERT_EQ(s->usingStroke.size(), 2u);
    for (auto& strip : s->usingStroke) {
        // Picks the first map while it is still empty, which works because each strip lays out
        // four items and so fills it in one pass.
        std::map<int32_t, Weak<RefDicObj>>& into = first.empty() ? first : second;
        // SetStrike fills these too, but only the item maps matter here.
        ComUkMeasure::WidgetList arrows;
        std::map<int32_t, Weak<UILabel>> texts;
        strip->SetStrike(s->strikeBeats, arrows, texts, into, true);
    }
    s->currentState = State::eGameStart;
    s->allMeasureRefMapGame[0] = first;
    s->allMeasureRefMapGame[1] = second;
    s->currentMeasureIndex = 0;
    s->currentBeatIndex = 1;
    s->OnValidPass(1);
    world->Pump(0.1);
    // Mid-fade, a verdict in the next measure replaces allMeasureRef.
    s->currentMeasureIndex = 1;
    s->currentBeatIndex = 0;
    s->OnValidPass(0);
    // By now the first fade has run for 0.4 s and the second for 0.3 s, so both should be
    // complete.
    world->Pump(0.3);
    EXPECT_FLOAT_EQ(first.at(1)->GetUINode<UISprite>("StrokePassOutline")->color.a, 1.0f);
    EXPECT_FLOAT_EQ(second.at(0)->GetUINode<UISprite>("StrokePassOutline")->color.a, 1.0f);
    // The item of the same key in the new map was never touched.
    EXPECT_FALSE(second.at(1)->GetUINode<UISprite>("StrokePass")->gameObject()->activeSelf());
}

TEST_F(StrumTrainerTest, ExitOpensTheStrikePauseWithTheRestartWhileTheClocksGoOn) {
    auto* s = Open(Lesson("-1,1"));
    ASSERT_NE(s, nullptr);
    int finished = 0;
    s->StartTimer3(nullptr, [&] { ++finished; });
    s->GetUIButton("btnExit")->OnClick();
    ASSERT_EQ(world->scriptLoads.size(), 1u);
    UIDataPtr pause = world->scriptLoads[0];
    EXPECT_EQ(pause->moduleID(), 35);
    ASSERT_NE(world->modules().Instance(35), nullptr);
    EXPECT_EQ(world->modules().currentUIWindow.get(), world->modules().Instance(35));
    EXPECT_FALSE(Active(s, "Moon_Anim6"));
    // The pause window does not freeze scaled time, which is why the countdown started above can
    // still finish behind it.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    world->Pump(3.6);
    EXPECT_EQ(finished, 1);  // the screen's clocks went on behind the window
    // The any_cast needs exactly this function type and throws on another, so whoever stores the
    // action must wrap it in std::function<void()> and not leave it a bare lambda.
    auto restart = std::any_cast<std::function<void()>>(pause->GetData("repracticeAction"));
    ASSERT_TRUE(restart);
    restart();
    // The restart reloads the lesson through the loading screen with the same record.
    auto* loading = dynamic_cast<ModuleDataUkLoading*>(world->modules().CurrentActiveModule.get());
    ASSERT_NE(loading, nullptr);
    // Compares pointers: the restart must hand on the very record the screen was opened with, not
    // a copy.
    EXPECT_EQ(loading->moduleToLoad, s->restartUIData);
}

TEST_F(StrumTrainerTest, UnloadStopsTheAnalyserDestroysEveryStripAndCancelsThePendingSteps) {
    auto* s = Open(Lesson("-1,1,-1,1"));
    ASSERT_NE(s, nullptr);
    s->CreateMeasurePreStrike(1, true);
    s->CreateMeasurePreStrike(2, true);  // releases measure 0's strip into the pool
    ASSERT_EQ(s->usingStroke.size(), 2u);
    ASSERT_EQ(s->unusedStroke.size(), 1u);
    // Weak references, so that the test does not itself keep the strips alive. The pooled strip is
    // added because unloading has to destroy it as well as the two in use.
    std::vector<Weak<ComUkMeasure>> strips(s->usingStroke);
    strips.push_back(s->unusedStroke[0]);
    int late = 0, finished = 0;
    // Three kinds of pending work are left running: a delayed call, a countdown and a flying
    // result.
    s->RunLater([&] { ++late; }, 1.0f);
    s->StartTimer3(nullptr, [&] { ++finished; });
    s->CreateValidResultFly(0);
    world->devices.calls.clear();
    EXPECT_TRUE(s->UnloadModule(false));
    // The order matters as well as the content: the callback is cleared before the analyser stops,
    // so no result can reach a screen that is being taken down.
    EXPECT_EQ(world->devices.calls, (std::vector<std::string>{"callback cleared", "stop"}));
    EXPECT_TRUE(s->pendingSteps().empty());
    EXPECT_TRUE(s->usingStroke.empty());
    EXPECT_TRUE(s->unusedStroke.empty());
    EXPECT_EQ(s->currentState, State::ePreview);
    // Longer than both the 1 s delay and the 3.5 s countdown, so any step that was not cancelled
    // would have run by now.
    world->Pump(4);
    for (auto& strip : strips) EXPECT_FALSE(strip) << "a strip survived";
    EXPECT_EQ(late, 0);
    EXPECT_EQ(finished, 0);
}

TEST_F(StrumTrainerTest, TheEnergySparkLandsAndTheMeasureLookupsFindTheirRecords) {
    auto* s = Open(Lesson("-1,1"));
    ASSERT_NE(s, nullptr);
    auto hitTemplate = GameObject::Create("Com_ScoreHit", s->gameObject());
    // The template is inactive, so the landing code has to activate the copy it makes.
    hitTemplate->SetActive(false);
    s->scoreHitCom = hitTemplate.get();
    auto spark = GameObject::Create("BeatHit", s->gameObject());
    Weak<GameObject> sparkRef(spark.get());
    // Counted after the template and the spark are attached, so the one extra child can only be
    // the hit copy, which is appended at this position.
    const int before = s->gameObject()->transform().childCount();
    s->OnEnergySparkLanded({10, 20, 0}, spark.get());
    ASSERT_EQ(s->gameObject()->transform().childCount(), before + 1);
    GameObject* hit = s->gameObject()->transform().GetChild(before)->gameObject();
    EXPECT_TRUE(hit->activeSelf());
    EXPECT_NEAR(hit->transform().position().x, 10, 1e-3);
    EXPECT_NEAR(hit->transform().position().y, 20, 1e-3);
    Weak<GameObject> hitRef(hit);
    // Gives up the test's own hold on the spark, which would otherwise keep it alive. The spark
    // goes within 0.6 s, while the hit outlasts it and is gone by 1.6 s.
    spark.reset();
    world->Pump(0.6);
    EXPECT_FALSE(sparkRef);
    EXPECT_TRUE(hitRef);
    world->Pump(1.0);
    EXPECT_FALSE(hitRef);

    std::vector<Ref<measureData>> measures;
    // Index 1 appears twice to show that a search stops at the first match, position 1 and not 3.
    for (int i : {0, 1, 2, 1}) {
        auto m = std::make_shared<measureData>();
        m->index = i;
        measures.push_back(m);
    }
    auto first = [&](auto pred) { return std::find_if(measures.begin(), measures.end(), pred) - measures.begin(); };
    EXPECT_EQ(first(ModuleGameStrike::IsMeasure(1)), 1);
    EXPECT_EQ(first(ModuleGameStrike::IsNextMeasure(1)), 2);
    // No record has index 3, so the search returns the end, which is position 4 in a list of four.
    EXPECT_EQ(first(ModuleGameStrike::IsNextMeasure(2)), 4);  // none
}

}  // namespace
}  // namespace zimbrel

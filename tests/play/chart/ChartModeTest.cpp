// The scrolling chord-chart screen on the package's template, with the
// recording analyser, fretboard and web client, on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "device/audio/AudioBindings.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UITemplate.h"
#include "play/chart/ModuleGameUkFall.h"
#include "play/widgets/PlayWidgets.h"
#include "play/windows/ModuleGameEndUk.h"
#include "play/windows/ModuleGamePauseUk.h"
#include "screens/loading/ModuleLoadingUk.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/UIDataFactory.h"
#include "tests/fakes/audio/AudioTestKit.h"
#include "tests/fakes/play/PlayWorld.h"
#include "tests/play/base/PlayTestKit.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using playtest::Chart;
using playtest::Chord;
using playtest::Measure;

// `measures` measures of 4:4 at 120 bpm, four C strums each (beat unit 0.5 s).
Ref<model> Strums(int measures) {
    std::vector<Ref<measureData>> list;
    std::string loop;
    for (int m = 1; m <= measures; ++m) {
        list.push_back(Measure(m, {Chord(1, "C"), Chord(1, "C"), Chord(1, "C"), Chord(1, "C")}));
        loop += (loop.empty() ? "" : "@|@") + std::to_string(m);
    }
    return Chart(120, "4:4", loop, list);
}

class ChartModeTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PlayWorld>();
        test::PlayWorld::SetCourses(3, 2);
        RegisterPlayWidgetTemplates();
        ModuleGameUkFall::RegisterTemplate();
        auto text = ReadFile(Paths::Package() / "UI" / "UI_GameFall.json", size_t(1) << 20);
        ASSERT_TRUE(text);
        world->prompt.templates["UI_GameFall"] = UITemplate::Parse(*text, "UI_GameFall");
        ModuleGameBase::showLoadFailedPrompt = [](const std::string&, const std::string&, std::function<void()>) {};
        wasAndroid = Zimbrel::ON_ANDROID;
        Zimbrel::ON_ANDROID = false;  // the full lead-in measure
        UserDataUk::currentCourceId = "lesson1";
        // The backing track "1": ten seconds of tone.
        AudioBindings::Get().loadClipSync = [](const std::string& n, AudioResType) {
            return test::SineClip(n, 220, 30);
        };
    }
    void TearDown() override {
        Zimbrel::ON_ANDROID = wasAndroid;
        ModuleGameBase::showLoadFailedPrompt = nullptr;
        world.reset();
        EngineTest::TearDown();
    }

    // Opens the screen over the main menu and ends its load chain with the
    // chart, as the chain does once chart, configuration and track are in.
    ModuleGameUkFall* Open(const Ref<model>& chart, std::shared_ptr<ModuleDataUkGameFall> record = nullptr) {
        world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI),
                                    EModuleTransitionType::eDirectOpen);
        if (!record) {
            record = std::make_shared<ModuleDataUkGameFall>();
            record->keyChord = "C";
            record->keyChordPercent = 60;
            record->reqPassPercent = 60;
        }
        this->record = record;
        auto* s = dynamic_cast<ModuleGameUkFall*>(world->modules().OpenModule(record, EModuleTransitionType::eDirectOpen));
        if (!s) return nullptr;
        s->SeedFlies(5);
        EXPECT_TRUE(s->Init(chart));
        s->InitComponents();
        s->InitModel();
        world->devices.calls.clear();
        return s;
    }
    void Pump(double seconds) { world->Pump(seconds); }
    // Through the count-down (3.5 s) into the lead-in measure.
    void ToLeadIn() { Pump(3.52); }
    int Count(const std::string& prefix) const {
        return int(std::count_if(world->devices.calls.begin(), world->devices.calls.end(),
                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    bool Has(const std::vector<std::string>& v, const std::string& x) const {
        return std::find(v.begin(), v.end(), x) != v.end();
    }
    bool FireShown(ComUkMeasure* m) const { return m && m->fireFx && m->fireFx->gameObject()->activeSelf(); }

    std::unique_ptr<test::PlayWorld> world;
    std::shared_ptr<ModuleDataUkGameFall> record;
    bool wasAndroid = false;
};

TEST_F(ChartModeTest, FourFourAt120TheLeadInAndTheTrackStart) {
    ModuleGameUkFall* s = Open(Strums(4));
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->moveSpeed, 1200.0f);
    ToLeadIn();
    ASSERT_TRUE(s->isPlaying);
    EXPECT_FALSE(s->isGameStart);
    ASSERT_TRUE(s->measureIndex2ComMap.count(1));
    EXPECT_FLOAT_EQ(s->measureIndex2ComMap[1]->gameObject()->transform().localPosition.x - float(s->redlinePosX),
                    2400.0f);
    // The first frame: the lead-in measure, beat 0 (empty: no window, no lights).
    EXPECT_EQ(s->currentMeasureIndex, 0);
    EXPECT_EQ(s->lastBeatIndex, 0);
    EXPECT_EQ(Count("window"), 0);
    EXPECT_EQ(Count("right"), 0);
    // Four metronome pulses in the measure, one beat unit apart: the
    // cylinder leaves its full scale at each.
    GameObject* cyl = s->gameObject()->transform().Find("CylinderTween")->gameObject();
    std::vector<double> starts;
    float before = 1.0f;
    const double t0 = Engine::Get().time();
    for (int f = 0; f < 90; ++f) {
        Pump(0.02);
        const float now = cyl->transform().localScale.x;
        if (before == 1.0f && now < 1.0f) starts.push_back(Engine::Get().time() - t0);
        before = now;
    }
    ASSERT_EQ(starts.size(), 4u);
    for (size_t k = 1; k < starts.size(); ++k) EXPECT_NEAR(starts[k] - starts[k - 1], 0.5, 0.021) << k;
    // The track starts after the lead-in; its first position is caught up at
    // once (the frame's own time is not added).
    float clock = s->elapsedTime;
    while (s->BGMTimePos == 0.0f && Engine::Get().time() < 20) {
        clock = s->elapsedTime;
        Pump(0.02);
    }
    ASSERT_TRUE(s->isGameStart);
    EXPECT_EQ(Count("music start 0 0"), 1);
    ASSERT_GT(s->BGMTimePos, 0.0f);
    EXPECT_FLOAT_EQ(s->elapsedTime, clock + s->BGMTimePos);
    // From then on the clock follows the track.
    const float offset = s->elapsedTime - s->BGMTimePos;
    Pump(0.5);
    EXPECT_NEAR(s->elapsedTime - s->BGMTimePos, offset, 1e-4f);
}

TEST_F(ChartModeTest, ALateFrameDoesNotShiftTheValidationWindow) {
    // A frame on time and one 150 ms frame over the start of beat 6: the
    // window opens where the beat began on the screen's clock (the offset
    // reaches back) and closes one window length after that, not after the
    // frame that saw it.
    for (double lateFrame : {0.01, 0.15}) {
        SCOPED_TRACE(lateFrame);
        ModuleGameUkFall* s = Open(Strums(4));
        ASSERT_NE(s, nullptr);
        while (!(s->isGameStart && s->currentBeatIndex == 5) && Engine::Get().time() < 30) Pump(0.02);
        ASSERT_EQ(s->currentBeatIndex, 5);
        const float beat6 = s->beatsStartTimeMap[6];
        while (s->elapsedTime < beat6 - 0.008f) Engine::Get().Pump(0.005, 0.005);
        world->devices.calls.clear();
        Engine::Get().Pump(lateFrame, lateFrame);
        // The track's position reaches the screen with the next frame.
        for (int f = 0; f < 4 && s->currentBeatIndex == 5; ++f) Engine::Get().Pump(0.005, 0.005);
        ASSERT_EQ(s->currentBeatIndex, 6);
        const float late = s->elapsedTime - beat6;
        ASSERT_GT(late, 0.0f);
        if (lateFrame > 0.1) {
            EXPECT_GT(late, 0.1f);
        }
        const double beatAt = Engine::Get().time() - late;  // when the screen's clock passed the beat
        std::string open;
        for (const auto& c : world->devices.calls)
            if (c.rfind("window 1 ", 0) == 0) open = c;
        float offset = 1, length = 0;
        ASSERT_EQ(std::sscanf(open.c_str(), "window 1 %f %f", &offset, &length), 2) << open;
        EXPECT_NEAR(offset, -late, 1e-4f);
        double closedAt = -1;
        for (int f = 0; f < 200 && closedAt < 0; ++f) {
            Engine::Get().Pump(0.005, 0.005);
            if (Count("window 0") > 0) closedAt = Engine::Get().time();
        }
        ASSERT_GT(closedAt, 0);
        EXPECT_NEAR(closedAt - beatAt, length, 0.011);
        world->modules().GoBack();
        Pump(0.1);
    }
}

TEST_F(ChartModeTest, StripsAreReusedAndNeverMoreThanThreeShown) {
    ModuleGameUkFall* s = Open(Strums(8));
    ASSERT_NE(s, nullptr);
    size_t most = 0;
    while (!s->isGameEnd && Engine::Get().time() < 30) {
        Pump(0.1);
        most = std::max(most, s->usingStroke.size());
        ASSERT_LE(s->usingStroke.size(), 3u);
    }
    EXPECT_TRUE(s->isGameEnd);
    EXPECT_EQ(most, 3u);
    // The pool made at most one strip beyond the three shown.
    const auto strips = s->gameObject()->GetComponentsInChildren<ComUkMeasure>(true);
    EXPECT_LE(strips.size(), 1u + 4u);  // the template and the pool
    EXPECT_TRUE(s->usingStroke.empty());  // released at the end
}

TEST_F(ChartModeTest, ComboAndFire) {
    struct Case {
        int passes;
        bool fire;
    } cases[] = {{9, false}, {10, true}};
    for (const auto& c : cases) {
        ModuleGameUkFall* s = Open(Strums(4));
        ASSERT_NE(s, nullptr);
        ToLeadIn();
        world->sounds.clear();
        for (int i = 0; i < c.passes; ++i) s->OnValidPass(4 + i);
        GameObject* comboX = s->gameObject()->transform().Find("ComboX")->gameObject();
        EXPECT_TRUE(comboX->activeSelf()) << c.passes;
        EXPECT_EQ(s->scorePassCount, c.passes);
        EXPECT_EQ(s->isComboFire, c.fire) << c.passes;
        EXPECT_EQ(Has(world->sounds, "combo10"), c.fire);
        EXPECT_EQ(Has(world->sounds, "combofire"), c.fire);
        ASSERT_TRUE(s->measureIndex2ComMap.count(1));
        EXPECT_EQ(FireShown(s->measureIndex2ComMap[1].get()), c.fire) << c.passes;
        s->OnValidMiss(4 + c.passes);
        EXPECT_FALSE(comboX->activeSelf());
        EXPECT_FALSE(s->isComboFire);
        for (auto& strip : s->usingStroke) EXPECT_FALSE(FireShown(strip.get()));
        world->modules().GoBack();
    }
}

TEST_F(ChartModeTest, EnergyAndTheEndFace) {
    struct Case {
        int passes;
        float fill;
        const char* face;
        int stars;
    } cases[] = {{30, 0.75f, "win", 3}, {20, 0.5f, "fail", 0}};
    for (const auto& c : cases) {
        ModuleGameUkFall* s = Open(Strums(10));
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->validResultsArray.size(), 40u);
        ToLeadIn();
        // Later beats first; the last passes are measure 1's, whose marks fly.
        for (int i = c.passes - 1; i >= 0; --i) s->OnValidPass(s->validResultsArray[size_t(i)].index);
        Pump(2.0);  // every fly has landed
        EXPECT_FLOAT_EQ(s->energy->fillAmount(), c.fill) << c.passes;
        s->isPlaying = false;
        s->isGameEnd = true;
        Pump(0.04);
        EXPECT_EQ(s->moonAnim->currentState(), c.face) << c.passes;
        EXPECT_TRUE(s->gameEndWindow);
        auto* end = dynamic_cast<ModuleGameEndUk*>(world->modules().currentUIWindow.get());
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->star, c.stars);
        world->modules().CloseWindow(true, EModuleTransitionType::eDirectOpen);
        world->modules().GoBack();
    }
    // Without judged beats the bar stays empty.
    ModuleGameUkFall* s = Open(Strums(1));
    s->validResultsArray.clear();
    s->passCount = 3;
    s->RefreshEnergy();
    EXPECT_FLOAT_EQ(s->energy->fillAmount(), 0.0f);
}

TEST_F(ChartModeTest, ALibrarySongLeavesAtOnceAndReportsItsPlayTime) {
    auto rec = std::make_shared<ModuleDataUkGameFall>();
    rec->fromLib = true;
    ModuleGameUkFall* s = Open(Strums(2), rec);
    ASSERT_NE(s, nullptr);
    ToLeadIn();
    Pump(2.0);
    s->OnValidMiss(5);  // a miss is never reported for a library song
    s->OnClickPauseBtn();
    EXPECT_EQ(world->modules().Instance(7), nullptr);  // no pause window
    EXPECT_EQ(world->modules().CurrentActiveModule->moduleID(), 4);
    ASSERT_EQ(world->server.calls.size(), 1u);
    EXPECT_EQ(world->server.calls[0], "song lesson1 5");
    EXPECT_EQ(Count("callback cleared"), 1);
    EXPECT_EQ(Count("stop"), 1);
}

// A library song's end shows the result window in its song layout and
// stores nothing in the course progress; a course lesson on the last lesson
// of the last level would open the game-finish screen instead, a library
// song never does.
TEST_F(ChartModeTest, ALibrarySongEndsInTheResultWindowAndStoresNothing) {
    UserDataUk& user = UserDataUk::GetUserData();
    user.currentSelectLevel = 2;  // the last lesson of the last of 3 levels
    user.currentSelectDiffuclut = 1;
    const int32_t before = user.GetLevelStar(2, 1);
    auto rec = std::make_shared<ModuleDataUkGameFall>();
    rec->fromLib = true;
    rec->keyChord = "C";
    rec->keyChordPercent = 60;
    rec->reqPassPercent = 60;
    ModuleGameUkFall* s = Open(Strums(2), rec);
    ASSERT_NE(s, nullptr);
    ToLeadIn();
    for (const auto& r : s->validResultsArray) s->OnValidPass(r.index);
    Pump(2.0);
    s->isPlaying = false;
    s->isGameEnd = true;
    Pump(0.04);
    auto* end = dynamic_cast<ModuleGameEndUk*>(world->modules().currentUIWindow.get());
    ASSERT_NE(end, nullptr) << "the result window, not the game-finish screen";
    EXPECT_TRUE(end->fromLib);
    EXPECT_EQ(end->star, 3);
    EXPECT_EQ(world->modules().CurrentActiveModule->moduleID(), 5);
    EXPECT_EQ(user.GetLevelStar(2, 1), before);
    world->modules().CloseWindow(true, EModuleTransitionType::eDirectOpen);
    world->modules().GoBack();
}

TEST_F(ChartModeTest, ACourseLessonReportsItsMissesOnClosing) {
    ModuleGameUkFall* s = Open(Strums(2));
    ASSERT_NE(s, nullptr);
    ToLeadIn();
    Pump(2.45);  // the first beat of measure 1 is past its window
    ResultInfo miss;
    miss.validFlag = false;
    miss.error = 3;
    miss.index = 4;
    miss.errFreqSize = 1;
    miss.errFreq = {330.0f};
    ASSERT_TRUE(world->devices.receiver);
    world->devices.receiver(miss);
    Pump(0.04);
    EXPECT_EQ(s->scorePassCount, 0);
    EXPECT_EQ(s->missCount, 1);
    world->modules().GoBack();
    ASSERT_EQ(world->server.calls.size(), 1u);
    EXPECT_EQ(world->server.calls[0], "freq lesson1 [{\"freq\":[330],\"index\":4}]");
}

TEST_F(ChartModeTest, RestartFromThePauseWindowKeepsTheRecord) {
    ModuleGameUkFall* s = Open(Strums(2));
    ASSERT_NE(s, nullptr);
    ToLeadIn();
    s->OnClickPauseBtn();
    auto* pause = dynamic_cast<ModuleGamePauseUk*>(world->modules().Instance(7));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    pause->GetUIButton("BtnRestart")->OnClick();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    auto loading = std::dynamic_pointer_cast<ModuleDataUkLoading>(world->modules().CurrentActiveModule);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->moduleToLoad, record);
    auto again = std::dynamic_pointer_cast<ModuleDataUkGameFall>(loading->moduleToLoad);
    EXPECT_EQ(again->keyChordPercent, 60);
    EXPECT_EQ(again->reqPassPercent, 60);
}

TEST_F(ChartModeTest, PauseAndResumeInEachPhase) {
    struct Case {
        const char* phase;
        double at;  // seconds after opening
    } cases[] = {{"count-down", 1.2}, {"lead-in", 4.0}, {"play", 6.0}};
    for (const auto& c : cases) {
        ModuleGameUkFall* s = Open(Strums(4));
        ASSERT_NE(s, nullptr);
        Pump(c.at);
        const bool wasPlaying = s->isPlaying;
        const float clock = s->elapsedTime, track = world->audio->GetBGMPos();
        s->OnPauseGame();
        Pump(2.0);  // everything on scaled time stands
        EXPECT_FLOAT_EQ(s->elapsedTime, clock) << c.phase;
        EXPECT_FLOAT_EQ(world->audio->GetBGMPos(), track) << c.phase;
        EXPECT_EQ(s->isGameStart, std::string(c.phase) == "play") << c.phase;
        s->OnGameResume();
        EXPECT_EQ(s->isPlaying, wasPlaying) << c.phase;
        Pump(0.5);
        if (wasPlaying) {
            EXPECT_GT(s->elapsedTime, clock + 0.4f) << c.phase;
        }
        // The run goes on to the track and the end as without the pause.
        Pump(12.0);
        EXPECT_TRUE(s->isGameStart) << c.phase;
        EXPECT_TRUE(s->isGameEnd) << c.phase;
        world->modules().CloseWindow(true, EModuleTransitionType::eDirectOpen);
        world->modules().GoBack();
    }
}

TEST_F(ChartModeTest, LeavingDuringTheCountDownStartsNoMusic) {
    ModuleGameUkFall* s = Open(Strums(2));
    ASSERT_NE(s, nullptr);
    Pump(1.2);
    world->modules().GoBack();
    world->sounds.clear();
    Pump(6.0);
    EXPECT_FALSE(s->isPlaying);
    EXPECT_FALSE(s->isGameStart);
    EXPECT_EQ(world->audio->GetBGMPos(), 0.0f);
    EXPECT_EQ(Count("music start"), 0);
    EXPECT_FALSE(Has(world->sounds, "start"));
}

}  // namespace
}  // namespace zimbrel

// The strum trainer's listening, practice and song stages on the package's
// template, with the recording devices bound, a resource manager over a data
// folder holding the sample song's chart and a silent backing track "1", on
// the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweeners.h"
#include "device/audio/AudioBindings.h"
#include "shell/config/UserDataUk.h"
#include "shell/resources/ResourceManager.h"
#include "shell/ui/UINodeManager.h"
#include "tests/fakes/audio/AudioTestKit.h"
#include "tests/fakes/play/HoldingLoader.h"
#include "tests/play/strum/StrumFixture.h"
#include "tools/chordsynth/ChordSynth.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;
using strumtest::Lesson;
using strumtest::State;

class StrumStagesTest : public strumtest::StrumTrainerTest {
protected:
    void SetUp() override {
        StrumTrainerTest::SetUp();
        fs::create_directories(data_.path() / "Config");
        fs::copy_file(fs::path(ZIMBREL_SOURCE_DIR) / "package/Config/config_res_path_config.json",
                      data_.path() / "Config/config_res_path_config.json");
        fs::create_directories(data_.path() / "Cource");
        fs::create_directories(data_.path() / "Wav");
        fs::copy_file(fs::path(ZIMBREL_SOURCE_DIR) / "package/Cource/sample_song.json",
                      data_.path() / "Cource/sample_song.json");
        std::vector<float> silence(8000, 0.0f);
        ASSERT_TRUE(chordsynth::WriteWav((data_.path() / "Wav" / "1.wav").string(), silence, 8000));
        resources = std::make_unique<ResourceManager>();
        auto holding = std::make_unique<test::HoldingLoader>();
        loader = holding.get();
        resources->loader = std::move(holding);
        world->prompt.root->resourcemanager = resources.get();
        UserDataUk::currentCourceGtpName = "sample_song";
        Zimbrel::ON_ANDROID = false;
        Zimbrel::ON_IPHONE = false;
    }
    void TearDown() override {
        world->prompt.root->resourcemanager = nullptr;
        UserDataUk::currentCourceGtpName.clear();
        UserDataUk::GetUserData().currentSelectLevel = 0;
        UserDataUk::GetUserData().currentSelectDiffuclut = 0;
        StrumTrainerTest::TearDown();
        resources.reset();
    }
    // Calls of the devices from `from` on that begin with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix, size_t from = 0) const {
        std::vector<std::string> out;
        const auto& c = world->devices.calls;
        for (size_t i = from; i < c.size(); ++i)
            if (c[i].rfind(prefix, 0) == 0) out.push_back(c[i]);
        return out;
    }
    // Frames of 0.02 s until pred holds or `limit` seconds have passed.
    // Files load on the scheduler's workers in real time: a paced wait
    // gives them a little of it with every frame.
    bool PumpUntil(const std::function<bool()>& pred, double limit, bool paced = false) {
        for (double t = 0; t < limit; t += 0.02) {
            if (pred()) return true;
            Engine::Get().Tick(0.02);
            if (paced) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return pred();
    }
    // The analyser hears the chord of `index`.
    void Pass(int32_t index) {
        ResultInfo r;
        r.validFlag = true;
        r.index = index;
        r.score = 80;
        r.freqInfo = 262;
        ASSERT_TRUE(world->devices.receiver);
        world->devices.receiver(r);
    }
    // The practice button's action (the button shows after listening); waits
    // for the end of the count.
    void StartPractice(ModuleGameStrike* s) {
        s->OnStartPractice();
        ASSERT_TRUE(PumpUntil([&] { return s->isPlaying; }, 4));
    }
    // The song button's action (the button shows after practice); waits
    // until the song clock runs.
    void StartSong(ModuleGameStrike* s) {
        s->OnClickGameStart();
        ASSERT_TRUE(PumpUntil([&] { return s->isPlaying; }, 60, true));
    }
    bool Shown(ModuleGameStrike* s, const char* node) { return Active(s, node); }
    float X(ModuleGameStrike* s, const char* node) { return play::FindNode(*s, node)->transform().localPosition.x; }

    std::unique_ptr<ResourceManager> resources;
    test::HoldingLoader* loader = nullptr;
};

// --- listening ---

TEST_F(StrumStagesTest, ListeningSoundsEachStrokeByEditionAndEndsAfterThreeMeasures) {
    struct Case {
        const char* pattern;
        bool foreign;
        bool firstLevel;
        std::vector<std::string> effects;  // in order, over the three measures
    };
    const std::string d = "effect Audio/strokedown.mp3", u = "effect Audio/strokeup.mp3";
    const std::string dd = "effect Audio/down.mp3", du = "effect Audio/up.mp3";
    const Case cases[] = {
        // One stroke: the index never changes after the first beat.
        {"-1", true, false, {d}},
        // Direction 2 is silent.
        {"-1,1,2,-1", true, true, {d, u, d, d, u, d, d, u, d}},
        {"-1,1", false, false, {dd, du, dd, du, dd, du}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Zimbrel::ISFOREIGN = c.foreign;
        UserDataUk::GetUserData().currentSelectLevel = c.firstLevel ? 2 : 0;
        UserDataUk::GetUserData().currentSelectDiffuclut = 0;
        auto* s = Open(Lesson(c.pattern));
        ASSERT_NE(s, nullptr);
        world->devices.calls.clear();
        world->sounds.clear();
        s->GetUIButton("btnPriviewListen")->OnClick();
        EXPECT_EQ(s->currentState, State::eLearning);
        EXPECT_FALSE(Shown(s, "btnPriviewListen"));
        EXPECT_FALSE(Shown(s, "btnPlayVideo"));
        // The first arrow hops at once: up toward 20, back to 0.
        world->Pump(0.1);
        const float hop = s->allBasicSpriteMap[0]->transform().localPosition.y;
        EXPECT_GT(hop, 1.0f);
        EXPECT_LT(hop, 20.01f);
        world->Pump(0.3);
        EXPECT_NEAR(s->allBasicSpriteMap[0]->transform().localPosition.y, 0, 0.01f);
        // Three measures of 2 s at 120 bpm.
        world->Pump(5.4);
        EXPECT_EQ(s->currentState, State::eLearning);
        EXPECT_FALSE(Shown(s, "btnStartPlay"));
        world->Pump(0.3);
        EXPECT_EQ(s->currentState, State::ePreview);
        EXPECT_EQ(s->currentMeasureIndex, 0);
        EXPECT_TRUE(Shown(s, "btnStartPlay"));
        EXPECT_FALSE(Shown(s, "btnGameStart"));
        EXPECT_TRUE(play::FindNode(*s, "btnGameStart")->GetComponent<TweenScale>()->enabled());
        EXPECT_FALSE(play::FindNode(*s, "btnPriviewListen")->GetComponent<TweenScale>()->enabled());
        EXPECT_EQ(s->GetUILabel("HelpInfo")->text(), UINodeManager::Get("key180"));
        EXPECT_EQ(Calls("effect"), c.effects);
        EXPECT_EQ(std::count(world->sounds.begin(), world->sounds.end(), "strike_practice"), c.firstLevel ? 1 : 0);
        world->Pump(1);
        EXPECT_EQ(Calls("effect").size(), c.effects.size());  // nothing more once back in the preview
        s->GetUIButton("btnStartPlay")->OnClick();
        EXPECT_EQ(s->currentState, State::ePractice);
        world->modules().GoBack();
    }
}

// --- practice ---

TEST_F(StrumStagesTest, APracticeRunValidatesEveryStrokeOfThreeLoopsThenEnds) {
    auto* s = Open(Lesson("-1,1,-1,0"));  // strokes of 1, 1 and 2 beats (0.5, 0.5, 1 s)
    ASSERT_NE(s, nullptr);
    StartPractice(s);
    EXPECT_EQ(s->currentState, State::ePractice);
    EXPECT_TRUE(Shown(s, "StrikeSpeedNode"));
    EXPECT_TRUE(Shown(s, "RedLineChord"));
    EXPECT_TRUE(Shown(s, "EnergyBg"));
    EXPECT_FALSE(Shown(s, "HelpInfo"));
    for (auto& [k, label] : s->allTextMap) EXPECT_FALSE(label->gameObject()->activeSelf()) << k;
    const size_t from = world->devices.calls.size();
    // Three loops of 2 s; the fourth begins at 6 s and ends the run.
    world->Pump(5.9);
    EXPECT_TRUE(s->isPlaying);
    EXPECT_EQ(s->loopTimes, 3);
    world->Pump(0.2);
    EXPECT_FALSE(s->isPlaying);
    EXPECT_TRUE(s->finishChord);
    EXPECT_EQ(s->loopTimes, 0);

    // Stroke numbers restart in each loop; one window, click and light per stroke.
    std::vector<int> opened;
    for (const auto& f : Calls("freq ", from)) {
        const int k = std::stoi(f.substr(5));
        if (opened.empty() || opened.back() != k) opened.push_back(k);
    }
    EXPECT_EQ(opened, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(Calls("window 1", from).size(), 9u);
    EXPECT_EQ(Calls("effect Audio/beat2.mp3", from).size(), 9u);
    const auto right = Calls("right ", from);
    ASSERT_EQ(right.size(), 9u);
    // The C fingering at once, with the stroke's length in seconds.
    EXPECT_EQ(right[0], "right [1:0,2:0,3:0,4:3] 0.5 1 0");
    EXPECT_EQ(right[2], "right [1:0,2:0,3:0,4:3] 1 1 0");
    EXPECT_EQ(s->GetUISprite("RedLineChord")->spriteName, "air_c");
    EXPECT_EQ(s->GetUISprite("RedLineChordName")->spriteName, "name_c");
    // The end of the first run: the banner A sliding, the red line hidden.
    EXPECT_FALSE(Shown(s, "RedLine"));
    EXPECT_TRUE(Shown(s, "flashTextA"));
    EXPECT_FALSE(Shown(s, "flashTextB"));
    EXPECT_FLOAT_EQ(s->GetUISprite("Energy")->fillAmount(), 0.0f);
}

TEST_F(StrumStagesTest, PassesLightTheirStrokeAndEveryLoopClearsTheMarks) {
    auto* s = Open(Lesson("-1,1,-1,1"));
    ASSERT_NE(s, nullptr);
    StartPractice(s);
    auto passShown = [&](int k) {
        return s->allMeasureRef.at(k)->GetUINode<UISprite>("StrokePass")->gameObject()->activeSelf();
    };
    // Loop 1: stroke 1 is heard inside its window.
    ASSERT_TRUE(PumpUntil([&] { return s->currentBeatIndex == 1; }, 2));
    world->Pump(0.1);
    Pass(1);
    world->Pump(0.06);
    EXPECT_TRUE(passShown(1));
    EXPECT_EQ(s->passCount, 1);
    EXPECT_FLOAT_EQ(s->GetUISprite("Energy")->fillAmount(), 0.25f);
    // Loop 2 clears the marks and lets every stroke pass again.
    ASSERT_TRUE(PumpUntil([&] { return s->loopTimes == 2; }, 3));
    EXPECT_FALSE(passShown(1));
    EXPECT_FLOAT_EQ(s->GetUISprite("Energy")->fillAmount(), 0.66f);
    for (const auto& v : s->validResultsArray) EXPECT_FALSE(v.validated) << v.index;
    ASSERT_TRUE(PumpUntil([&] { return s->currentBeatIndex == 2; }, 2));
    world->Pump(0.1);
    Pass(2);
    world->Pump(0.06);
    EXPECT_TRUE(passShown(2));
    EXPECT_EQ(s->passCount, 2);
    // The energy shows 0.99 when the third loop begins, the pass share at the next pass.
    ASSERT_TRUE(PumpUntil([&] { return s->loopTimes == 3; }, 3));
    EXPECT_FLOAT_EQ(s->GetUISprite("Energy")->fillAmount(), 0.99f);
    ASSERT_TRUE(PumpUntil([&] { return s->currentBeatIndex == 1; }, 2));
    world->Pump(0.1);
    Pass(1);
    world->Pump(0.06);
    EXPECT_FLOAT_EQ(s->GetUISprite("Energy")->fillAmount(), 0.75f);
    // The same stroke as the last accepted pass is dropped by the bases.
    world->Pump(0.1);
    Pass(1);
    world->Pump(0.06);
    EXPECT_EQ(s->passCount, 3);
}

TEST_F(StrumStagesTest, TheSecondRunStarts2sLaterWithTheRedLineAt384ThenTheSongButtonShows) {
    auto* s = Open(Lesson("-1,1"));
    ASSERT_NE(s, nullptr);
    StartPractice(s);
    ASSERT_TRUE(PumpUntil([&] { return s->finishChord; }, 7));
    const float endedAt = Time::time();
    EXPECT_FLOAT_EQ(Zimbrel::GETINSTANCE->uinodemanager->disableTime(), endedAt + 2);
    EXPECT_EQ(std::count(world->sounds.begin(), world->sounds.end(), "strike_again"), 1);
    EXPECT_LT(X(s, "flashTip"), -850.0f);
    world->Pump(1.0);
    EXPECT_GT(X(s, "flashTip"), 0.0f);  // sliding to 1920 in 2 s
    EXPECT_TRUE(Shown(s, "FlashTips"));
    world->sounds.clear();
    world->Pump(1.02);
    // 2 s later: the banner gone, the second count under way, the red line at -384.
    EXPECT_FALSE(Shown(s, "FlashTips"));
    EXPECT_EQ(s->redlinePosX, -384);
    EXPECT_FLOAT_EQ(X(s, "RedLine"), -384.0f);
    EXPECT_TRUE(Shown(s, "RedLine"));
    EXPECT_FALSE(s->isPlaying);
    ASSERT_TRUE(PumpUntil([&] { return s->isPlaying; }, 4));
    EXPECT_EQ(std::count(world->sounds.begin(), world->sounds.end(), "timer"), 3);
    EXPECT_EQ(s->passCount, 0);
    EXPECT_FALSE(Shown(s, "btnGameStart"));
    // Three loops of the second run, then the song button.
    ASSERT_TRUE(PumpUntil([&] { return !s->isPlaying; }, 7));
    EXPECT_EQ(s->currentState, State::ePractice);
    EXPECT_TRUE(Shown(s, "btnGameStart"));
    EXPECT_FALSE(Shown(s, "StrikeSpeedNode"));
    EXPECT_FALSE(Shown(s, "RedLine"));
    EXPECT_TRUE(Shown(s, "flashTextB"));
    EXPECT_FALSE(Shown(s, "flashTextA"));
    EXPECT_FLOAT_EQ(X(s, "flashTip"), -960.0f);
    world->Pump(3);
    EXPECT_FALSE(s->isPlaying);  // no third run
    s->GetUIButton("btnGameStart")->OnClick();
    EXPECT_EQ(s->currentState, State::eGameStart);
}

TEST_F(StrumStagesTest, HalfSpeedDoublesTheMeasureWhileTheWindowsKeepTheirLengths) {
    struct Case {
        const char* button;
        float gap;  // seconds between two strokes' windows
        float sp1, sp12;
    };
    std::vector<std::string> windows[2];
    int n = 0;
    for (const Case& c : {Case{"btn1", 0.5f, 1.0f, 0.1f}, Case{"btn12", 1.0f, 0.1f, 1.0f}}) {
        SCOPED_TRACE(c.button);
        auto* s = Open(Lesson("-1,1,-1,1"));
        ASSERT_NE(s, nullptr);
        StartPractice(s);
        s->GetUIButton(c.button)->OnClick();
        EXPECT_FLOAT_EQ(s->GetUISprite("sp1")->alpha(), c.sp1);
        EXPECT_FLOAT_EQ(s->GetUISprite("sp12")->alpha(), c.sp12);
        const size_t from = world->devices.calls.size();
        ASSERT_TRUE(PumpUntil([&] { return s->currentBeatIndex == 1; }, 2));
        const float t1 = Time::time();
        ASSERT_TRUE(PumpUntil([&] { return s->currentBeatIndex == 2; }, 2));
        EXPECT_NEAR(Time::time() - t1, c.gap, 0.03f);
        windows[n++] = Calls("window 1", from);
        // The run lasts three measures of the slowed clock.
        ASSERT_TRUE(PumpUntil([&] { return s->finishChord; }, 13));
        world->modules().GoBack();
    }
    ASSERT_EQ(windows[0].size(), 3u);  // strokes 0, 1 and 2
    ASSERT_EQ(windows[1].size(), 3u);
    EXPECT_EQ(windows[0], windows[1]);  // the same window lengths in real seconds
}

TEST_F(StrumStagesTest, TheRunGoesOnBehindTheExitWindow) {
    auto* s = Open(Lesson("-1,1,-1,1"));
    ASSERT_NE(s, nullptr);
    StartPractice(s);
    world->Pump(0.6);
    s->GetUIButton("btnExit")->OnClick();
    ASSERT_NE(world->modules().Instance(35), nullptr);
    const size_t from = world->devices.calls.size();
    world->Pump(2.0);
    EXPECT_EQ(Calls("window 1", from).size(), 4u);
    EXPECT_EQ(s->loopTimes, 2);
}

// --- song ---

TEST_F(StrumStagesTest, TheSongButtonEmptiesThePatternAndLoadsTheSongDuringTheCount) {
    auto record = Lesson("-1,1,-1,1");
    auto* s = Open(record);
    ASSERT_NE(s, nullptr);
    const Ref<beat> first = record->beats().at(0);
    LogCapture log;
    s->OnClickGameStart();
    EXPECT_EQ(s->currentState, State::eGameStart);
    EXPECT_TRUE(s->beatsArray.empty());
    EXPECT_TRUE(s->allMeasureRef.empty());
    EXPECT_TRUE(s->usingStroke.empty());
    EXPECT_EQ(s->unusedStroke.size(), 1u);
    EXPECT_FALSE(s->unusedStroke[0]->gameObject()->activeSelf());
    EXPECT_FALSE(Shown(s, "BgE"));
    EXPECT_FALSE(Shown(s, "btnGameStart"));
    world->Pump(0.9);
    EXPECT_FALSE(Shown(s, "RedLine"));
    EXPECT_TRUE(s->measuresArray.empty());
    world->Pump(0.2);
    // 1 s later the count starts and the song loads.
    EXPECT_TRUE(Shown(s, "RedLine"));
    ASSERT_TRUE(PumpUntil([&] { return s->songLoaded(); }, 60, true));
    EXPECT_EQ(s->measuresArray.size(), 16u);
    EXPECT_TRUE(log.Contains("LoadMusic->"));
    EXPECT_EQ(Count("left [1:3] 1"), 1);  // the first chord, C
    std::set<int> strips;
    for (auto& [m, strip] : s->measureIndex2ComMap) strips.insert(m);
    EXPECT_EQ(strips, (std::set<int>{1, 2}));
    // The record builds its pattern anew for the next opening.
    ASSERT_EQ(record->beats().size(), 4u);
    EXPECT_NE(record->beats()[0], first);
}

TEST_F(StrumStagesTest, TheSongStripsFollowTheMeasuresAtMostThreeAndKeepFourBands) {
    auto* s = Open(Lesson("-1,1"));
    ASSERT_NE(s, nullptr);
    const int32_t red = s->redlinePosX;
    StartSong(s);
    // 3/4 at 144 bpm: a measure of 1.25 s, 380 px per beat unit.
    EXPECT_EQ(s->beatsPerMeasure, 3);
    EXPECT_FLOAT_EQ(s->OneMeasureTime(), 1.25f);
    EXPECT_FLOAT_EQ(s->moveSpeed, 912.0f);
    EXPECT_EQ(ComUkMeasure::beatPerMeamusre, 4);
    const float x0 = X(s, "PanelGameFall");
    size_t most = 0;
    int lastMeasure = -1;
    bool ok = PumpUntil(
        [&] {
            most = std::max(most, s->usingStroke.size());
            const int m = s->currentMeasureIndex;
            for (auto& [k, strip] : s->measureIndex2ComMap) {
                EXPECT_TRUE(k >= 1 && k <= 16) << k;
                if (m >= 1) {
                    EXPECT_TRUE(k >= m - 1 && k <= m + 1) << k << " in measure " << m;
                }
                EXPECT_FLOAT_EQ(strip->transform().localPosition.x, float(red + k * 3 * 380)) << k;
                EXPECT_EQ(strip->unsedLine.size(), 4u) << k;
            }
            lastMeasure = std::max(lastMeasure, m);
            return s->isGameEnd;
        },
        25);
    ASSERT_TRUE(ok);
    EXPECT_EQ(most, 3u);
    EXPECT_EQ(lastMeasure, 16);
    std::set<int> strips;
    for (auto& [m, strip] : s->measureIndex2ComMap) strips.insert(m);
    EXPECT_EQ(strips, (std::set<int>{15, 16}));
    // The panel moved 912 px per second of song.
    EXPECT_LT(X(s, "PanelGameFall"), x0 - 912.0f * 20.0f);
}

TEST_F(StrumStagesTest, TheTrackStartsOneMeasureLessTheTrimAfterTheCount) {
    struct Case {
        bool android, iphone;
        float wait;
    };
    for (const Case& c : {Case{true, false, 1.0f}, Case{false, true, 1.2f}, Case{false, false, 1.25f}}) {
        SCOPED_TRACE(c.wait);
        Zimbrel::ON_ANDROID = c.android;
        Zimbrel::ON_IPHONE = c.iphone;
        auto* s = Open(Lesson("-1,1"));
        ASSERT_NE(s, nullptr);
        std::vector<std::string> tracks;
        AudioBindings::Get().loadClipSync = [&](const std::string& name, AudioResType type) {
            tracks.push_back(name + (type == AudioResType::WavBGM ? " wav" : " mp3"));
            return test::SineClip(name, 220, 1.0f);
        };
        world->devices.calls.clear();
        StartSong(s);
        EXPECT_EQ(s->passCount, 0);
        world->Pump(c.wait - 0.05f);
        EXPECT_EQ(Count("music start 0 0"), 0);
        EXPECT_TRUE(tracks.empty());
        world->Pump(0.08);
        EXPECT_EQ(Count("music start 0 0"), 1);
        // The converted backing track the stage loaded.
        EXPECT_EQ(tracks, std::vector<std::string>{"1 wav"});
        world->modules().GoBack();
    }
}

TEST_F(StrumStagesTest, TheSongSharesCountOnlyTheSongsPassesAndDropARepeatOfThePracticeIndex) {
    auto* s = Open(Lesson("-1,1,-1,1"));
    ASSERT_NE(s, nullptr);
    StartPractice(s);
    ASSERT_TRUE(PumpUntil([&] { return s->currentBeatIndex == 3; }, 3));
    world->Pump(0.1);
    Pass(3);
    world->Pump(0.06);
    EXPECT_EQ(s->passCount, 1);
    EXPECT_EQ(s->lastPassIndex, 3);
    StartSong(s);
    EXPECT_EQ(s->passCount, 0);
    // Beat 3 is the song's first chart beat (after three lead-in beats).
    ASSERT_TRUE(PumpUntil([&] { return s->currentBeatIndex == 3; }, 2));
    world->Pump(0.1);
    Pass(3);
    world->Pump(0.06);
    EXPECT_EQ(s->passCount, 0);  // dropped: the last practice pass had the same index
    ASSERT_TRUE(PumpUntil([&] { return s->currentBeatIndex == 4; }, 2));
    world->Pump(0.1);
    Pass(4);
    world->Pump(0.06);
    EXPECT_EQ(s->passCount, 1);
    EXPECT_EQ(s->chordCountMap.at("C"), 0);  // beat 4 is no chord change
    // The item of the current beat of measure 1 is marked.
    const auto& items = s->allMeasureRefMapGame.at(1);
    const int key = s->beatsArray[size_t(s->currentBeatIndex)]->index;
    EXPECT_TRUE(items.at(key)->GetUINode<UISprite>("StrokePass")->gameObject()->activeSelf());
    EXPECT_EQ(s->PassShare(), 100 / int(s->validResultsArray.size()));
}

TEST_F(StrumStagesTest, AChartSlowToLoadHoldsTheStart) {
    auto* s = Open(Lesson("-1,1"));
    ASSERT_NE(s, nullptr);
    loader->holdName = "sample_song";
    LogCapture log;
    s->OnClickGameStart();
    world->Pump(5.0);  // the banner second and the whole count
    EXPECT_EQ(loader->held(), 1u);
    EXPECT_FALSE(s->isPlaying);
    EXPECT_TRUE(log.Contains("the song waits for its chart and backing track"));
    EXPECT_TRUE(s->measureIndex2ComMap.empty());
    loader->Release();
    ASSERT_TRUE(PumpUntil([&] { return s->isPlaying; }, 60, true));
    EXPECT_EQ(s->measureIndex2ComMap.size(), 2u);
    world->Pump(1.3);
    EXPECT_EQ(Count("music start 0 0"), 1);
}

TEST_F(StrumStagesTest, ASongThatDoesNotLoadEndsInTheRefusal) {
    for (const char* chart : {"no_such_song", ""}) {
        SCOPED_TRACE(chart);
        UserDataUk::currentCourceGtpName = chart;
        refusals = 0;
        auto* s = Open(Lesson("-1,1"));
        ASSERT_NE(s, nullptr);
        LogCapture log;
        s->OnClickGameStart();
        EXPECT_TRUE(PumpUntil([&] { return refusals > 0; }, 60, true));
        EXPECT_EQ(refusals, 1);
        EXPECT_TRUE(log.Contains("[error] ModuleGameStrike"));
        EXPECT_NE(world->modules().CurrentActiveModule->moduleID(), 31);
        EXPECT_FALSE(s->isPlaying);
    }
}

TEST_F(StrumStagesTest, TheEndAnimationOpensTheResult2sLaterUnlessTheScreenWasLeft) {
    enum class Leave { never, duringSong, duringEndAnimation };
    for (Leave leave : {Leave::duringSong, Leave::duringEndAnimation, Leave::never}) {
        SCOPED_TRACE(int(leave));
        auto* s = Open(Lesson("-1,1"));
        ASSERT_NE(s, nullptr);
        StartSong(s);
        if (leave == Leave::duringSong) {
            world->Pump(5);
            world->modules().GoBack();
            EXPECT_EQ(Count("stop"), 1);
            world->Pump(20);
            EXPECT_EQ(world->modules().Instance(6), nullptr);
            continue;
        }
        ASSERT_TRUE(PumpUntil([&] { return s->gameEndAni; }, 25));
        EXPECT_FALSE(Shown(s, "RedLine"));
        EXPECT_TRUE(Shown(s, "flashTextC"));
        EXPECT_FALSE(Shown(s, "flashTextB"));
        EXPECT_FLOAT_EQ(Zimbrel::GETINSTANCE->uinodemanager->disableTime(), Time::time() + 2);
        if (leave == Leave::duringEndAnimation) {
            world->Pump(1);
            world->modules().GoBack();
            world->Pump(2);
            EXPECT_EQ(world->modules().Instance(6), nullptr);
            continue;
        }
        world->Pump(1.9);
        EXPECT_EQ(world->modules().Instance(6), nullptr);
        world->Pump(0.2);
        ASSERT_NE(world->modules().Instance(6), nullptr);
        EXPECT_EQ(world->modules().currentUIWindow.get(), world->modules().Instance(6));
    }
}

}  // namespace
}  // namespace zimbrel

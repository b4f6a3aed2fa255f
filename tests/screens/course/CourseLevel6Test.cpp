// Course level 6 on its template with the recording analyser and fretboard,
// on the virtual clock: the four string steps, the verdict receiver and its
// bars, the slide, the strums with their lights, the pass, Back in every
// state, and muted sounds. Every voice here is a 6-s clip.
#include <cmath>
#include <limits>

#include "device/audio/AudioBindings.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "play/music/FreqUtil.h"
#include "screens/course/CourseProgress.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/UIDataFactory.h"
#include "tests/fakes/audio/AudioTestKit.h"
#include "tests/screens/course/CourseWorld.h"

namespace zimbrel {
namespace {

constexpr double kVoice = 6.0;

std::string Lights(int k) {
    std::vector<std::string> items;
    for (int f = 1; f <= 18; ++f) items.push_back(std::to_string(k) + ":" + std::to_string(f));
    return "left " + test::Join(items) + " 1";
}

std::string Freq(const std::vector<int>& strings) {
    std::vector<float> f;
    for (int k : strings) f.push_back(FreqUtil::getFreqWith(0, 0, k, true));
    const std::string n = std::to_string(f.size());
    return "freq 0 " + test::Join(f) + " " + n + " " + test::Join(f) + " " + n + " 1 0";
}

ResultInfo Verdict(bool valid, float peak = 0.5f) {
    ResultInfo r;
    r.validFlag = valid;
    r.maxVal = peak;
    r.freqInfo = 440;
    return r;
}

class CourseLevel6Test : public test::CourseTest {
protected:
    void TearDown() override {
        UserDataUk::audiomute = false;
        UserDataUk::UNLOCK_NEW_LEVEL = false;
        CourseTest::TearDown();
    }
    ModuleNewcomerLevelUk* Start(int progress = 5) {
        // As the map opens it: the level replaces the map.
        PlayerPrefs::SetInt("newLevelProcess", progress);
        Click(OpenMap(), "level6");
        level = dynamic_cast<ModuleNewcomerLevelUk*>(world->modules().currentUIModule.get());
        EXPECT_NE(level, nullptr);
        // The level starts when the map's fade has ended: times count from there.
        // (its first step, 4 s on, is then recorded for Back).
        for (int i = 0; i < 200 && level && level->timerIdArray.empty(); ++i) Pump(0.02);
        EXPECT_TRUE(level && level->timerIdArray.size() == 1u);
        Calls().clear();
        return level;
    }
    std::vector<std::string>& Calls() { return world->devices.calls; }
    int Count(const std::string& call) const {
        return int(std::count(world->devices.calls.begin(), world->devices.calls.end(), call));
    }
    int CountPrefix(const std::string& prefix) const {
        return int(std::count_if(world->devices.calls.begin(), world->devices.calls.end(),
                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // The verdict reaches the receiver as the facade posts it (none when cleared).
    void Post(const ResultInfo& r) {
        if (world->devices.receiver) world->devices.receiver(r);
    }
    // The string (or strum) being listened for is heard; the accept step runs next frame.
    void Hear() {
        Post(Verdict(true));
        Pump(0.02);
    }
    // From the start to the window of the first string.
    void ToFirstWindow() { Pump(4.0 + kVoice + 0.1); }
    // From an accepted string to the next string's window.
    void ToNextWindow() { Pump(1.6 + kVoice + 0.1); }
    // All four strings, then the slide, up to the first strum step (its voice playing).
    void ToStrumStep() {
        ToFirstWindow();
        for (int k = 4; k >= 2; --k) {
            Hear();
            ToNextWindow();
        }
        Hear();
        Pump(4.6);
    }
    float Fill(const char* bar) {
        GameObject* go = Node(level, bar);
        auto* s = go ? go->GetComponent<UIBasicSprite>() : nullptr;
        return s ? s->fillAmount() : -1;
    }
    ModuleNewcomerLevelUk* level = nullptr;
};

TEST_F(CourseLevel6Test, StringsAreAskedFourToOneEachWithItsVoiceLightsAndWindow) {
    LogCapture log;
    Start();
    Pump(3.9);
    EXPECT_EQ(Heard("level6_0"), 1);
    EXPECT_EQ(CountPrefix("start"), 0);
    Pump(0.2);  // 4.1 s: the first string is armed; its window waits for the voice
    EXPECT_EQ(Calls(), (std::vector<std::string>{"callback set", "start 8000 1024 1 ", Lights(4)}));
    EXPECT_TRUE(Active(level, "hand"));
    EXPECT_FLOAT_EQ(X(level, "hand"), 123.4f);
    EXPECT_TRUE(VoicePlaying("level6_4"));
    Pump(kVoice);
    EXPECT_EQ(Calls().back(), Freq({4}));
    for (int k = 3; k >= 1; --k) {
        SCOPED_TRACE(k);
        Calls().clear();
        Hear();
        EXPECT_EQ(Calls(), (std::vector<std::string>{"callback cleared", "stop"}));
        EXPECT_TRUE(Active(level, "line" + std::to_string(k + 1)));
        Pump(1.6);
        EXPECT_TRUE(VoicePlaying("level6_" + std::to_string(k)));
        EXPECT_EQ(Calls().back(), Lights(k));  // at once, while the voice plays
        EXPECT_EQ(CountPrefix("start"), 0);
        Pump(kVoice + 0.1);
        EXPECT_EQ(Calls(), (std::vector<std::string>{"callback cleared", "stop", Lights(k), "callback set",
                                                     "start 8000 1024 1 ", "window 1 0 0 0", Freq({k})}));
        // The hand rocks beside the string now asked.
        EXPECT_TRUE(Active(level, "hand"));
        EXPECT_FLOAT_EQ(Node(level, "hand")->transform().localPosition.y,
                        Node(level, "line" + std::to_string(k))->transform().localPosition.y + 20);
    }
    EXPECT_FALSE(log.Contains(": no node ")) << "the template lacks a node level 6 uses";
}

TEST_F(CourseLevel6Test, BarsFollowThePeaksAndStayWithinZeroAndOne) {
    Start();
    ToFirstWindow();
    struct Step {
        float peak;
        float change;  // of both bars
    } steps[] = {
        {0.0f, 0.04f},                                    // the first peak against 0: equal raises
        {0.3f, 0.04f},                                    // higher raises
        {0.3f, 0.04f},                                    // equal raises
        {0.1f, -0.03f},                                   // lower lowers
        {std::numeric_limits<float>::quiet_NaN(), -0.03f},  // NaN counts as lower
        {0.9f, -0.03f},                                   // and so does anything after a NaN
    };
    LogCapture log;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.peak);
        const float before = Fill("progress"), before2 = Fill("progress2");
        Post(Verdict(false, s.peak));
        EXPECT_NEAR(Fill("progress"), std::clamp(before + s.change, 0.0f, 1.0f), 1e-5);
        EXPECT_NEAR(Fill("progress2"), std::clamp(before2 + s.change, 0.0f, 1.0f), 1e-5);
    }
    EXPECT_TRUE(log.Contains("Not Vaild:440"));
    for (int i = 0; i < 60; ++i) Post(Verdict(false, float(i)));
    EXPECT_FLOAT_EQ(Fill("progress"), 1);
    for (int i = 0; i < 60; ++i) Post(Verdict(false, -float(i)));
    EXPECT_FLOAT_EQ(Fill("progress"), 0);
}

TEST_F(CourseLevel6Test, OnlyTheFirstValidVerdictOfACheckIsAccepted) {
    Start();
    ToFirstWindow();
    for (int i = 0; i < 50; ++i) Post(Verdict(false));
    Pump(30);
    EXPECT_EQ(level->wireIndex, 3);
    EXPECT_FALSE(Active(level, "line4"));
    // A second valid verdict already on its way when the receiver was cleared.
    auto receiver = world->devices.receiver;
    ASSERT_TRUE(receiver);
    receiver(Verdict(true));
    receiver(Verdict(true));
    Pump(0.02);
    EXPECT_EQ(level->wireIndex, 2);
    Pump(10);
    EXPECT_EQ(level->wireIndex, 2);
    EXPECT_FALSE(Active(level, "line3"));
}

TEST_F(CourseLevel6Test, AfterString1TheSlideComesAt2Point6AndTheStrumAt4Point6) {
    Start();
    ToFirstWindow();
    for (int k = 4; k >= 2; --k) {
        Hear();
        ToNextWindow();
    }
    Post(Verdict(true));
    Pump(0.02);  // the accept step
    EXPECT_EQ(level->wireIndex, -1);
    Pump(1.55);
    EXPECT_FALSE(Active(level, "hand"));  // no hand after the last string
    Pump(1.0);  // 2.57 s
    EXPECT_FLOAT_EQ(X(level, "part1"), 0);
    Pump(0.1);  // 2.67 s
    EXPECT_LT(X(level, "part1"), 0);
    Pump(0.5);  // 3.17 s
    EXPECT_FLOAT_EQ(X(level, "part1"), -1920);
    EXPECT_GT(X(level, "part2"), 0);
    Pump(0.45);  // 3.62 s
    EXPECT_FLOAT_EQ(X(level, "part2"), 0);
    Calls().clear();
    Pump(0.95);  // 4.57 s
    EXPECT_FALSE(Active(level, "shape"));
    EXPECT_FALSE(VoicePlaying("level6_5"));
    Pump(0.1);  // 4.67 s
    EXPECT_TRUE(Active(level, "shape"));
    EXPECT_TRUE(VoicePlaying("level6_5"));
    EXPECT_TRUE(level->isUpdate);
    // The window opens before the voice ends, with no receiver and no start.
    ASSERT_GE(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0], "window 1 0 0 0");
    EXPECT_EQ(Calls()[1], Freq({1, 2, 3, 4}));
    EXPECT_EQ(CountPrefix("start"), 0);
    EXPECT_EQ(Count("callback set"), 0);
}

TEST_F(CourseLevel6Test, ThreeStrumsPassAndTheLightsResumeWhereTheyStopped) {
    LogCapture log;
    Start(5);
    ToStrumStep();
    Calls().clear();
    Pump(0.2);
    // One light message of string 4, 3, ... every frame.
    EXPECT_EQ(CountPrefix("left"), 10);
    Pump(kVoice);  // the strum voice ends: armed
    EXPECT_TRUE(log.Contains("Kill Seq"));
    EXPECT_TRUE(Active(level, "hand2"));
    EXPECT_EQ(Count("callback set"), 1);
    EXPECT_EQ(Count(Freq({1, 2, 3, 4})), 1);
    for (int strum = 1; strum <= 3; ++strum) {
        SCOPED_TRACE(strum);
        const int lit = level->curLightIndex;
        const float t = level->updateTime;
        Calls().clear();
        Hear();
        // The verdict clears the receiver and stops; the third one's pass does it again.
        EXPECT_EQ(Count("callback cleared"), strum == 3 ? 2 : 1);
        EXPECT_EQ(level->rightTimes, strum);
        EXPECT_FALSE(level->isUpdate);
        EXPECT_FALSE(Active(level, "hand2"));
        EXPECT_EQ(level->curLightIndex, lit);
        Calls().clear();
        Pump(0.6);
        EXPECT_EQ(CountPrefix("left"), 0);  // the last items stay lit
        EXPECT_TRUE(Active(level, "playRight2"));
        if (strum == 3) break;
        Pump(0.5);  // 1.1 s
        EXPECT_FALSE(Active(level, "playRight2"));
        EXPECT_FALSE(Active(level, "line1_2"));
        Pump(0.85);  // 1.95 s
        EXPECT_EQ(CountPrefix("left"), 0);
        Pump(0.1);  // 2.05 s: the retry; the lights go on from where they stopped
        ASSERT_GE(CountPrefix("left"), 1);
        EXPECT_EQ(Calls().back(), Lights(lit + 1)) << t;
        EXPECT_TRUE(Active(level, "shape"));
        EXPECT_EQ(CountPrefix("window"), 0);  // the retry opens no window before its voice ends
        Pump(kVoice);
        EXPECT_EQ(Count(Freq({1, 2, 3, 4})), 1);
    }
    EXPECT_EQ(CourseProgress::Get(), 5);
    Pump(2.3);  // 2.9 s
    EXPECT_EQ(CourseProgress::Get(), 5);
    EXPECT_EQ(Heard("recvgift"), 1);
    EXPECT_EQ(Current(), 39);
    Pump(0.1);
    EXPECT_EQ(CourseProgress::Get(), 6);
    EXPECT_TRUE(UserDataUk::UNLOCK_NEW_LEVEL);
    EXPECT_EQ(Current(), 4);  // past the course map
}

TEST_F(CourseLevel6Test, PassButtonsPassFromEitherPanelAndGoBackOnce) {
    struct Case {
        const char* button;
        int clicks;
        int stored;
        bool strum;  // clicked on the strum panel
    } cases[] = {
        {"passBtn1", 1, 5, false},
        {"passBtn1", 2, 0, false},
        {"passBtn2", 1, 4, true},
        {"passBtn2", 2, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " x" + std::to_string(c.clicks) + " from " + std::to_string(c.stored));
        UserDataUk::UNLOCK_NEW_LEVEL = false;
        Start();
        PlayerPrefs::SetInt("newLevelProcess", c.stored);
        if (c.strum) ToStrumStep();
        else Pump(1.0);
        const std::string panel = c.strum ? "part2" : "part1";
        for (int i = 0; i < c.clicks; ++i) {
            Click(level, c.button);
            Pump(0.3);
        }
        EXPECT_EQ(level->rightTimes, 3);
        EXPECT_TRUE(Active(level, "passNode6"));
        Pump(3.0 - 0.3 * c.clicks);  // within the first click's 3 s
        EXPECT_EQ(Current(), 39);
        Pump(0.1 + 0.3 * c.clicks);
        EXPECT_EQ(Current(), 4);
        EXPECT_FLOAT_EQ(Alpha(level, panel), 0);
        const bool raises = c.stored <= 5;
        EXPECT_EQ(CourseProgress::Get(), raises ? 6 : c.stored);
        EXPECT_EQ(UserDataUk::UNLOCK_NEW_LEVEL, raises);
        Pump(5);
        EXPECT_EQ(Current(), 4);  // one Back only
        world->modules().JumpModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eDirectOpen);
    }
}

TEST_F(CourseLevel6Test, MutedOrWithoutAClipTheLevelWaitsTheVoicesLengthOrNothing) {
    struct Case {
        bool muted, clipKnown;
        double wait;  // from the arming to its window
    } cases[] = {{true, true, kVoice}, {true, false, 0.0}, {false, false, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.muted ? "muted" : "sounding") + (c.clipKnown ? ", clip known" : ", no clip"));
        UserDataUk::audiomute = c.muted;
        AudioBindings::Get().soundsOff = [] { return UserDataUk::audiomute; };
        if (!c.clipKnown)
            AudioBindings::Get().loadClip = [](const std::string&, AudioResType, AudioBindings::ClipCallback cb) {
                cb(nullptr);
            };
        Start();
        world->sounds.clear();
        Pump(4.1);
        EXPECT_FALSE(VoicePlaying("level6_4"));
        EXPECT_EQ(CountPrefix("start"), 1);
        EXPECT_EQ(CountPrefix("window"), c.clipKnown ? 0 : 1);
        if (c.clipKnown) {
            Pump(c.wait - 0.2);
            EXPECT_EQ(CountPrefix("window"), 0);
            Pump(0.2);
        }
        EXPECT_EQ(CountPrefix("window"), 1);
        EXPECT_EQ(Calls().back(), Freq({4}));
        for (int k = 4; k >= 2; --k) {
            Hear();
            Pump(1.6 + c.wait + 0.1);
            EXPECT_EQ(Calls().back(), Freq({k - 1}));
        }
        Hear();
        Pump(4.6 + c.wait + 0.1);
        EXPECT_TRUE(Active(level, "hand2"));  // the strum is armed
        EXPECT_EQ(Count("callback set"), 5);
        Hear();
        EXPECT_EQ(level->rightTimes, 1);
        Pump(2.1 + c.wait);
        EXPECT_TRUE(Active(level, "hand2"));  // and armed again after the retry
        Click(level, "btnBack");
        Calls().clear();
    }
}

TEST_F(CourseLevel6Test, AfterBackInAnyStateNothingOfTheLevelActs) {
    struct Case {
        const char* state;
        std::function<void()> reach;
    } cases[] = {
        {"introduction", [this] { Pump(2.0); }},
        {"voice playing", [this] { Pump(5.0); }},
        {"line growing",
         [this] {
             ToFirstWindow();
             Hear();
             Pump(0.2);
         }},
        {"tick shown",
         [this] {
             ToFirstWindow();
             Hear();
             Pump(0.8);
         }},
        {"panel sliding",
         [this] {
             ToFirstWindow();
             for (int k = 4; k >= 2; --k) {
                 Hear();
                 ToNextWindow();
             }
             Hear();
             Pump(2.8);
         }},
        {"strum lights on", [this] { ToStrumStep(); }},
        {"strum armed",
         [this] {
             ToStrumStep();
             Pump(kVoice + 0.2);
         }},
        {"strum accepted",
         [this] {
             ToStrumStep();
             Pump(kVoice + 0.2);
             Hear();
             Pump(0.3);
         }},
        {"pass sequence running",
         [this] {
             Pump(5.0);
             Click(level, "passBtn1");
             Pump(1.0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Start(5);
        c.reach();
        Click(level, "btnBack");
        const int after = Current();
        EXPECT_TRUE(after == 38 || after == 4) << after;
        EXPECT_EQ(Calls().back(), "content 1");
        Calls().clear();
        const float part2 = X(level, "part2");
        Pump(40);
        EXPECT_EQ(Calls(), std::vector<std::string>{}) << "no analyser start, window or light frame";
        EXPECT_EQ(Current(), after);
        // A move running at Back may end; nothing follows it.
        EXPECT_FLOAT_EQ(X(level, "part2"), part2);
        world->modules().JumpModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eDirectOpen);
    }
}

TEST_F(CourseLevel6Test, AVoiceEndingAfterBackDoesNothingInTheNextPlay) {
    Start();
    Pump(5.0);  // "level6_4" plays until 10 s
    Click(level, "btnBack");
    ModuleNewcomerLevelUk* first = level;
    ASSERT_EQ(Start(), first);  // the same screen plays level 6 again
    Pump(4.0 + kVoice - 0.2);  // past the old voice's end, before the new one's
    EXPECT_EQ(CountPrefix("window"), 0);
    EXPECT_EQ(CountPrefix("start"), 1);
    Pump(0.4);
    EXPECT_EQ(CountPrefix("window"), 1);
}

}  // namespace
}  // namespace zimbrel

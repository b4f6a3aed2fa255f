// The strum screens in the whole app, headless on the virtual clock, driven
// by taps: the point lights opened from the settings screen light what the
// learner picks on the simulated instrument and keep it only when saved; the
// chord-to-strum list and the finger course open the chord practice and the
// strum trainer for their lessons and are returned to; the strum pause
// window holds the trainer while it is open; the course's end leads back
// and home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/TapDriver.h"
#include "device/plugins/JQZimbrelBLE.h"
#include "device/plugins/PluginManager.h"
#include "device/audio/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Widgets.h"
#include "play/strum/ModuleGameStrike.h"
#include "shell/boot/AppScenes.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"
#include "tests/support/SimFrames.h"
#include "tests/support/WholeAppTest.h"

namespace zimbrel {
namespace {

using State = ModuleGameStrike::EGameStrikeState;

// The instrument's twelve default idle markers, in the board's order
// (string by string, fret by fret), with the string numbers of the wire.
constexpr const char* kDefaultsOnWire = "3:12 4:3 4:5 4:7 4:10 4:15 5:3 5:5 5:7 5:10 5:15 6:12";
// The same as the link sends them when nothing is stored, in its own order.
constexpr const char* kIdleDefaults = "L 4:3 5:3 4:5 5:5 4:7 5:7 4:10 5:10 3:12 6:12 4:15 5:15";

class StrikeScreensTest : public test::WholeAppTest {
protected:
    StrikeScreensTest() : WholeAppTest(VALIDMANAGER_TEST_LIBRARY) {}
    void SetUp() override {
        // A capture file stands for the microphone, so the sign-in road is
        // not held by the microphone prompt.
        ::setenv("VALIDMANAGER_CAPTURE", "file:" ZIMBREL_FIXTURES "/resources/short.wav", 1);
        WholeAppTest::SetUp();
    }
    // Boots, signs in as a guest, pairs the simulated instrument and skips
    // on to the main menu.
    void ToMainMenu() {
        RegisterAppScenes();
        Engine::Get().LoadScene(0);
        ASSERT_TRUE(RunUntil(20, [&] { return Said("sign-in screen opened"); }));
        ASSERT_TRUE(TapThrough({"btnGuest"}, int(EModuleLayerUk::bluetooth)));
        Zimbrel::GETINSTANCE->pluginmanager->zimbrelBle->ConnectBLE("sim-fretboard-1", nullptr, nullptr);
        ASSERT_TRUE(RunUntil(2, [] { return JQZimbrelBLE::IsBleConnect; }));
        ASSERT_TRUE(TapThrough({"btnSkip"}, int(EModuleLayerUk::mainUI))) << Narrated() << OpenModule();
        log_ = std::make_unique<LogCapture>();
    }
    static ModuleManager* Modules() { return Zimbrel::GETINSTANCE->modulemanager; }
    // Taps one shown button (waiting for a transition's mask to lift).
    static bool Tap(const std::string& name) {
        TapDriver taps({name});
        return RunUntil(5, [&] {
            taps.Step();
            return taps.done();
        });
    }
    static void Wait(double seconds) { test::road::Pump(seconds, 0); }
    // The error lines of the road since the main menu (the progress sync
    // has no web service address here).
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& l : log_->Lines())
            if (l.text.find("[error]") != std::string::npos && l.text != "[error] progress sync: empty address")
                out.push_back(l.text);
        return out;
    }
    void TearDown() override {
        if (log_) {
            EXPECT_EQ(Errors(), std::vector<std::string>{});
        }
        log_.reset();
        WholeAppTest::TearDown();
    }
    static int OpenWindow() {
        UIBase* w = Modules()->currentUIWindow.get();
        return w && w->gameObject()->activeInHierarchy() ? w->GetModuleID() : -1;
    }

    std::unique_ptr<LogCapture> log_;
};

TEST_F(StrikeScreensTest, PointLightsLightThePickedPositionsAndKeepThemOnlyWhenSaved) {
    ToMainMenu();
    PlayerPrefs::DeleteKey("CONTENTINFO");
    ASSERT_TRUE(TapThrough({"btnSettings"}, int(EModuleLayerUk::setting)));
    test::SimFrames();
    // From the settings screen the lights edit the idle markers: the
    // defaults in force light at once.
    ASSERT_TRUE(TapThrough({"BtnCustomLight"}, int(EModuleLayerUk::pointLight)));
    EXPECT_EQ(test::SimFrames(), std::vector<std::string>{std::string("L ") + kDefaultsOnWire});
    ASSERT_NE(FindShown("btnSave"), nullptr);

    // The first string's first fret added: lit with the others at once.
    ASSERT_TRUE(Tap("point1_1"));
    EXPECT_EQ(test::SimFrames(), std::vector<std::string>{std::string("L 3:1 ") + kDefaultsOnWire});
    ASSERT_TRUE(Tap("btnSave"));
    EXPECT_EQ(PlayerPrefs::GetString("CONTENTINFO"), "1:1@1:12@2:3@2:5@2:7@2:10@2:15@3:3@3:5@3:7@3:10@3:15@4:12");
    // Leaving lights the idle markers: now the saved ones (kept in the
    // order stored).
    ASSERT_TRUE(TapThrough({"btnBack"}, int(EModuleLayerUk::setting)));
    Wait(1);  // the screen left is unloaded when the fade ends
    EXPECT_EQ(test::SimFrames(), std::vector<std::string>{std::string("L 3:1 ") + kDefaultsOnWire});

    // The control: a change left unsaved is not kept. The point taken away
    // goes dark at once, but leaving brings the saved markers back.
    ASSERT_TRUE(TapThrough({"BtnCustomLight"}, int(EModuleLayerUk::pointLight)));
    EXPECT_EQ(test::SimFrames(), std::vector<std::string>{std::string("L 3:1 ") + kDefaultsOnWire});
    ASSERT_TRUE(Tap("point1_1"));
    EXPECT_EQ(test::SimFrames(), std::vector<std::string>{std::string("L ") + kDefaultsOnWire});
    ASSERT_TRUE(TapThrough({"btnBack"}, int(EModuleLayerUk::setting)));
    Wait(1);  // the screen left is unloaded when the fade ends
    EXPECT_EQ(test::SimFrames(), std::vector<std::string>{std::string("L 3:1 ") + kDefaultsOnWire});
    EXPECT_EQ(PlayerPrefs::GetString("CONTENTINFO"), "1:1@1:12@2:3@2:5@2:7@2:10@2:15@3:3@3:5@3:7@3:10@3:15@4:12");

    // Defaults forgets the saved markers.
    ASSERT_TRUE(TapThrough({"BtnCustomLight"}, int(EModuleLayerUk::pointLight)));
    test::SimFrames();
    ASSERT_TRUE(Tap("btnReset"));
    EXPECT_EQ(test::SimFrames(), std::vector<std::string>{std::string("L ") + kDefaultsOnWire});
    EXPECT_FALSE(PlayerPrefs::HasKey("CONTENTINFO"));
    ASSERT_TRUE(TapThrough({"btnBack"}, int(EModuleLayerUk::setting)));
    Wait(1);  // the screen left is unloaded when the fade ends

    // Opened without the settings' entry the board only tries lights out:
    // nothing lit at first, no Save, and a pick lights alone.
    test::SimFrames();
    Modules()->OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::pointLight), EModuleTransitionType::eFadeInOut);
    ASSERT_TRUE(RunUntil(2, [] { return OpenModule() == int(EModuleLayerUk::pointLight); }));
    Wait(1);
    EXPECT_EQ(FindShown("btnSave"), nullptr);
    EXPECT_EQ(test::SimFrames(), std::vector<std::string>{});
    ASSERT_TRUE(Tap("point2_3"));
    EXPECT_EQ(test::SimFrames(), std::vector<std::string>{"L 4:3"});
    ASSERT_TRUE(TapThrough({"btnBack"}, int(EModuleLayerUk::setting)));
    Wait(1);  // the screen left is unloaded when the fade ends
    EXPECT_EQ(test::SimFrames(), std::vector<std::string>{kIdleDefaults});
}

TEST_F(StrikeScreensTest, ChordsToStrumsAndTheFingerCourseOpenTheirLessonsAndAreReturnedTo) {
    ToMainMenu();
    ASSERT_TRUE(TapThrough({"btnStrike"}, int(EModuleLayerUk::strike)));
    ASSERT_TRUE(TapThrough({"btnChordToStrike"}, int(EModuleLayerUk::chordToStrike)));
    // Row 3 is "C and Am" (level 1, lesson 0): its Chords button opens the
    // chord practice through the loading screen.
    ASSERT_TRUE(TapThrough({"btnPractice3"}, int(EModuleLayerUk::gamePractice))) << OpenModule();
    EXPECT_NE(dynamic_cast<ModuleDataGamePracticeUk*>(Modules()->CurrentActiveModule.get()), nullptr);
    EXPECT_EQ(UserDataUk::currentCourceName, "c_am");
    EXPECT_EQ(UserDataUk::currentCourceGtpName, "lesson_c_am");
    EXPECT_EQ(UserDataUk::currentCourceSDataName, "synth_backing");
    EXPECT_EQ(UserDataUk::currentCourceMusicName, "") << "the chord practice plays no backing track";
    EXPECT_EQ(UserDataUk::GetUserData().currentSelectLevel, 1);
    EXPECT_EQ(UserDataUk::GetUserData().currentSelectDiffuclut, 0);
    // The practice's way out (its Back, the result window's Home) goes
    // back through the history: to the list, not past it.
    Wait(1);
    ASSERT_TRUE(Modules()->GoBack());
    ASSERT_TRUE(RunUntil(2, [] { return OpenModule() == int(EModuleLayerUk::chordToStrike); }));

    // The row itself opens the strum trainer, marked as coming from chords.
    ASSERT_TRUE(TapThrough({"btnChordLesson7"}, int(EModuleLayerUk::gameStrike))) << OpenModule();
    auto* record = dynamic_cast<ModuleDataGameStrikeUk*>(Modules()->CurrentActiveModule.get());
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->fromChord);
    EXPECT_EQ(record->ukStrikeData->name.value_or(""), "down_up");
    EXPECT_EQ(UserDataUk::currentCourceMusicName, "lesson_down_up");
    Wait(1);
    ASSERT_TRUE(Modules()->GoBack());
    ASSERT_TRUE(RunUntil(2, [] { return OpenModule() == int(EModuleLayerUk::chordToStrike); }));
    ASSERT_TRUE(TapThrough({"btnBack"}, int(EModuleLayerUk::strike)));

    // The finger course: "C and Am" is its third lesson, stored where the
    // course keeps that lesson's stars.
    ASSERT_TRUE(TapThrough({"btnFinger"}, int(EModuleLayerUk::gamefinger)));
    ASSERT_NE(FindShown("btnFingerLesson4"), nullptr) << "five finger lessons";
    EXPECT_EQ(FindShown("btnFingerLesson5"), nullptr);
    UserDataUk::GetUserData().currentSelectLevel = 0;
    ASSERT_TRUE(TapThrough({"btnFingerLesson2"}, int(EModuleLayerUk::gamePractice))) << OpenModule();
    EXPECT_EQ(UserDataUk::currentCourceGtpName, "lesson_c_am");
    EXPECT_EQ(UserDataUk::GetUserData().currentSelectLevel, 1);
    EXPECT_EQ(UserDataUk::GetUserData().currentSelectDiffuclut, 0);
    Wait(1);
    ASSERT_TRUE(Modules()->GoBack());
    ASSERT_TRUE(RunUntil(2, [] { return OpenModule() == int(EModuleLayerUk::gamefinger); }));
    ASSERT_TRUE(TapThrough({"btnBack"}, int(EModuleLayerUk::strike)));
    ASSERT_TRUE(TapThrough({"btnBack"}, int(EModuleLayerUk::mainUI)));
}

TEST_F(StrikeScreensTest, TheStrumPauseWindowHoldsTheTrainerUntilContinueAndLeaveGoesBackToTheLevel) {
    ToMainMenu();
    ASSERT_TRUE(TapThrough({"btnStrike", "btnStrikeLevel2", "btnStrikeLesson0"}, int(EModuleLayerUk::gameStrike)))
        << OpenModule();
    auto* trainer = dynamic_cast<ModuleGameStrike*>(Modules()->Instance(31));
    ASSERT_NE(trainer, nullptr);
    // The listening stage: three measures of 8/3 s, then back to the preview.
    ASSERT_TRUE(Tap("btnPriviewListen"));
    ASSERT_EQ(trainer->currentState, State::eLearning);
    ASSERT_TRUE(Tap("btnExit"));
    ASSERT_TRUE(RunUntil(1, [] { return OpenWindow() == int(EModuleLayerUk::strikePause); }));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Held: ten seconds later the trainer is still listening.
    Wait(10);
    EXPECT_EQ(trainer->currentState, State::eLearning);
    ASSERT_TRUE(Tap("btnGo"));
    ASSERT_TRUE(RunUntil(1, [] { return OpenWindow() != int(EModuleLayerUk::strikePause); }));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_NE(FindShown("Moon_Anim6"), nullptr) << "the moon comes back with the game";
    // The control: running again, the listening ends within its measures.
    EXPECT_TRUE(RunUntil(10, [&] { return trainer->currentState == State::ePreview; }));

    // Practise again: the lesson reloads at its preview.
    ASSERT_TRUE(Tap("btnExit"));
    ASSERT_TRUE(RunUntil(1, [] { return OpenWindow() == int(EModuleLayerUk::strikePause); }));
    ASSERT_TRUE(Tap("btnRestart"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ASSERT_TRUE(RunUntil(10, [] { return FindShown("btnPriviewListen") != nullptr; }));
    EXPECT_EQ(OpenModule(), int(EModuleLayerUk::gameStrike));

    // Leave: back to the strum level the lesson was chosen on.
    ASSERT_TRUE(Tap("btnExit"));
    ASSERT_TRUE(RunUntil(1, [] { return OpenWindow() == int(EModuleLayerUk::strikePause); }));
    ASSERT_TRUE(TapThrough({"btnReturn"}, int(EModuleLayerUk::strikeLevel))) << OpenModule();
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// In the song stage the trainer pauses its backing track for the window;
// Continue plays it on from where it stopped.
TEST_F(StrikeScreensTest, ContinueInTheSongStagePlaysTheBackingTrackOn) {
    ToMainMenu();
    ASSERT_TRUE(TapThrough({"btnStrike", "btnStrikeLevel2", "btnStrikeLesson0"}, int(EModuleLayerUk::gameStrike)))
        << OpenModule();
    // Listening, both practice runs and the song's count, tapped as shown.
    ASSERT_TRUE(Tap("btnPriviewListen"));
    ASSERT_TRUE(RunUntil(20, [] { return FindShown("btnStartPlay") != nullptr; }));
    ASSERT_TRUE(Tap("btnStartPlay"));
    ASSERT_TRUE(RunUntil(60, [] { return FindShown("btnGameStart") != nullptr; }));
    ASSERT_TRUE(Tap("btnGameStart"));
    AudioSource* track = Zimbrel::GETINSTANCE->audiomanager->Track(AudioManager::BGM_BASE);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(RunUntil(15, [&] { return track->isPlaying(); }));
    Wait(1);

    ASSERT_TRUE(Tap("btnExit"));
    ASSERT_TRUE(RunUntil(1, [] { return OpenWindow() == int(EModuleLayerUk::strikePause); }));
    EXPECT_FALSE(track->isPlaying());
    const int64_t at = track->timeSamples();
    Wait(3);
    EXPECT_EQ(track->timeSamples(), at) << "held while the window is open";
    ASSERT_TRUE(Tap("btnGo"));
    ASSERT_TRUE(RunUntil(1, [] { return OpenWindow() != int(EModuleLayerUk::strikePause); }));
    EXPECT_TRUE(track->isPlaying());
    Wait(1);
    EXPECT_GT(track->timeSamples(), at);
}

TEST_F(StrikeScreensTest, TheCoursesEndCountsTheStarsAndLeadsBackOrHome) {
    ToMainMenu();
    ASSERT_TRUE(TapThrough({"btnStrike", "btnStrikeLevel2"}, int(EModuleLayerUk::strikeLevel)));
    UserDataUk::GetUserData().SetLevelStar(0, 0, 3);
    UserDataUk::GetUserData().SetLevelStar(2, 2, 3);  // the lessons skipped count as passed (2)
    // The play screens open it over the screen the lesson was chosen on.
    Modules()->OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::gameFinish), EModuleTransitionType::eFadeInOut);
    ASSERT_TRUE(RunUntil(2, [] { return OpenModule() == int(EModuleLayerUk::gameFinish); }));
    Wait(1);
    GameObject* stars = FindShown("lbStars");
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->GetComponent<UILabel>()->text(), "10 of 27 stars");
    ASSERT_TRUE(TapThrough({"btnBack"}, int(EModuleLayerUk::strikeLevel)));
    Modules()->OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::gameFinish), EModuleTransitionType::eFadeInOut);
    ASSERT_TRUE(RunUntil(2, [] { return OpenModule() == int(EModuleLayerUk::gameFinish); }));
    ASSERT_TRUE(TapThrough({"btnHome"}, int(EModuleLayerUk::mainUI)));
}

}  // namespace
}  // namespace zimbrel

// The pairing and tuner screens in the whole app, headless, driven by taps:
// guest sign-in, the pairing screen's scan list with the simulated
// instrument, a tap on it, the main menu once connected; then the tuner
// with a plucked A string as the microphone: the wrong string reads too
// high, the first string (A4) reads in tune, and Back stops the analyser;
// last the pairing screen opened from the settings screen returns there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/TapDriver.h"
#include "device/plugins/JQZimbrelAudio.h"
#include "device/plugins/JQZimbrelBLE.h"
#include "device/plugins/PluginManager.h"
#include "platform/core/Log.h"
#include "platform/core/Narration.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/boot/AppScenes.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"
#include "tests/support/WholeAppTest.h"
#include "tools/chordsynth/ChordSynth.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

class PairingTunerRoadTest : public test::WholeAppTest {
protected:
    PairingTunerRoadTest() : WholeAppTest(VALIDMANAGER_TEST_LIBRARY) {}
    void SetUp() override {
        // Twenty seconds of the open A string plucked once a second, read at
        // its real pace: the microphone of the whole road.
        tone_ = fs::temp_directory_path() / ("zimbrel-tuner-a4-" + std::to_string(::getpid()) + ".wav");
        constexpr int kRate = 8000;
        chordsynth::Renderer r(kRate, 7);
        std::vector<float> pcm(size_t(kRate) * 20, 0.0f);
        for (int s = 0; s < 20; ++s) r.Pluck(pcm, int64_t(s) * kRate, 440.0, 0.5, 2.5);
        ASSERT_TRUE(chordsynth::WriteWav(tone_.string(), pcm, kRate));
        ::setenv("VALIDMANAGER_CAPTURE", ("file:" + tone_.string()).c_str(), 1);
        ::setenv("VALIDMANAGER_CAPTURE_PACE", "realtime", 1);
        WholeAppTest::SetUp();
        logId_ = Log::AddListener([this](const LogLine& l) {
            std::lock_guard lock(logMutex_);
            log_.push_back(l.text);
        });
    }
    void TearDown() override {
        Log::RemoveListener(logId_);
        WholeAppTest::TearDown();
        std::error_code ec;
        fs::remove(tone_, ec);
    }
    static int OpenModule() {
        auto* root = Zimbrel::GETINSTANCE;
        auto* mm = root ? root->modulemanager : nullptr;
        return mm && mm->CurrentActiveModule ? mm->CurrentActiveModule->moduleID() : -1;
    }
    // Ticks until `until` holds; with `pace` each 20 ms frame also takes
    // 20 ms of real time, for the microphone read at its real rate.
    template <class F>
    static bool Run(double seconds, F until, bool pace = false) {
        for (int i = 0; i < int(seconds / 0.02); ++i) {
            if (until()) return true;
            Engine::Get().Tick(0.02);
            if (pace) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return until();
    }
    static bool TapTo(std::vector<std::string> names, int id, bool pace = false) {
        TapDriver taps(std::move(names));
        return Run(20, [&] {
            taps.Step();
            return taps.done() && OpenModule() == id;
        }, pace);
    }
    // Taps `name` once it can be tapped (shown, not masked by a transition).
    static bool Tap(const std::string& name, bool pace = false) {
        TapDriver taps({name});
        return Run(5, [&] {
            taps.Step();
            return taps.done();
        }, pace);
    }
    static std::string Text(const char* name) {
        GameObject* g = FindShown(name);
        UILabel* l = g ? g->GetComponent<UILabel>() : nullptr;
        return l ? l->text() : std::string("<no label ") + name + ">";
    }
    static std::string Sprite(const char* name) {
        GameObject* g = FindShown(name);
        UISprite* s = g ? g->GetComponent<UISprite>() : nullptr;
        return s ? s->spriteName : std::string("<no sprite ") + name + ">";
    }
    std::string All() const {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }
    // The log lines that contain `text`.
    std::vector<std::string> Logged(const std::string& text) {
        std::lock_guard lock(logMutex_);
        std::vector<std::string> out;
        for (const auto& l : log_)
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }

    fs::path tone_;
    int logId_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

TEST_F(PairingTunerRoadTest, TheSimulatedInstrumentPairsAndThePluckedAStringReadsInTune) {
    RegisterAppScenes();
    Engine::Get().LoadScene(0);
    ASSERT_TRUE(Run(20, [&] { return Said("sign-in screen opened"); }));
    ASSERT_TRUE(TapTo({"btnGuest"}, int(EModuleLayerUk::bluetooth))) << All();

    // The scan lists the library's simulated instrument; nothing is
    // connected until it is tapped.
    ASSERT_TRUE(Run(3, [] { return Text("lbDevice") == "Zimbrel Fretboard (simulated)"; })) << Text("lbDevice");
    EXPECT_NE(FindShown("btnDevice1"), nullptr);
    EXPECT_EQ(FindShown("btnDevice2"), nullptr) << "one instrument, listed once";
    EXPECT_FALSE(JQZimbrelBLE::IsBleConnect);
    EXPECT_EQ(Sprite("bleState"), "bleOff");

    ASSERT_TRUE(Tap("btnDevice1"));
    ASSERT_TRUE(Run(2, [] { return JQZimbrelBLE::IsBleConnect; }));
    EXPECT_EQ(JQZimbrelBLE::lastConnectBle, "sim-fretboard-1");
    EXPECT_EQ(Text("lbStatus"), "Connected: Zimbrel Fretboard (simulated)");
    EXPECT_EQ(Sprite("bleState"), "bleOn");
    // Connected, the screen moves on to the main menu by itself.
    ASSERT_TRUE(Run(3, [] { return OpenModule() == int(EModuleLayerUk::mainUI); })) << OpenModule();

    // The tuner, from the main menu's button (it opens with history).
    JQZimbrelAudio* audio = Zimbrel::GETINSTANCE->pluginmanager->zimbrelAudio.get();
    Run(2, [] { return false; });  // the start-up microphone check has stopped the analyser
    ASSERT_FALSE(audio->isValiding);
    ASSERT_TRUE(TapTo({"btnTuner"}, int(EModuleLayerUk::tune)));
    EXPECT_TRUE(audio->isValiding) << "the tuner starts the analyser it found stopped";

    // Negative control: with the E string chosen the A reads too high and
    // the light stays off.
    ASSERT_TRUE(Tap("btnString2", true));
    ASSERT_TRUE(Run(8, [] { return Text("lbTuneState").find("Too high") == 0; }, true)) << Text("lbTuneState");
    EXPECT_EQ(Text("lbString"), "String 2: E4 (329.63 Hz)");
    EXPECT_EQ(Sprite("tuneLight"), "tune_lightOff");
    EXPECT_EQ(Sprite("btnString2"), "tune_stringOn");

    ASSERT_TRUE(Tap("btnString1", true));
    ASSERT_TRUE(Run(8, [] { return Text("lbTuneState") == "In tune"; }, true)) << Text("lbTuneState");
    EXPECT_EQ(Text("lbString"), "String 1: A4 (440.00 Hz)");
    EXPECT_EQ(Sprite("tuneLight"), "tune_lightOn");
    const std::string heard = Text("lbFreq");
    ASSERT_GT(heard.size(), 3u);
    EXPECT_NEAR(std::atof(heard.c_str()), 440.0, 2.6) << heard;  // 10 cents
    EXPECT_EQ(Sprite("btnString2"), "tune_string");

    // Back returns to the main menu and stops the analyser the tuner started.
    ASSERT_TRUE(TapTo({"btnBack"}, int(EModuleLayerUk::mainUI)));
    EXPECT_TRUE(Run(2, [&] { return !audio->isValiding; })) << "stopped as the tuner closes";

    // Opened from the settings screen, the pairing screen shows the link it
    // found and, connected again, returns there instead of the main menu.
    ASSERT_TRUE(TapTo({"btnSettings", "BtnBlueTooth"}, int(EModuleLayerUk::bluetooth)));
    EXPECT_EQ(Sprite("bleState"), "bleOn");
    ASSERT_TRUE(Run(3, [] { return Text("lbDevice") == "Zimbrel Fretboard (simulated)"; })) << Text("lbDevice");
    ASSERT_TRUE(TapTo({"btnDevice1"}, int(EModuleLayerUk::setting))) << OpenModule();
    EXPECT_TRUE(JQZimbrelBLE::IsBleConnect);
    EXPECT_FALSE(Logged("tuner: string 1 (A4) in tune").empty());
    EXPECT_TRUE(Logged("tuner: string 2 (E4) in tune").empty());
    for (const char* bad : {"lua", "script"})
        for (const auto& l : Logged(bad)) EXPECT_EQ(l.find("[error]"), std::string::npos) << l;
}

}  // namespace
}  // namespace zimbrel

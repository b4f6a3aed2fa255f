// The settings and chord-library road in the whole app, headless on the
// virtual clock, driven by taps as a finger would: guest sign-in, pairing
// with the simulated instrument, the main menu's settings, Japanese, back,
// then the chord library and a tap on "C".
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/TapDriver.h"
#include "device/plugins/JQZimbrelBLE.h"
#include "device/plugins/PluginManager.h"
#include "platform/core/Narration.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UIPointer.h"
#include "platform/ui/Widgets.h"
#include "screens/chordlibrary/ModuleChordLibraryUk.h"
#include "shell/boot/AppScenes.h"
#include "shell/config/Language.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/support/SimFrames.h"
#include "tests/support/WholeAppTest.h"

namespace zimbrel {
namespace {

class SettingsRoadTest : public test::WholeAppTest {
protected:
    SettingsRoadTest() : WholeAppTest(VALIDMANAGER_TEST_LIBRARY) {}
    void SetUp() override {
        // A capture file stands for the microphone, so the sign-in road is
        // not held by the microphone prompt.
        ::setenv("VALIDMANAGER_CAPTURE", "file:" ZIMBREL_FIXTURES "/resources/short.wav", 1);
        WholeAppTest::SetUp();
    }
    int OpenModule() const {
        auto* root = Zimbrel::GETINSTANCE;
        auto* mm = root ? root->modulemanager : nullptr;
        return mm && mm->CurrentActiveModule ? mm->CurrentActiveModule->moduleID() : -1;
    }
    // Ticks until `until` holds (at most `seconds` of virtual time).
    template <class F>
    bool Run(double seconds, F until) {
        for (int i = 0; i < int(seconds / 0.02); ++i) {
            if (until()) return true;
            Engine::Get().Tick(0.02);
        }
        return until();
    }
    // Taps the named buttons in turn, then waits for module `id` to open.
    bool TapTo(std::vector<std::string> names, int id) {
        TapDriver taps(std::move(names));
        return Run(20, [&] {
            taps.Step();
            return taps.done() && OpenModule() == id;
        });
    }
    // The frames the simulated instrument received since the last call.
    static std::vector<std::string> Frames() { return test::SimFrames(); }
    static UILabel* ShownLabel(const char* name) {
        GameObject* g = FindShown(name);
        return g ? g->GetComponent<UILabel>() : nullptr;
    }

};

TEST_F(SettingsRoadTest, JapaneseSurvivesARestartAndTheChordLibraryLightsTheInstrument) {
    RegisterAppScenes();
    Engine::Get().LoadScene(0);
    ASSERT_TRUE(Run(20, [&] { return Said("sign-in screen opened"); }));
    ASSERT_TRUE(TapTo({"btnGuest"}, int(EModuleLayerUk::bluetooth)));
    // The pairing screen's scan list is a script screen of its own; the road
    // connects the simulated instrument the way its connect button does.
    JQZimbrelBLE* ble = Zimbrel::GETINSTANCE->pluginmanager->zimbrelBle.get();
    ble->ConnectBLE("sim-fretboard-1", nullptr, nullptr);
    ASSERT_TRUE(Run(2, [] { return JQZimbrelBLE::IsBleConnect; }));
    ASSERT_TRUE(TapTo({"btnSkip"}, int(EModuleLayerUk::mainUI))) << Narrated() << OpenModule();

    ASSERT_TRUE(TapTo({"btnSettings"}, int(EModuleLayerUk::setting)));
    Run(1, [] { return false; });  // the language handlers bind 0.5 s after opening
    UILabel* title = ShownLabel("lbTitle");
    ASSERT_NE(title, nullptr);
    const std::string english = title->text();
    TapDriver({"japanesebtn"}).Step();
    Run(0.1, [] { return false; });
    EXPECT_EQ(Language::Current(), "Japanese");
    EXPECT_EQ(title->text(), Localization::Get("setting.title"));
    EXPECT_NE(title->text(), english) << "the shown label switched language";
    ASSERT_TRUE(TapTo({"BtnBack"}, int(EModuleLayerUk::mainUI))) << Narrated() << OpenModule();

    // A restart of the preference store reads the choice back from its file.
    PlayerPrefs::Save();
    PlayerPrefs::Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("Language"), "Japanese");

    Frames();
    ASSERT_TRUE(TapTo({"btnChordLibrary"}, int(EModuleLayerUk::chordLibrary)));
    Run(0.2, [] { return false; });  // the grid is laid out 0.1 s after the cards are made
    auto* library = dynamic_cast<ModuleChordLibraryUk*>(Zimbrel::GETINSTANCE->modulemanager->Instance(19));
    ASSERT_NE(library, nullptr);
    UILabel* libraryTitle = ShownLabel("lbTitle");
    ASSERT_NE(libraryTitle, nullptr);
    EXPECT_EQ(libraryTitle->text(), "コードライブラリ");
    RefDicObj* c = nullptr;
    for (auto& card : library->allChordRef)
        if (RefDicObj* r = card.get(); r && r->GetUILabel("chordName")->text() == "C") c = r;
    ASSERT_NE(c, nullptr) << "a card for C";
    GameObject* button = c->GetUIButton("ChordExample")->gameObject();
    const Vec3 at = button->transform().position();
    // A finger waits for the transition's mask to lift.
    UIWidget* top = nullptr;
    Run(3, [&] { return (top = UIPointer::HitTest({at.x, at.y})) == button->GetComponent<UIWidget>(); });
    ASSERT_EQ(top, button->GetComponent<UIWidget>()) << "masked by " << (top ? top->gameObject()->name : "nothing");
    Frames();
    UIPointer::Tap({at.x, at.y});
    Run(0.1, [] { return false; });
    // The package's C is frets 3, 0, 0, 0 from the first string: one light
    // at the first string's third fret, its number raised by 2 on the wire.
    EXPECT_EQ(Frames(), std::vector<std::string>{"L 3:3"}) << Narrated();
}

}  // namespace
}  // namespace zimbrel

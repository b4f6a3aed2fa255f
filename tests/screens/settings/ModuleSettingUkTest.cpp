// The settings screen on the package's template, over a script main menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "device/audio/AudioBindings.h"
#include "platform/audio/AudioSource.h"
#include "tests/fakes/audio/AudioTestKit.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Localization.h"
#include "screens/settings/ModuleSettingUk.h"
#include "shell/config/Language.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIData.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"
#include "tests/fakes/play/PlayWorld.h"
#include "tests/support/TestSupport.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {
namespace {

// Drives the settings screen inside a simulated play world and checks what its buttons and toggles
// do to the sprites and texts shown, to static state and to stored preferences. The fixture seeds
// that static state, opens the main menu and lets tests open the settings over it. The screen
// finishes opening in timed steps, so how long a test pumps the world decides which steps have
// run: toggles are set at 0.1 s and handlers bound at 0.5 s. Clicks therefore come after a full
// settle, while the timing tests stop short on purpose.
class SettingsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PlayWorld>();
        ModuleSettingUk::RegisterTemplate();
        Language::InstallPreferenceAccess();
        // The real binding: muted interface sounds stay silent.
        AudioBindings::Get().soundsOff = [] { return UserDataUk::audiomute; };
        UserDataUk::songStrikeMode = false;
        Settings::Set("content.server", "https://content.test");
        JQZimbrelServer::header["lang"] = "en";
        JQZimbrelServer::courseUrl = "unchanged";
        // Script screens the settings screen opens; the tuner's template
        // stands in for the point-light screen's.
        UIDataLua::LuaModuleTypes[3] = "UI_Bluetooth";
        UIDataLua::LuaModuleTypes[26] = "UI_Tune";
        world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI),
                                    EModuleTransitionType::eDirectOpen);
    }
    void TearDown() override {
        UserDataUk::songStrikeMode = false;
        // The world was built after the engine's own set-up, so it is destroyed before the engine
        // is torn down.
        world.reset();
        Localization::Reset();
        EngineTest::TearDown();
    }
    // The default of 0.6 s outlasts both the 0.1 s and the 0.5 s step, so handlers are bound on
    // return. A shorter value leaves steps pending. The result is null if the opened module is of
    // another type.
    ModuleSettingUk* Open(double settle = 0.6) {
        auto* s = dynamic_cast<ModuleSettingUk*>(world->modules().OpenModule(
            std::make_shared<ModuleDataUkSetting>(), EModuleTransitionType::eDirectOpen));
        world->Pump(settle);
        // Drops sounds made while opening, so a test sees only those its own clicks cause.
        world->sounds.clear();
        return s;
    }
    // The name must exist in the template, as the lookup result is used without a null check.
    UIToggle* Toggle(ModuleSettingUk* s, const char* name) {
        return s->gameObject()->transform().Find(name)->gameObject()->GetComponent<UIToggle>();
    }
    std::string Sprite(ModuleSettingUk* s, const char* name) { return s->GetUISprite(name)->spriteName; }
    std::string Title(ModuleSettingUk* s) { return s->GetUILabel("lbTitle")->text(); }
    std::unique_ptr<test::PlayWorld> world;
};

TEST_F(SettingsTest, OpeningShowsTheLanguageAndChangesNothing) {
    for (const char* lang : {"Japanese", "English"}) {
        Language::Set(lang);
        ModuleSettingUk* s = Open(0.05);
        ASSERT_NE(s, nullptr);
        // Total time is now 0.15 s: past the step that sets the toggles, before the one that binds
        // their handlers.
        world->Pump(0.1);
        const bool jp = std::string(lang) == "Japanese";
        EXPECT_EQ(Toggle(s, "japanesebtn")->value(), jp) << lang;
        EXPECT_EQ(Toggle(s, "englishbtn")->value(), !jp) << lang;
        world->Pump(0.6);
        // In the Japanese pass a real switch would have written "jp" here and replaced the
        // address, so the seeded values prove that neither setting the toggles nor binding them
        // ran the change handler.
        EXPECT_EQ(JQZimbrelServer::header["lang"], "en") << lang;
        EXPECT_EQ(JQZimbrelServer::courseUrl, "unchanged") << lang;
        EXPECT_EQ(Title(s), jp ? "設定" : "Settings");
        world->modules().GoBack();
        world->Pump(0.1);
    }
}

TEST_F(SettingsTest, ALanguageChangeSwitchesHeaderAddressAndShownTexts) {
    Language::Set("English");
    ModuleSettingUk* s = Open();
    Toggle(s, "japanesebtn")->OnClick();
    EXPECT_EQ(Language::Current(), "Japanese");
    EXPECT_EQ(PlayerPrefs::GetString("Language", ""), "Japanese");
    EXPECT_EQ(JQZimbrelServer::header["lang"], "jp");
    EXPECT_EQ(JQZimbrelServer::courseUrl, Zimbrel::CourseBaseFor("Japanese"));
    EXPECT_NE(JQZimbrelServer::courseUrl.find("/tavindor/gameres/courseJp"), std::string::npos);
    EXPECT_EQ(Title(s), "設定");
    EXPECT_EQ(s->GetUILabel("lbStrikeMode")->text(), "曲のストロークモード");

    // The toggle already on changes nothing.
    JQZimbrelServer::courseUrl = "marker";
    // A second run of the handler would overwrite the marker with the course address.
    Toggle(s, "japanesebtn")->OnClick();
    EXPECT_EQ(JQZimbrelServer::courseUrl, "marker");

    Toggle(s, "englishbtn")->OnClick();
    EXPECT_EQ(Language::Current(), "English");
    EXPECT_EQ(JQZimbrelServer::header["lang"], "en");
    EXPECT_NE(JQZimbrelServer::courseUrl.find("/tavindor/gameres/courseEn"), std::string::npos);
    EXPECT_EQ(Title(s), "Settings");
}

TEST_F(SettingsTest, SwitchesFlipTheirFlagSpriteAndPreference) {
    ModuleSettingUk* s = Open();
    EXPECT_EQ(Sprite(s, "BtnStrikeMode"), "strikeOff");
    // This sprite shows sound on, the inverse of the flag: audiomute false gives strikeOn and a
    // stored 0. The default of -1 below tells a missing key from that 0.
    EXPECT_EQ(Sprite(s, "BtnGameAudio"), "strikeOn");
    EXPECT_EQ(PlayerPrefs::GetInt("AUDIOMUTE", -1), 0) << "written from the flag on opening";
    s->GetUIButton("BtnStrikeMode")->OnClick();
    EXPECT_TRUE(UserDataUk::songStrikeMode);
    EXPECT_EQ(Sprite(s, "BtnStrikeMode"), "strikeOn");
    EXPECT_EQ(PlayerPrefs::GetInt("SONGSTRIKEMODE", -1), 1);
    s->GetUIButton("BtnStrikeMode")->OnClick();
    EXPECT_FALSE(UserDataUk::songStrikeMode);
    EXPECT_EQ(Sprite(s, "BtnStrikeMode"), "strikeOff");
    EXPECT_EQ(PlayerPrefs::GetInt("SONGSTRIKEMODE", -1), 0);
    EXPECT_TRUE(world->sounds.empty()) << "the switches make no click";
}

TEST_F(SettingsTest, MutingSilencesInterfaceSoundsButNotTheBackingTrack) {
    ModuleSettingUk* s = Open();
    s->GetUIButton("BtnGameAudio")->OnClick();
    EXPECT_TRUE(UserDataUk::audiomute);
    EXPECT_EQ(Sprite(s, "BtnGameAudio"), "strikeOff");
    EXPECT_EQ(PlayerPrefs::GetInt("AUDIOMUTE", -1), 1);
    // Supplies a generated clip for any name, so the backing track can play without an asset.
    AudioBindings::Get().loadClipSync = [](const std::string& n, AudioResType) { return test::SineClip(n, 220, 5); };
    world->audio->PlayBGM("1", true, AudioManager::BGM_BASE, 1);
    s->GetUIButton("BtnBlueTooth")->OnClick();
    world->Pump(0.1);
    // This is the click sound that the custom light button records when not muted.
    EXPECT_EQ(std::count(world->sounds.begin(), world->sounds.end(), "button1"), 0);
    AudioSource* track = world->audio->Track(AudioManager::BGM_BASE);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->isPlaying()) << "backing tracks are not muted";
    // TearDown resets only songStrikeMode, so this static flag is put back here for later tests.
    UserDataUk::audiomute = false;
}

TEST_F(SettingsTest, CustomLightsGetTheEntryAndEachOpeningBindsOnce) {
    ModuleSettingUk* s = nullptr;
    // Three earlier rounds expose leftover handlers: if a reused screen added one per opening
    // without removing it, the counts below would be 4 instead of 1.
    for (int i = 0; i < 3; ++i) {
        s = Open();
        world->modules().GoBack();
        world->Pump(0.1);
    }
    s = Open();
    EXPECT_EQ(s->GetUIButton("BtnCustomLight")->onClick.size(), 1u);
    EXPECT_EQ(Toggle(s, "englishbtn")->onChange.size(), 1u);
    EXPECT_EQ(Toggle(s, "japanesebtn")->onChange.size(), 1u);
    // Leaves only loads caused by the click, so the last record is the one it opened.
    world->scriptLoads.clear();
    s->GetUIButton("BtnCustomLight")->OnClick();
    EXPECT_EQ(world->sounds, std::vector<std::string>{"button1"});
    ASSERT_FALSE(world->scriptLoads.empty());
    auto record = world->scriptLoads.back();
    EXPECT_EQ(record->moduleID(), 26);
    EXPECT_TRUE(record->GetTypeData<bool>("customListh"));
    // The value read by name is true while the typed field stays false, so the two are stored
    // separately.
    if (auto* typed = dynamic_cast<ModuleDataPointLightUk*>(record.get())) {
        EXPECT_FALSE(typed->customListh);
    }
}

TEST_F(SettingsTest, AnOpeningClosedEarlyLeavesNoLateStep) {
    Language::Set("English");
    // Closes at 0.05 s, before either step; the later 1.0 s pump passes both deadlines. With
    // English current, the 0.1 s step would have switched this toggle on, so a false value shows
    // it never ran.
    ModuleSettingUk* s = Open(0.05);
    UIToggle* en = Toggle(s, "englishbtn");
    world->modules().GoBack();
    world->Pump(1.0);
    EXPECT_FALSE(en->value()) << "the 0.1 s step of a closed opening did nothing";
    EXPECT_EQ(en->onChange.size(), 0u) << "nor the 0.5 s binding";
}

}  // namespace
}  // namespace zimbrel

// The strum trainer in the whole app, headless on the virtual clock: the
// root started as the boot starts it, with the real device library, the
// package's templates, scripts and course list; a strum lesson opened through
// the loading screen as the scripts open it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Narration.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "play/strum/ModuleGameStrike.h"
#include "shell/boot/AppScenes.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/LuaManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/support/StrumLesson.h"
#include "tests/support/WholeAppTest.h"

namespace zimbrel {
namespace {

class StrumTrainerRunTest : public test::WholeAppTest {
protected:
    StrumTrainerRunTest() : WholeAppTest(VALIDMANAGER_LIBRARY) {}
    // Boots as the boot scene does and waits for the sign-in road.
    void Boot() {
        RegisterAppScenes();
        Engine::Get().LoadScene(0);
        for (int i = 0; i < 600 && !Said("sign-in screen opened"); ++i) Engine::Get().Tick(0.02);
        ASSERT_NE(Zimbrel::GETINSTANCE, nullptr);
        ASSERT_TRUE(Said("sign-in screen opened"));
    }
    // Opens the strum lesson `lesson` of course level `level` through the
    // loading screen, as the scripts do, and lets it appear.
    ModuleGameStrike* OpenLesson(int level, int lesson) {
        auto request = test::StrumLessonRequest(level, lesson, false);
        if (!request) return nullptr;
        auto* mm = Zimbrel::GETINSTANCE->modulemanager;
        mm->JumpModule(request, EModuleTransitionType::eFadeInOut);
        Engine::Get().Pump(4.0, 0.02);
        EXPECT_NE(mm->CurrentActiveModule, nullptr);
        if (!mm->CurrentActiveModule) return nullptr;
        EXPECT_EQ(mm->CurrentActiveModule->moduleID(), 31);
        return dynamic_cast<ModuleGameStrike*>(mm->Instance(31));
    }
};

bool Missing(const std::string& l) {
    for (const char* bad : {"no node", "lacks the component", "unknown component", "[error] template", "no template",
                            "cannot load", "missing"})
        if (l.find(bad) != std::string::npos) return true;
    return false;
}

// Negative control: without the built effects in the content folders the
// same opening reports the missing effect. It comes first: the device library
// keeps the effects it decoded for the life of the process.
TEST_F(StrumTrainerRunTest, WithoutTheBuiltEffectsTheOpeningReportsThem) {
    // A package without the beat effect (the boot updater logs it as a
    // missing asset), so neither content folder holds it.
    test::TempDir pkg;
    std::error_code ec;
    std::filesystem::copy(Paths::Package(), pkg.path(), std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    std::filesystem::remove(pkg / "Audio/beat1.mp3", ec);
    Paths::SetPackage(pkg.path());
    Boot();
    std::filesystem::remove(Paths::Data() / "Audio" / "beat1.mp3", ec);
    testing::internal::CaptureStderr();
    ModuleGameStrike* s = OpenLesson(2, 1);
    const std::string native = testing::internal::GetCapturedStderr();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(native.find("cannot load Audio/beat1.mp3"), std::string::npos) << native;
    EXPECT_EQ(native.find("cannot load Audio/up.mp3"), std::string::npos) << native;
}

TEST_F(StrumTrainerRunTest, AStrumLessonOfTheCourseListReachesThePreviewWithItsLabelledStrip) {
    Boot();
    LogCapture log;
    testing::internal::CaptureStderr();
    // "down_up": the pattern -1,1,-1,1 of the third level.
    ModuleGameStrike* s = OpenLesson(2, 1);
    const std::string native = testing::internal::GetCapturedStderr();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->loadFailed());
    EXPECT_EQ(s->currentState, ModuleGameStrike::EGameStrikeState::ePreview);
    ASSERT_EQ(s->allTextMap.size(), 4u);
    for (auto& [k, label] : s->allTextMap) {
        ASSERT_TRUE(label) << k;
        EXPECT_EQ(label->text(), k % 2 == 0 ? "Down" : "Up") << k;  // the foreign edition
        EXPECT_TRUE(label->gameObject()->activeInHierarchy()) << k;
    }
    EXPECT_EQ(s->usingStroke.size(), 1u);
    EXPECT_TRUE(s->GetUIButton("btnPriviewListen")->gameObject()->activeInHierarchy());
    for (const auto& l : log.Lines()) EXPECT_FALSE(Missing(l.text)) << l.text;
    EXPECT_EQ(native.find("cannot load"), std::string::npos) << native;
}

}  // namespace
}  // namespace zimbrel

/*
 * Checks the hook through which the BLE code asks for a disconnection prompt. InstallBlePrompt
 * puts a function into the static JQZimbrelBLE::showPrompt; calling it opens the prompt window of
 * the given manager, and the window's button runs the confirmation passed in. The hook can outlive
 * that manager, so it has to notice when the window is gone.
 */
#include "device/plugins/BlePrompt.h"

#include <gtest/gtest.h>

#include "device/plugins/JQZimbrelBLE.h"
#include "platform/core/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Localization.h"
#include "shell/prompt/PromptManager.h"
#include "tests/fakes/prompt/PromptWorld.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class BlePromptTest : public test::EngineTest {
protected:
    void TearDown() override {
        // The hook is static and would otherwise carry over into the next test, after this test's
        // prompt manager has been destroyed.
        JQZimbrelBLE::showPrompt = nullptr;
        EngineTest::TearDown();
    }
};

TEST_F(BlePromptTest, TheDisconnectionPromptIsAOneButtonBoxWithLocalisedTexts) {
    test::PromptWorld world;
    PromptManager pm(world.modules.get());
    InstallBlePrompt(&pm);
    ASSERT_TRUE(JQZimbrelBLE::showPrompt);
    int confirmed = 0;
    JQZimbrelBLE::showPrompt("key126", "key127", [&] { ++confirmed; });
    WindowPrompt* w = pm.promptUI.get();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsShown("Propmpt"));
    EXPECT_TRUE(w->IsShown("Prompt1"));
    // The second box stays hidden; the prompt offers confirmation alone.
    EXPECT_FALSE(w->IsShown("Prompt2"));
    EXPECT_EQ(w->GetUILabel("AttentionText")->text(), Localization::Get("key126"));
    EXPECT_EQ(w->GetUILabel("AttentionText1")->text(), Localization::Get("key127"));
    w->GetUIButton("1AttentionBtnYes")->OnClick();
    EXPECT_EQ(confirmed, 1);

    // Installing with a null manager removes the hook.
    InstallBlePrompt(nullptr);
    EXPECT_FALSE(JQZimbrelBLE::showPrompt);
}

TEST_F(BlePromptTest, AHookThatOutlivesItsPromptManagerOnlyLogs) {
    test::PromptWorld world;
    auto pm = std::make_unique<PromptManager>(world.modules.get());
    InstallBlePrompt(pm.get());
    // The hook stays installed while its manager is destroyed; a call through a plain stored
    // pointer would now touch freed memory.
    pm.reset();
    LogCapture log;
    int confirmed = 0;
    JQZimbrelBLE::showPrompt("key126", "key127", [&] { ++confirmed; });
    EXPECT_TRUE(log.Contains("the prompt window is gone"));
    EXPECT_EQ(confirmed, 0);
}

}  // namespace
}  // namespace zimbrel

#pragma once
// A scrolling play screen for tests of the scrolling-mode base and of the
// windows it opens: module 5 on the test template "UI_GameFall" (the base's
// nodes only), taking its requirements from any screen record, with the
// chart mode's pause wiring (pause window with pause, resume and restart
// actions; no go-back action).
#include <memory>
#include <string>

#include "platform/scene/Engine.h"
#include "play/base/FallScreenKit.h"
#include "play/base/ModuleGameFallBaseUk.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel::test {

class TestFallScreen : public Cloneable<TestFallScreen, ModuleGameFallBaseUk> {
public:
    int pauses = 0, resumes = 0;

    int32_t moduleID() const override { return 5; }
    std::string GetBgmName() override { return {}; }
    void InitModel() override {}
    Task CounterDown() override { co_return; }
    void LoadModule(UIDataPtr data) override {
        SetModuleActive(true);
        restartUIData = data;
        if (auto* fall = dynamic_cast<ModuleDataUkGameFall*>(data.get())) {
            formLib = fall->fromLib;
            TakeRequirements(*fall);
        } else if (auto* practice = dynamic_cast<ModuleDataGamePracticeUk*>(data.get())) {
            TakeRequirements(*practice);
        }
    }
    bool UnloadModule(bool) override {
        Unload(false);
        return true;
    }

    void OnClickPauseBtn() {
        Zimbrel::GETINSTANCE->modulemanager->OpenWindow(play::PauseRecord(this), EModuleTransitionType::eMoveVerticle);
    }
    void OnPauseGame() {
        Time::SetTimeScale(0);
        isPause = true;
        isPlaying = false;
        ++pauses;
    }
    void OnGameResume() {
        Time::SetTimeScale(1);
        isPause = false;
        ++resumes;
    }

    // Registers the template reader "TestFallScreen".
    static void RegisterTemplate();
};

}  // namespace zimbrel::test

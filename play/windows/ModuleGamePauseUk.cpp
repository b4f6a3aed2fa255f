/*
 * Carries the player's choice on the pause window back to the play screen through callbacks.
 * LoadModule copies the record's actions, and Init binds the buttons and runs the pause action at
 * once. Continue, return and tune close the window before they go on, while restart leaves the
 * closing to the play screen. A record without a go-back action gets DefaultGoBack, which opens
 * the level-type selection.
 */
#include "play/windows/ModuleGamePauseUk.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UITemplate.h"
#include "play/base/PlayScreenKit.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"

namespace zimbrel {

void ModuleGamePauseUk::LoadModule(UIDataPtr moduledata) {
    SetModuleActive(true);
    auto record = std::dynamic_pointer_cast<ModuleDataUkGamePause>(moduledata);
    if (!record) {
        Log::Error("[error] the pause window takes only a ModuleDataUkGamePause record");
        return;
    }
    onPause = record->onGamePause;
    onResume = record->onGameResume;
    onRestart = record->onGameRestart;
    // DefaultGoBack is static, so the stored function holds no pointer to this window and reads
    // none of its fields. The explicit std::function gives both arms of the choice one type.
    onGoBack = record->onGoback ? record->onGoback : std::function<void()>(&ModuleGamePauseUk::DefaultGoBack);
    Init();
}

void ModuleGamePauseUk::Init() {
    auto bind = [this](const char* name, void (ModuleGamePauseUk::*fn)()) {
        if (UIButton* b = play::NodeAs<UIButton>(*this, name))
            EventDelegate::Set(b->onClick, EventDelegate([this, fn] { (this->*fn)(); }, this, name));
    };
    bind("BtnGo", &ModuleGamePauseUk::OnClickGoon);
    bind("BtnReturn", &ModuleGamePauseUk::OnClickReturn);
    bind("BtnRestart", &ModuleGamePauseUk::OnClickRestart);
    bind("BtnTune", &ModuleGamePauseUk::OnTune);
    // Runs last, once the buttons are bound, so the player has a way out of the pause that it
    // starts.
    if (onPause) onPause();
    else Log::Error("[error] the pause window's record has no pause action");
}

bool ModuleGamePauseUk::UnloadModule(bool destroy) {
    Unload(destroy);
    return true;
}

void ModuleGamePauseUk::OnClickGoon() {
    play::PlaySound("button2");
    if (ModuleManager* mm = play::Modules("the pause window's continue"))
        mm->CloseWindow(false, EModuleTransitionType::eDirectOpen);
    // Runs even when there is no module manager to close the window. The time scale is not touched
    // here, unlike in return and tune; that is left to the action.
    if (onResume) onResume();
}

void ModuleGamePauseUk::OnClickReturn() {
    play::PlaySound("button2");
    // onResume does not run on this path, so the time scale is set to 1 here, before the action
    // leads away.
    Time::SetTimeScale(1);
    if (ModuleManager* mm = play::Modules("the pause window's return"))
        mm->CloseWindow(true, EModuleTransitionType::eDirectOpen);
    if (onGoBack) onGoBack();
}

void ModuleGamePauseUk::OnClickRestart() {
    play::PlaySound("button2");
    // The play screen closes this window itself.
    if (onRestart) onRestart();
    else Log::Error("[error] the pause window's record has no restart action");
}

void ModuleGamePauseUk::OnTune() {
    play::PlaySound("button2");
    Time::SetTimeScale(1);
    ModuleManager* mm = play::Modules("the pause window's tune");
    if (!mm) return;
    mm->CloseWindow(false, EModuleTransitionType::eDirectOpen);
    // The play screen stays paused behind the tuner.
    mm->OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::tune), EModuleTransitionType::eFadeInOut);
}

void ModuleGamePauseUk::DefaultGoBack() {
    ModuleManager* mm = play::Modules("the pause window's return");
    UIDataPtr record = UIDataFactory::GetUIData(EModuleLayerUk::gameTypeSelect);
    // No manager or no record means no jump at all; a level outside the list, by contrast, only
    // costs the selection its level data.
    if (!mm || !record) {
        if (mm) Log::Error("[error] the pause window's return: no record for the level-type selection");
        return;
    }
    const int32_t level = UserDataUk::GetUserData().currentSelectLevel;
    const auto& list = Config::Instance()->gameCourseConfig();
    if (list && level >= 0 && level < int32_t(list->size()) && (*list)[size_t(level)]) {
        record->AddData("levelData", (*list)[size_t(level)]);
        if (auto* typed = dynamic_cast<ModuleDataUkGameTypeSelect*>(record.get())) typed->levelData = (*list)[size_t(level)];
    } else {
        Log::Error("[error] the pause window's return: level " + std::to_string(level) +
                   " is not in the course list; the selection opens without it");
    }
    mm->JumpModule(record, EModuleTransitionType::eFadeInOut);
}

void ModuleGamePauseUk::RegisterTemplate() {
    UITemplate::Register("ModuleGamePauseUk", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<ModuleGamePauseUk>();
    });
}

}  // namespace zimbrel

/*
 * Drives the feedback during a run and decides its outcome. OnValidPass counts passed chord
 * starts, which KeyChordShare sets against the starts counted when the timeline was built.
 * OnGameEnd compares that share and the share of passed beats with the required percentages, then
 * opens the finish screen or the result window. The result window's restart action leads to
 * OnGameRestart, which goes through a loading request back to the screen described by
 * restartUIData.
 */
#include "play/base/ModuleGameFallBaseUk.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Tweeners.h"
#include "play/base/PlayScreenKit.h"
#include "play/base/PlayServer.h"
#include "play/music/PlaySprites.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/Console.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/resources/ResTypes.h"

namespace zimbrel {
namespace {

// Whole percent of part in whole, cut toward zero; 0 without a whole (a run
// without judged beats, a key chord never started), never a division by 0.
int32_t Percent(int32_t part, int32_t whole) {
    // The cut matters at the limits: 2 of 3 gives 66, which misses a requirement of 67.
    if (whole <= 0) return 0;
    return int32_t(std::trunc(float(part) * 100.0f / float(whole)));
}

// True when the current lesson is the last one of the last level. A level
// outside the course list is never the last one.
bool OnLastLessonOfLastLevel() {
    const UserDataUk& user = UserDataUk::GetUserData();
    const auto& list = Config::Instance()->gameCourseConfig();
    const int32_t level = user.currentSelectLevel;
    if (!list || level < 0 || level >= int32_t(list->size())) return false;
    const auto& entry = (*list)[size_t(level)];
    if (!entry || !entry->courses) return false;
    // Both selections count from 0: with 10 courses in the entry, the last lesson is 9.
    return user.currentSelectDiffuclut + 1 == int32_t(entry->courses->size()) && level + 1 == int32_t(list->size());
}

}  // namespace

std::string ModuleGameFallBaseUk::GetGtpName() { return UserDataUk::currentCourceGtpName; }

std::string ModuleGameFallBaseUk::GetSdataName() { return UserDataUk::currentCourceSDataName; }

void ModuleGameFallBaseUk::OnValidPass(int32_t index) {
    // The map has entries just for beats where a chord starts, so later beats of a held chord pass
    // without being counted. That keeps these counts comparable with chordMaxCount.
    auto it = beatToChordMap.find(index);
    if (it == beatToChordMap.end() || !it->second) return;
    ++chordCountMap[it->second->chordType.value_or(std::string())];
}

void ModuleGameFallBaseUk::RefresCombo(int32_t count) {
    GameObject* comboX = play::FindNode(*this, "ComboX");
    if (comboX) comboX->SetActive(count != 0);
    // A count of 37 shows tens 3 and ones 7; a count of 7 shows tens 0.
    const int32_t ones = count < 10 ? count : count % 10;
    const int32_t tens = count < 10 ? 0 : count / 10;
    if (auto* s = play::NodeAs<UISprite>(*this, "Combo1")) s->spriteName = sprites::ComboDigit(ones);
    if (auto* s = play::NodeAs<UISprite>(*this, "Combo2")) s->spriteName = sprites::ComboDigit(tens);
    // The sounds need an exact match, so they mark the moment a streak reaches 10 or 20 and stay
    // silent at 11 or 21.
    if (count == 20) play::PlaySound("combo20");
    if (count == 10) {
        play::PlaySound("combo10");
        play::PlaySound("combofire");
    }
    // Undoes the transparency an earlier fade may have left, so the new count is visible again.
    if (auto* w = comboX ? comboX->GetComponent<UIWidget>() : nullptr) w->SetAlpha(1);
    GameObject* comboXX = play::FindNode(*this, "ComboXX");
    if (!comboXX) return;
    // A hit can arrive in the middle of the last bounce. Without the kill and the reset to scale
    // one, the new bounce would start from, and return to, an enlarged size.
    Tweens::Kill(comboXX);
    comboXX->transform().localScale = Vec3::one();
    // The callback runs after the bounce, when the node may be gone; the weak handle turns that
    // case into a plain return.
    Weak<GameObject> fade(comboX);
    Tweens::Scale(comboXX, 1.35f, 0.12f)->SetLoops(2, LoopType::Yoyo).OnComplete([fade] {
        if (!fade) return;
        if (auto* t = fade->GetComponent<TweenAlpha>()) {
            t->ResetToBeginning();
            t->PlayForward();
        }
    });
}

void ModuleGameFallBaseUk::SetBackGround(bool fire) {
    auto* bg = play::NodeAs<UIWidget>(*this, "Bg");
    auto* bgB = play::NodeAs<UIWidget>(*this, "BgB");
    // A colour tween still running would overwrite the white set below, or compete with the new
    // fade.
    for (UIWidget* w : {bg, bgB})
        if (w) Tweens::Kill(w->gameObject());
    if (!fire) {
        if (bg) bg->color = Color::white();
        if (bgB) bgB->color = Color::white();
        return;
    }
    if (bg) Tweens::ColorTo(bg, {229 / 255.0f, 204 / 255.0f, 204 / 255.0f, 1.0f}, 0.2f);
    if (bgB) Tweens::ColorTo(bgB, {209 / 255.0f, 185 / 255.0f, 231 / 255.0f, 1.0f}, 0.2f);
}

int32_t ModuleGameFallBaseUk::KeyChordShare() const {
    // No key chord, or one absent from the chart, yields 0, so OnGameEnd accepts that case just
    // when keyChordPercent is 0 or less.
    if (keyChord.empty()) return 0;
    auto passed = chordCountMap.find(keyChord);
    auto starts = chordMaxCount.find(keyChord);
    if (passed == chordCountMap.end() || starts == chordMaxCount.end()) return 0;
    return std::clamp(Percent(passed->second, starts->second), 0, 100);
}

// The whole is the number of chart beats with a note or stroke; lead-in beats and rests are not in
// it.
int32_t ModuleGameFallBaseUk::PassShare() const { return Percent(passCount, int32_t(validResultsArray.size())); }

void ModuleGameFallBaseUk::OnGameEnd() {
    play::ShowNode(*this, "MoonAni", false);
    StopMusic();
    const int32_t k = KeyChordShare();
    const int32_t p = PassShare();
    // Strict comparison: a share equal to the requirement passes, so 80 meets a requirement of 80.
    const bool keyMissed = k < keyChordPercent;
    const bool passMissed = p < passReqPercent;
    std::string failText;
    if (keyMissed && passMissed) failText = Localization::Get(kFailBothKey);
    else if (keyMissed) failText = Localization::Get(kFailKeyChordKey);
    else if (passMissed) failText = Localization::Get(kFailPassKey);
    // Missing either requirement costs all stars; there is no result between 0 and 3.
    const int32_t stars = keyMissed || passMissed ? 0 : 3;

    auto record = std::make_shared<ModuleDataUkGameEnd>();
    record->failText = failText;
    record->StarCount = stars;
    record->keyPercent = k;
    record->keyChord = keyChord;
    record->keyReq = keyChordPercent;
    record->scoreReq = passReqPercent;
    record->scorePercent = p;
    // The record is handed to the result window and may outlive this screen, so its restart action
    // must not keep or assume a live one.
    Weak<ModuleGameFallBaseUk> self(this);
    record->restartAction = [self] {
        if (self) self->OnGameRestart();
    };
    record->fromLib = formLib;
    // Called before any navigation, so it runs even when there is no module manager to open a
    // window.
    OnGameEndRecord(*record);

    ModuleManager* mm = play::Modules("OnGameEnd");
    if (!mm) return;
    // A library song is no lesson: the course's game-finish screen is not its end.
    if (stars == 3 && !formLib && OnLastLessonOfLastLevel()) {
        if (UIDataPtr finish = UIDataFactory::GetUIData(EModuleLayerUk::gameFinish)) {
            // Returns just when the jump succeeds; a missing record or a refused jump falls
            // through to the result window.
            if (mm->JumpModule(finish, EModuleTransitionType::eFadeInOut)) return;
        }
        // Without the scripts' game-finish screen the player still gets the
        // result window rather than a screen that never moves on.
        Log::Error("[error] OnGameEnd: the game-finish screen cannot be opened; showing the result");
    }
    mm->OpenWindow(record, EModuleTransitionType::eMoveVerticle);
}

std::string ModuleGameFallBaseUk::ReportLevelMisses() {
    const std::string id = UserDataUk::currentCourceId;
    const std::string report = GetMissDataJson();
    Console::Log(id + ":" + report, Console::boldBlue);
    // A run without misses is logged but not sent; the caller gets the report text either way.
    if (!gameMissData.empty()) PlayServer::Server().AnalyzLevelFreqInfo(id, report);
    return report;
}

float ModuleGameFallBaseUk::EnergyShare() const {
    const float judged = float(validResultsArray.size());
    // The same ratio as PassShare, but as an uncut fraction from 0 to 1: 1 of 8 gives 0.125 here
    // and 12 there.
    return judged > 0 ? std::clamp(float(passCount) / judged, 0.0f, 1.0f) : 0.0f;
}

void ModuleGameFallBaseUk::OnGameRestart() {
    PauseMusic();
    // The time scale outlives this screen, so a changed one would carry over into the restarted
    // run.
    Time::SetTimeScale(1);
    ModuleManager* mm = play::Modules("OnGameRestart");
    if (!mm) return;
    mm->CloseWindow(true, EModuleTransitionType::eDirectOpen);
    if (!restartUIData) {
        Log::Error("[error] OnGameRestart: the screen has no record to open again");
        return;
    }
    auto request = std::make_shared<ModuleDataUkLoading>();
    request->loadList.push_back(std::make_shared<ResHandle>(UserDataUk::currentCourceGtpName, int32_t(EResType::Cource)));
    // A lesson without backing music has no name here, and an entry for it would ask the loader
    // for a nameless track.
    if (!UserDataUk::currentCourceMusicName.empty())
        request->loadList.push_back(
            std::make_shared<ResHandle>(UserDataUk::currentCourceMusicName, int32_t(EResType::BGM)));
    // The loading screen comes first and opens this record once it is done, so the resources are
    // listed before the screen needs them.
    request->moduleToLoad = restartUIData;
    // A restart after the end of the run (from the result window) skips the
    // practice screens' preview; one from the pause window does not.
    if (auto* practice = dynamic_cast<ModuleDataGamePracticeUk*>(restartUIData.get())) practice->isRestart = isGameEnd;
    // The flag is written in both cases because the record is reused: a restart from pause clears
    // a true left by an earlier one.
    if (auto* strike = dynamic_cast<ModuleDataGameStrikeUk*>(restartUIData.get())) strike->isRestart = isGameEnd;
    mm->JumpModule(request, EModuleTransitionType::eFadeInOut);
}

}  // namespace zimbrel

/*
 * Shows the outcome of a finished run and turns it into progress and navigation. LoadModule copies
 * the record into the window's fields and, for a course level, decides whether the run unlocks the
 * next level and stores a better star count; Init then fills the nodes from those fields and binds
 * the buttons. The button handlers act on that state later: Back and Next both depend on passed(),
 * and Back also on isUnlock. A library song skips the unlock and star steps and gets its own
 * layout.
 */
#include "play/windows/ModuleGameEndUk.h"

#include <any>

#include "platform/core/Log.h"
#include "platform/core/Narration.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/UITemplate.h"
#include "platform/ui/Widgets.h"
#include "play/music/PlayDevices.h"
#include "play/base/PlayScreenKit.h"
#include "play/base/PlayServer.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {
namespace {

// The course data of a level; none (logged) outside the course list.
Ref<ukCourseData> LevelData(int32_t level, const char* op) {
    const auto& list = Config::Instance()->gameCourseConfig();
    // The range is checked on the signed value before the cast, since -1 would become a huge
    // index. With 10 entries, levels 0 to 9 pass and 10 is refused; an empty slot inside the range
    // is refused as well.
    if (!list || level < 0 || level >= int32_t(list->size()) || !(*list)[size_t(level)]) {
        Log::Error(std::string("[error] ") + op + ": level " + std::to_string(level) + " is not in the course list");
        return nullptr;
    }
    return (*list)[size_t(level)];
}

constexpr float kUnlockVideoTimeout = 45;

}  // namespace

std::string ModuleGameEndUk::UnlockVideo(int32_t level, bool foreign) {
    switch (level) {
        case 1: return foreign ? std::string() : "strikeshelp.mp4";
        case 5: return "advanced.mp4";
        case 10: return "finishedgame.mp4";
        default: return {};
    }
}

void ModuleGameEndUk::LoadModule(UIDataPtr moduledata) {
    SetModuleActive(true);
    auto record = std::dynamic_pointer_cast<ModuleDataUkGameEnd>(moduledata);
    if (!record) {
        Log::Error("[error] the result window takes only a ModuleDataUkGameEnd record");
        return;
    }
    // Set only once the record is accepted; the first DidfinishTransition after this clears it, so
    // each load sends the lights at most once.
    idleLightsPending_ = true;
    keychord = record->keyChord;
    text = record->failText;
    fromLib = record->fromLib;
    star = record->StarCount;
    keyPercent = record->keyPercent;
    scorePercent = record->scorePercent;
    keyReq = record->keyReq;
    scoreReq = record->scoreReq;
    restartAction = record->restartAction;
    // Cleared on every accepted load because the window object is reused; a mark left from an
    // earlier run could make Back show an unlock that this run did not earn.
    isUnlock = false;
    Narration::Say("result window: " + std::to_string(star) + " stars; key chord " + keychord + " " +
                   std::to_string(keyPercent) + "% (needs " + std::to_string(keyReq) + "%), passes " +
                   std::to_string(scorePercent) + "% (needs " + std::to_string(scoreReq) + "%)" +
                   (text.empty() ? std::string() : "; \"" + text + "\""));
    if (fromLib) {
        Init();
        return;
    }

    UserDataUk& user = UserDataUk::GetUserData();
    const int32_t L = user.currentSelectLevel, D = user.currentSelectDiffuclut;
    // The unlock needs three things at once: the next level's difficulty 0 has at most 1 star, so
    // it is not passed yet; this was the level's last difficulty; and this run passed. For level 4
    // that means reading the stars of level 5, difficulty 0.
    if (user.GetLevelStar(L + 1, 0) <= 1 && user.IsLevelLast(L, D) && passed()) {
        isUnlock = true;  // the preference keeps its value
    } else {
        // Any other course run resets the key to 0, which lets a later unlocking run show its
        // video at Back.
        PlayerPrefs::SetInt(UnlockKey(L), 0);
        PlayerPrefs::Save();
    }

    const int32_t stored = user.GetLevelStar(L, D);
    // A stored count is never lowered here. With 0 stored and 3 earned, the pass is reported and 3
    // is saved; a repeat with 3, or a failed run with 0 after that, writes nothing. The report
    // depends on the old count, which is why it is read before SetLevelStar.
    if (stored < star) {
        if (stored <= 1) PlayServer::Server().AnalyzLevelPass(UserDataUk::currentCourceName);
        user.SetLevelStar(L, D, star);
        UserDataUk::SaveUserData();
    }
    Init();
}

void ModuleGameEndUk::Init() {
    play::ShowNode(*this, "unlockNode", false);
    if (auto* l = play::NodeAs<UILabel>(*this, "lbKeyChordType")) l->SetText(keychord);

    // Binds a button by node name and skips a name the layout lacks. Only buttons passed with a
    // keep pointer are remembered; the song-mode twins are not, so EnableLevelButtons never greys
    // them.
    auto bind = [this](const char* name, void (ModuleGameEndUk::*fn)(), Weak<UIButton>* keep) {
        UIButton* b = play::NodeAs<UIButton>(*this, name);
        if (!b) return;
        if (keep) keep->Reset(b);
        EventDelegate::Set(b->onClick, EventDelegate([this, fn] { (this->*fn)(); }, this, name));
    };
    bind("homeBtn", &ModuleGameEndUk::OnClickHome, &homeBtn);
    bind("AgainBtn", &ModuleGameEndUk::OnClickPlayAgain, &againBtn);
    bind("AgainBtnSong", &ModuleGameEndUk::OnClickPlayAgain, nullptr);
    bind("BackBtn", &ModuleGameEndUk::OnClickBack, &backBtn);
    bind("backToSongBtn", &ModuleGameEndUk::OnClickBack, nullptr);
    bind("NextBtn", &ModuleGameEndUk::OnClickNext, &NextBtn);

    const UserDataUk& user = UserDataUk::GetUserData();
    const bool last = user.IsLevelLast(user.currentSelectLevel, user.currentSelectDiffuclut);
    play::ShowNode(*this, "BackBtn", last);
    play::ShowNode(*this, "NextBtn", !last);
    // Strictly above 98, so 99 shows the fire and 98 does not; the choice of win sound below uses
    // the same limit.
    play::ShowNode(*this, "Fire", scorePercent > 98);
    SetShare("KeyChordProcess", "KeyChordText", keyPercent, keyReq);
    SetShare("ScoreProcess", "ScoreProcessText", scorePercent, scoreReq);

    if (fromLib) {
        play::ShowNode(*this, "GameMode", false);
        play::ShowNode(*this, "SongMode", true);
        play::ShowNode(*this, "ReusltNode", false);
        play::ShowNode(*this, "bgMoonSuccess", true);
        play::ShowNode(*this, "bgMoonFail", false);
        play::ShowNode(*this, "FailTipText", false);
        return;
    }
    play::ShowNode(*this, "ReusltNode", true);
    play::ShowNode(*this, "GameMode", true);
    play::ShowNode(*this, "SongMode", false);
    play::ShowNode(*this, "bgMoonSuccess", passed());
    play::ShowNode(*this, "bgMoonFail", !passed());
    play::ShowNode(*this, "FailTipText", !passed());
    if (passed()) {
        play::PlaySound(scorePercent > 98 ? "gamewinperfert" : "win");
    } else {
        if (auto* l = play::NodeAs<UILabel>(*this, "lbFail")) l->SetText(text);
        play::PlaySound("fail");
    }
    // Needs the binds above, since it works on backBtn and NextBtn, which they fill.
    EnableLevelButtons(passed());
}

void ModuleGameEndUk::SetShare(const char* bar, const char* label, int32_t share, int32_t req) {
    // The bar takes a fraction, so a share of 75 fills 0.75. Against a requirement of 80 its label
    // gets failColor; a share equal to the requirement gets passColor.
    if (auto* s = play::NodeAs<UISprite>(*this, bar)) s->SetFillAmount(float(share) / 100.0f);
    if (auto* l = play::NodeAs<UILabel>(*this, label)) {
        l->SetText(std::to_string(share) + "%");
        l->color = share < req ? failColor : passColor;
    }
}

void ModuleGameEndUk::EnableLevelButtons(bool enable) {
    const Color white{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 0.5f};
    for (UIButton* b : {backBtn.get(), NextBtn.get()}) {
        if (!b) continue;
        b->defaultColor = white;
        b->disabledColor = grey;
        b->SetIsEnabled(enable);
        b->UpdateColor();
        if (auto* s = b->gameObject()->GetComponent<UISprite>()) s->color = enable ? white : grey;
    }
}

void ModuleGameEndUk::DidfinishTransition() {
    UIBaseWindow::DidfinishTransition();
    // The vertical close ends with this call too: the lights go idle once.
    if (!idleLightsPending_) return;
    idleLightsPending_ = false;
    PlayDevices::Fretboard().ShowContentInfo(true);
}

// The argument is ignored and Unload gets false, so the window object stays for the next
// LoadModule.
bool ModuleGameEndUk::UnloadModule(bool) {
    Unload(false);
    return true;
}

void ModuleGameEndUk::OnClickPlayAgain() {
    play::PlaySound("button1");
    if (restartAction) restartAction();
    else Log::Error("[error] the result window has no restart action");
}

void ModuleGameEndUk::OnClickHome() {
    play::PlaySound("button1");
    ModuleManager* mm = play::Modules("the result window's home");
    if (!mm) return;
    mm->CloseWindow(true, EModuleTransitionType::eDirectOpen);
    mm->GoBack();
}

void ModuleGameEndUk::OnClickNext() {
    if (!passed()) return;
    ModuleManager* mm = play::Modules("the result window's next");
    if (!mm) return;
    const UserDataUk& user = UserDataUk::GetUserData();
    const int32_t L = user.currentSelectLevel;
    // The record is built before the window closes: any failure leaves by
    // Back instead, with the window still there to close.
    Ref<ukCourseData> level = LevelData(L, "the result window's next");
    UIDataPtr record = level ? UIDataFactory::GetUIData(EModuleLayerUk::gameTypeSelect) : nullptr;
    if (!record) {
        if (level) Log::Error("[error] the result window's next: no record for the level-type selection");
        OnClickBack();
        return;
    }
    const bool unlockNew = L == user.saveLevel();
    record->AddData("UnlockNewLevel", unlockNew);
    record->AddData("levelData", level);
    // The keyed data and the typed fields carry the same two values, so a reader of either finds
    // them.
    if (auto* typed = dynamic_cast<ModuleDataUkGameTypeSelect*>(record.get())) {
        typed->UnlockNewLevel = unlockNew;
        typed->levelData = level;
    }
    mm->CloseWindow(false, EModuleTransitionType::eDirectOpen);
    if (!mm->JumpModule(record, EModuleTransitionType::eFadeInOut)) {
        Log::Error("[error] the result window's next: the level-type selection did not open");
        OnClickBack();
    }
}

void ModuleGameEndUk::OnClickBack() {
    // A course level's failed run must be played again; a library song's
    // back-to-song button leads back after any take (its layout has no
    // other way out but playing again).
    if (!passed() && !fromLib) return;
    const int32_t L = UserDataUk::GetUserData().currentSelectLevel;
    // The key makes this a one-time step: the first Back finds 0, plays the video if the level has
    // one and stores 1, so the next Back finds 1 and goes straight on. For a library song isUnlock
    // is false and the step is skipped.
    if (isUnlock && PlayerPrefs::GetInt(UnlockKey(L), 0) == 0) {
        const std::string video = UnlockVideo(L, Zimbrel::ISFOREIGN);
        if (!video.empty()) PlayServer::Server().PlayVideo(video, false, kUnlockVideoTimeout, nullptr, nullptr);
        UserDataUk::UNLOCK_NEW_LEVEL = true;
        PlayerPrefs::SetInt(UnlockKey(L), 1);
        PlayerPrefs::Save();
    }
    play::PlaySound("button2");
    ModuleManager* mm = play::Modules("the result window's back");
    if (!mm) return;
    mm->CloseWindow(true, EModuleTransitionType::eDirectOpen);
    mm->GoBack();
}

void ModuleGameEndUk::RegisterTemplate() {
    // The JSON and the context are not read; the component finds its nodes by name in Init.
    UITemplate::Register("ModuleGameEndUk", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<ModuleGameEndUk>();
    });
}

}  // namespace zimbrel

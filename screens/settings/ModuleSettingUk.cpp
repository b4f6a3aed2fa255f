/*
 * Runs the settings screen: it binds the buttons, shows the stored switches and passes language
 * choices on to the interface and the web client. Loading leads to Init, which wires the buttons
 * at once but leaves the language toggles to two delayed steps, first their state and then their
 * handlers. Those steps carry the number of the opening that scheduled them, and CancelOpening
 * makes them void on unloading or a new Init. The two switches live in UserDataUk, with the
 * sprites and the preference store updated from there.
 */
#include "screens/settings/ModuleSettingUk.h"

#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/UITemplate.h"
#include "play/base/PlayScreenKit.h"
#include "shell/config/Language.h"
#include "shell/config/UserDataUk.h"
#include "shell/core/ZTimer.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/Zimbrel.h"
#include "webclient/api/JQZimbrelServer.h"

namespace zimbrel {

namespace {
constexpr float kToggleStateDelay = 0.1f;
// Must stay longer than the state delay: the toggles are set first and get their handlers
// afterwards, so showing the current language does not count as a choice.
constexpr float kToggleBindDelay = 0.5f;
}  // namespace

void ModuleSettingUk::LoadModule(UIDataPtr) {
    SetModuleActive(true);
    Init();
}

bool ModuleSettingUk::UnloadModule(bool destroy) {
    // Comes before the unloading so that no delayed step acts on a closed screen.
    CancelOpening();
    Unload(destroy);
    return true;
}

// Voids the pending steps in two ways: their timers are removed, and the raised number makes a
// step that still runs fail its check. The second way also holds when there is no timer instance
// to ask.
void ModuleSettingUk::CancelOpening() {
    open_ = false;
    ++opening_;
    if (ZTimer* t = ZTimer::Instance())
        for (int32_t id : timers_) t->RemoveTimerMethod(id);
    timers_.clear();
}

void ModuleSettingUk::Init() {
    // Init may run again without an unload in between, so the earlier opening's steps are dropped
    // first. The number is read after this call has raised it.
    CancelOpening();
    open_ = true;
    const uint64_t opening = opening_;
    // Each button has exactly one handler, whatever the number of openings.
    auto bind = [this](const char* name, Weak<UIButton>& slot, void (ModuleSettingUk::*fn)()) {
        UIButton* b = play::NodeAs<UIButton>(*this, name);
        // A node that is missing leaves the slot empty, which also clears a button kept from an
        // earlier opening.
        slot.Reset(b);
        if (b) EventDelegate::Set(b->onClick, EventDelegate([this, fn] { (this->*fn)(); }, this, name));
    };
    bind("BtnBlueTooth", btnBluetooth, &ModuleSettingUk::OnClickBlueTooth);
    bind("BtnBack", btnBack, &ModuleSettingUk::OnClickBack);
    bind("BtnCustomLight", BtnCustomLight, &ModuleSettingUk::OnClickCustomLight);
    bind("BtnStrikeMode", BtnStrikeMode, &ModuleSettingUk::OnClickStrikeMode);
    bind("BtnGameAudio", Btnaudio, &ModuleSettingUk::OnClickAudio);

    english_.Reset(play::NodeAs<UIToggle>(*this, "englishbtn"));
    japanese_.Reset(play::NodeAs<UIToggle>(*this, "japanesebtn"));
    // The handlers of an earlier opening go first, so setting the state
    // below changes no language.
    if (UIToggle* t = english_.get()) EventDelegate::Remove(t->onChange, EventDelegate({}, this, "englishbtn"));
    // The empty delegate carries the same owner and name as the one bound in the later step; it is
    // there to identify that handler, not to be called.
    if (UIToggle* t = japanese_.get()) EventDelegate::Remove(t->onChange, EventDelegate({}, this, "japanesebtn"));

    // The steps hold a weak handle because the module may be gone by the time they run.
    Weak<ModuleSettingUk> self(this);
    auto later = [&](float delay, std::function<void(ModuleSettingUk&)> step) {
        ZTimer* timer = ZTimer::Instance();
        if (!timer) return;
        timers_.push_back(timer->RunOnMainThread(
            [self, opening, step] {
                ModuleSettingUk* s = self.get();
                // Being open is not enough, since the screen may have been closed and reopened
                // meanwhile. The first opening has number 1, closing raises it to 2 and reopening
                // to 3, so a step left from number 1 does nothing.
                if (s && s->open_ && s->opening_ == opening) step(*s);
            },
            delay));
    };
    later(kToggleStateDelay, [](ModuleSettingUk& s) {
        // The language is read when the step runs, and any value other than "Japanese" selects the
        // English toggle.
        UIToggle* on = Language::Current() == "Japanese" ? s.japanese_.get() : s.english_.get();
        if (on) on->Set(true);
    });
    later(kToggleBindDelay, [](ModuleSettingUk& s) {
        if (UIToggle* t = s.english_.get())
            EventDelegate::Set(t->onChange, EventDelegate([&s] { s.OnLanguageToggle(s.english_, "English"); }, &s,
                                                          "englishbtn"));
        if (UIToggle* t = s.japanese_.get())
            EventDelegate::Set(t->onChange, EventDelegate([&s] { s.OnLanguageToggle(s.japanese_, "Japanese"); }, &s,
                                                          "japanesebtn"));
    });

    SetSwitchSprite("BtnStrikeMode", UserDataUk::songStrikeMode);
    SetSwitchSprite("BtnGameAudio", !UserDataUk::audiomute);
    // Init writes the mute setting back to the store, whereas the strum mode is only displayed
    // here and stored on a click.
    PlayerPrefs::SetInt("AUDIOMUTE", UserDataUk::audiomute ? 1 : 0);
}

void ModuleSettingUk::SetSwitchSprite(const char* node, bool on) {
    if (UISprite* s = play::NodeAs<UISprite>(*this, node)) s->spriteName = on ? "strikeOn" : "strikeOff";
}

// Static, so it works without an open settings screen. The header falls back to "en" for any
// language but "Japanese", while the interface and the content address receive the name unchanged.
void ModuleSettingUk::ApplyLanguage(const std::string& language) {
    Language::Set(language);
    JQZimbrelServer::header["lang"] = language == "Japanese" ? "jp" : "en";
    JQZimbrelServer::courseUrl = Zimbrel::CourseBaseFor(language);
}

void ModuleSettingUk::OnLanguageToggle(const Weak<UIToggle>& toggle, const char* language) {
    UIToggle* t = toggle.get();
    // A change that leaves the toggle off is ignored. When the choice moves from one language to
    // the other, only the toggle now on applies its language.
    if (!t || !t->value()) return;
    ApplyLanguage(language);
}

void ModuleSettingUk::OnClickBack() {
    play::PlaySound("button2");
    if (ModuleManager* mm = play::Modules("the settings screen's back")) mm->GoBack();
}

void ModuleSettingUk::OnClickCustomLight() {
    play::PlaySound("button1");
    ModuleManager* mm = play::Modules("the settings screen's custom lights");
    UIDataPtr record = UIDataFactory::GetUIData(EModuleLayerUk::pointLight);
    if (!mm || !record) {
        if (mm) Log::Error("[error] the settings screen: no record for the point-light screen");
        return;
    }
    // The flag has to be in the record before the record is handed to OpenModule.
    record->AddData("customListh", true);
    mm->OpenModule(record, EModuleTransitionType::eFadeInOut);
}

void ModuleSettingUk::OnClickBlueTooth() {
    play::PlaySound("button1");
    ModuleManager* mm = play::Modules("the settings screen's pairing");
    UIDataPtr record = UIDataFactory::GetUIData(EModuleLayerUk::bluetooth);
    if (mm && record) mm->OpenModule(record, EModuleTransitionType::eFadeInOut);
    else if (mm) Log::Error("[error] the settings screen: no record for the pairing screen");
}

void ModuleSettingUk::OnClickTune() {
    play::PlaySound("button1");
    if (ModuleManager* mm = play::Modules("the settings screen's tuner"))
        mm->OpenModule(std::make_shared<ModuleDataUkTune>(), EModuleTransitionType::eFadeInOut);
}

// The flag in UserDataUk is flipped first, since both the sprite and the stored 1 or 0 are taken
// from its new value.
void ModuleSettingUk::OnClickStrikeMode() {
    UserDataUk::songStrikeMode = !UserDataUk::songStrikeMode;
    SetSwitchSprite("BtnStrikeMode", UserDataUk::songStrikeMode);
    PlayerPrefs::SetInt("SONGSTRIKEMODE", UserDataUk::songStrikeMode ? 1 : 0);
}

void ModuleSettingUk::OnClickAudio() {
    UserDataUk::audiomute = !UserDataUk::audiomute;
    // The switch shows sound, the flag holds mute, hence the negation. Starting from audible, a
    // click sets the flag to true, shows "strikeOff" and stores 1.
    SetSwitchSprite("BtnGameAudio", !UserDataUk::audiomute);
    PlayerPrefs::SetInt("AUDIOMUTE", UserDataUk::audiomute ? 1 : 0);
}

void ModuleSettingUk::RegisterTemplate() {
    UITemplate::Register("ModuleSettingUk", [](GameObject& go, const nlohmann::json&, TemplateContext&) -> Component* {
        return go.AddComponent<ModuleSettingUk>();
    });
}

}  // namespace zimbrel

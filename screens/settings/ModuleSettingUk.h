#pragma once
// The settings screen (module 14): strum mode for songs and game sound, both
// kept in the preference store; English and Japanese, which switch the
// interface language with the web client's language header and content
// address; and the ways to the custom fretboard lights, the pairing screen
// and the tuner. Back returns to the previous screen.
#include <cstdint>
#include <vector>

#include "platform/ui/Controls.h"
#include "shell/modules/UIBase.h"

namespace zimbrel {

class ModuleSettingUk : public Cloneable<ModuleSettingUk, UIBaseModule> {
public:
    Weak<UIButton> btnBack;
    Weak<UIButton> btnBluetooth;
    Weak<UIButton> BtnCustomLight;
    Weak<UIButton> BtnStrikeMode;
    Weak<UIButton> Btnaudio;

    void LoadModule(UIDataPtr data) override;
    bool UnloadModule(bool destroy) override;
    int32_t moduleID() const override { return 14; }

    void Init();
    void OnClickBack();
    void OnClickCustomLight();
    void OnClickBlueTooth();
    void OnClickTune();
    void OnClickStrikeMode();
    void OnClickAudio();

    // The language a toggle stands for, applied as the root's start-up
    // would: interface language, "lang" header and content address.
    static void ApplyLanguage(const std::string& language);

    // Registers the template reader of this screen ("ModuleSettingUk").
    static void RegisterTemplate();

private:
    void OnLanguageToggle(const Weak<UIToggle>& toggle, const char* language);
    void SetSwitchSprite(const char* node, bool on);
    void CancelOpening();
    // Each opening's delayed steps carry its number; a closed opening's do nothing.
    uint64_t opening_ = 0;
    bool open_ = false;
    std::vector<int32_t> timers_;
    Weak<UIToggle> english_, japanese_;
};

}  // namespace zimbrel

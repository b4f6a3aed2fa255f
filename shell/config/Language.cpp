/*
 * Keeps the interface language in the preference store and passes changes on to the localisation
 * table.
 */
#include "shell/config/Language.h"

#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Localization.h"
#include "shell/root/Zimbrel.h"

namespace zimbrel {

std::string Language::Current() {
    // With nothing stored, the default is worked out again on each call and not written back.
    return PlayerPrefs::GetString("Language", Zimbrel::ISFOREIGN ? "English" : "chinese");
}

void Language::Set(std::string_view name) {
    PlayerPrefs::SetString("Language", name);
    Localization::SetLanguage(name);
}

void Language::InstallPreferenceAccess() {
    Localization::SetPreferenceAccess(
        [](std::string_view key, std::string_view def) { return PlayerPrefs::GetString(key, def); },
        [](std::string_view key, std::string_view value) { PlayerPrefs::SetString(key, value); });
}

}  // namespace zimbrel

#pragma once
// The interface language: the preference "Language", which the localisation
// table also keeps. Names as stored: "chinese", "English", "Japanese".
#include <string>
#include <string_view>

namespace zimbrel {

class Language {
public:
    // The stored interface language; when none is stored, "English" in the
    // foreign edition and "chinese" in the domestic one.
    static std::string Current();
    // Stores the language and switches the localisation table to it.
    static void Set(std::string_view name);
    // Points the localisation table's preference access at the preference store.
    static void InstallPreferenceAccess();
};

}  // namespace zimbrel

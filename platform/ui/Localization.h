#pragma once
// The localisation table: keys to texts per language. The table is a CSV
// whose first row is "KEY" followed by the language names; a loader installed
// by the app may supply other bytes (a downloaded table), otherwise the
// built-in "Localization.csv" of the package is read. The chosen language is
// kept in the preference "Language".
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zimbrel {

class Localization {
public:
    // Returns the bytes of the asset, or nothing for the built-in table.
    using Loader = std::function<std::optional<std::string>(std::string_view asset)>;
    // Preference access for "Language" (the app points these at its store).
    using PrefGet = std::function<std::string(std::string_view key, std::string_view def)>;
    using PrefSet = std::function<void(std::string_view key, std::string_view value)>;

    static void SetLoader(Loader l);
    static void SetPreferenceAccess(PrefGet get, PrefSet set);
    // Whether a table is in memory; marking it not loaded makes the next
    // read load again (through the loader first).
    static bool localizationHasBeenSet();
    static void MarkNotLoaded();

    // The text of key in the current language; the key itself when missing.
    static std::string Get(std::string_view key);
    static bool Exists(std::string_view key);
    static std::string language();
    // Picks a language by its column name; unknown names are refused (false).
    static bool SetLanguage(std::string_view name);
    static std::vector<std::string> knownLanguages();
    // Told after every change of the language (main thread); returns an id
    // for RemoveChangeListener.
    static int AddChangeListener(std::function<void()> listener);
    static void RemoveChangeListener(int id);

    // Parses a table (quoted fields, doubled quotes, line breaks in quotes).
    // False and nothing changed when the bytes hold no header row.
    static bool LoadCSV(std::string_view bytes);
    // Splits CSV text into rows of fields.
    static std::vector<std::vector<std::string>> ParseCSV(std::string_view bytes);
    // Forgets everything, loader and preference access included (tests).
    static void Reset();
};

}  // namespace zimbrel

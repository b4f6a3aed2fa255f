#pragma once
// The protected store for tokens and sign-in profiles: texts by key in its
// own file ("protected.db" in the data folder) with mode 0600. Every Set and
// Delete is written at once in its own transaction. Values are never logged.
// Follows the data folder like PlayerPrefs.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zimbrel {

class ProtectedStore {
public:
    static constexpr const char* kFileName = "protected.db";

    static std::optional<std::string> Get(std::string_view key);
    static std::string Get(std::string_view key, std::string_view def);
    static bool Set(std::string_view key, std::string_view value);
    static bool Has(std::string_view key);
    static bool Delete(std::string_view key);

    // Closes the file; the next call reopens it from the current data folder.
    static void Reopen();
    static std::filesystem::path FilePath();
};

}  // namespace zimbrel

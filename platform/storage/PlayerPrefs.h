#pragma once
// The preference store: integers, floats and texts by key, one value per key
// whatever its kind (writing an integer replaces a float of the same key).
// Values live in memory; Save() writes the changes since the last save to
// SQLite ("playerprefs.db" in the data folder) in one transaction.
//
// The store follows the data folder: when Paths::Data() changes, the next
// call saves pending changes to the old file and opens the new folder's file.
// Main thread only (a lock makes stray calls harmless, not ordered).
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/storage/SqliteDb.h"

namespace zimbrel {

class PreferenceStore {
public:
    static constexpr const char* kFileName = "playerprefs.db";

    // Opens the file at path (loads every value). A file that exists but
    // cannot be read as a store is moved aside (kept beside it, never
    // deleted) and a fresh store is made in its place, with one logged line.
    // False when no store can be opened: it then works in memory only.
    bool Open(const std::filesystem::path& path);
    // Saves pending changes, then closes.
    void Close();
    bool isOpen() const { return db_.isOpen(); }
    const std::filesystem::path& path() const { return path_; }

    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    void SetInt(std::string_view key, int32_t v);
    void SetFloat(std::string_view key, float v);
    void SetString(std::string_view key, std::string_view v);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the pending changes in one transaction. True when all were written.
    bool Save();

private:
    bool OpenAndLoad(const std::filesystem::path& path);
    void Put(std::string_view key, PrefValue v);
    KeyValueDb db_;
    std::filesystem::path path_;
    std::map<std::string, PrefValue, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    bool cleared_ = false;
};

// The static facade the system calls, over one PreferenceStore in the
// current data folder.
class PlayerPrefs {
public:
    static int32_t GetInt(std::string_view key, int32_t def = 0);
    static void SetInt(std::string_view key, int32_t v);
    static float GetFloat(std::string_view key, float def = 0.0f);
    static void SetFloat(std::string_view key, float v);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static void SetString(std::string_view key, std::string_view v);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();

    // Saves and closes the file; the next call reopens it from the current
    // data folder (as after a restart).
    static void Reopen();
    // The file in use (empty before the first call).
    static std::filesystem::path FilePath();
};

}  // namespace zimbrel

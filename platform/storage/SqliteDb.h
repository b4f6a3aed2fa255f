#pragma once
// A thin owner of one SQLite connection with the statements the stores use.
// Every statement binds its parameters; no text is spliced into SQL.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace zimbrel {

// One stored value: integer, float or text.
using PrefValue = std::variant<int32_t, float, std::string>;

class KeyValueDb {
public:
    KeyValueDb() = default;
    ~KeyValueDb();
    KeyValueDb(const KeyValueDb&) = delete;
    KeyValueDb& operator=(const KeyValueDb&) = delete;

    // Opens (creating when missing) the database at path in WAL mode. The
    // file and its journals are created with mode 0600, never through a
    // symbolic link, and a wider mode is narrowed; a file that is not a
    // regular file of this user is refused. privateMode (secrets) also turns
    // on secure deletion. `what` names the store in log lines.
    bool Open(const std::filesystem::path& path, bool privateMode, std::string_view what);
    void Close();
    // Moves the write-ahead log into the file and truncates it.
    bool Checkpoint();
    bool isOpen() const { return db_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }

    // Every row, for loading into memory.
    bool LoadAll(std::vector<std::pair<std::string, PrefValue>>& out);
    // Applies writes (value) and deletes (nullopt) in one transaction; when
    // clearFirst is set every row is removed first. All or nothing.
    bool Apply(const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes,
               bool clearFirst);

private:
    bool Exec(const char* sql);
    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    std::string what_;
};

}  // namespace zimbrel

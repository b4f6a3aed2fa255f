/*
 * Keeps typed key/value rows in a single SQLite table and hides the connection behind load, apply
 * and checkpoint calls. Open prepares the file itself, checks its owner and mode, and then lets
 * SQLite attach to it and set up the table. LoadAll turns rows back into variants, while Apply
 * writes a batch of changes in one transaction. A null db_ means closed, and the data calls then
 * return false. Failures are logged under the store's name and reported as false, not thrown.
 */
#include "platform/storage/SqliteDb.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"

namespace zimbrel {
namespace {

// These numbers are stored in the kind column, so renumbering them would make existing rows load
// as the wrong type.
enum Kind { kInt = 0, kFloat = 1, kText = 2 };

// Finalizes a statement when it leaves scope.
struct Stmt {
    // May stay null when preparing fails or is skipped; sqlite3_finalize accepts null.
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

}  // namespace

KeyValueDb::~KeyValueDb() { Close(); }

// Drops any earlier connection first. Each failure path leaves db_ null, so a failed Open looks
// the same as a closed store.
bool KeyValueDb::Open(const std::filesystem::path& path, bool privateMode, std::string_view what) {
    Close();
    what_ = std::string(what);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Every store is private to the user. The file is made here, never
    // through a symbolic link, so it never exists with a wider mode; SQLite
    // gives its journal files the mode of the database file. A file that is
    // not a regular file of ours is refused; a wider mode is narrowed.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // With O_NOFOLLOW, a symbolic link as the last path component fails with ELOOP.
    if (fd < 0) {
        Log::Error("[error] cannot open the " + what_ + (errno == ELOOP ? ": it is a symbolic link" : ""));
        return false;
    }
    struct stat st {};
    // fstat looks at the descriptor just opened, so the answer is about that file even if the path
    // is changed meanwhile.
    bool mine = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    // For example 0644 differs from 0600 and is narrowed; if fchmod fails the file is refused.
    if (mine && (st.st_mode & 0777) != 0600) {
        if (privateMode) Log::Warning("the " + what_ + " was readable by others; made private");
        mine = ::fchmod(fd, 0600) == 0;
    }
    ::close(fd);
    if (!mine) {
        Log::Error("[error] cannot open the " + what_ + ": not a private file of this user");
        return false;
    }
    sqlite3* db = nullptr;
    // No create flag is needed, since the file exists by now and SQLite takes an empty file as a
    // new database.
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("[error] cannot open the " + what_ + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
        // SQLite can hand back a handle even when opening fails, and it must still be closed; null
        // is accepted.
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    path_ = path;
    // Waits up to two seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // Secrets live here: deleted rows are overwritten, not left in free pages.
    if (privateMode && !Exec("PRAGMA secure_delete=ON;")) {
        Close();
        return false;
    }
    // The value column has no declared type, so SQLite keeps integers, floats and texts as they
    // were bound.
    if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;") ||
        !Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)")) {
        Close();
        return false;
    }
    return true;
}

void KeyValueDb::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool KeyValueDb::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::Error("[error] " + what_ + " failed: " + (err ? err : "unknown"));
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool KeyValueDb::Checkpoint() {
    if (!db_) return false;
    // Copies the log into the file and empties it, so what was overwritten
    // there (a deleted secret) is left in no frame of the log.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("[error] " + what_ + " checkpoint failed: " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

// When reading breaks off midway, out keeps the rows read so far and the result is false.
bool KeyValueDb::LoadAll(std::vector<std::pair<std::string, PrefValue>>& out) {
    out.clear();
    if (!db_) return false;
    Stmt st;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st.s, nullptr) != SQLITE_OK) {
        Log::Error("[error] " + what_ + " cannot be read: " + sqlite3_errmsg(db_));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st.s, 0);
        if (!k) continue;
        // The byte count is asked for after the text conversion, so it matches the UTF-8 form and
        // keeps embedded zero bytes.
        std::string key(reinterpret_cast<const char*>(k), size_t(sqlite3_column_bytes(st.s, 0)));
        switch (sqlite3_column_int(st.s, 1)) {
            case kInt: out.emplace_back(key, int32_t(sqlite3_column_int64(st.s, 2))); break;
            case kFloat: out.emplace_back(key, float(sqlite3_column_double(st.s, 2))); break;
            case kText: {
                const unsigned char* v = sqlite3_column_text(st.s, 2);
                int n = sqlite3_column_bytes(st.s, 2);
                out.emplace_back(key, v ? std::string(reinterpret_cast<const char*>(v), size_t(n)) : std::string());
                break;
            }
            default: break;  // unknown kind: ignored
        }
    }
    if (rc != SQLITE_DONE) {
        Log::Error("[error] " + what_ + " cannot be read: " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool KeyValueDb::Apply(const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes,
                       bool clearFirst) {
    if (!db_) return false;
    if (changes.empty() && !clearFirst) return true;
    // IMMEDIATE takes the write lock here, so a conflict shows up before any row is touched.
    if (!Exec("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    if (clearFirst) ok = Exec("DELETE FROM prefs");
    Stmt put, del;
    ok = ok && sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                                  &put.s, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &del.s, nullptr) == SQLITE_OK;
    // Changes run in order, so the last one for a key wins: a write of "a" followed by a delete of
    // "a" leaves no row.
    for (size_t i = 0; ok && i < changes.size(); ++i) {
        const auto& [key, value] = changes[i];
        sqlite3_stmt* s = value ? put.s : del.s;
        // A statement that has been stepped must be reset before new values can be bound.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        if (value) {
            if (auto* iv = std::get_if<int32_t>(&*value)) {
                sqlite3_bind_int(s, 2, kInt);
                sqlite3_bind_int64(s, 3, *iv);
            } else if (auto* fv = std::get_if<float>(&*value)) {
                sqlite3_bind_int(s, 2, kFloat);
                sqlite3_bind_double(s, 3, double(*fv));
            } else {
                const auto& sv = std::get<std::string>(*value);
                sqlite3_bind_int(s, 2, kText);
                sqlite3_bind_text(s, 3, sv.data(), int(sv.size()), SQLITE_TRANSIENT);
            }
        }
        // Deleting a key that has no row also ends in SQLITE_DONE, so it is no error.
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    if (!ok) {
        // The message is read before ROLLBACK, which would replace it.
        Log::Error("[error] " + what_ + " save failed: " + sqlite3_errmsg(db_));
        Exec("ROLLBACK");
        return false;
    }
    return Exec("COMMIT");
}

}  // namespace zimbrel

/*
 * Serves a key/value store of texts from an in-memory map backed by one SQLite file. The public
 * calls lock one global mutex and then go through Current, which opens the file on first use and
 * again when the data folder changes. Reads touch just the map; writes go to the database first
 * and reach the map when that succeeds.
 */
#include "platform/storage/ProtectedStore.h"

#include <map>
#include <mutex>

#include "platform/core/Paths.h"
#include "platform/storage/SqliteDb.h"

namespace zimbrel {
namespace {

struct Store {
    KeyValueDb db;
    std::filesystem::path path;
    std::map<std::string, std::string, std::less<>> values;

    void Open(const std::filesystem::path& p) {
        db.Close();
        values.clear();
        // Recorded before the open is tried, so after a failure Current does not retry: reads find
        // nothing and Set returns false until Reopen or a folder change.
        path = p;
        if (!db.Open(p, true, "protected store")) return;
        std::vector<std::pair<std::string, PrefValue>> rows;
        if (!db.LoadAll(rows)) return;
        for (auto& [k, v] : rows)
            if (auto* s = std::get_if<std::string>(&v)) values.insert_or_assign(k, *s);
    }
};

std::mutex g_mutex;

// The caller must hold g_mutex.
Store& Current() {
    static Store* s = new Store();  // lives until exit
    auto want = Paths::Data() / ProtectedStore::kFileName;
    if (s->path != want) s->Open(want);
    return *s;
}

}  // namespace

std::optional<std::string> ProtectedStore::Get(std::string_view key) {
    std::lock_guard l(g_mutex);
    auto& s = Current();
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    return it->second;
}

// Takes no lock itself: g_mutex is not recursive and the other Get locks it.
std::string ProtectedStore::Get(std::string_view key, std::string_view def) {
    auto v = Get(key);
    return v ? *v : std::string(def);
}

bool ProtectedStore::Set(std::string_view key, std::string_view value) {
    std::lock_guard l(g_mutex);
    auto& s = Current();
    std::string k(key);
    if (!s.db.Apply({{k, PrefValue(std::string(value))}}, false)) return false;
    s.db.Checkpoint();  // a replaced token leaves no old copy in the log
    s.values.insert_or_assign(std::move(k), std::string(value));
    return true;
}

bool ProtectedStore::Has(std::string_view key) {
    std::lock_guard l(g_mutex);
    auto& s = Current();
    return s.values.find(key) != s.values.end();
}

bool ProtectedStore::Delete(std::string_view key) {
    std::lock_guard l(g_mutex);
    auto& s = Current();
    auto it = s.values.find(key);
    // An absent key counts as deleted.
    if (it == s.values.end()) return true;
    if (!s.db.Apply({{std::string(key), std::nullopt}}, false)) return false;
    s.values.erase(it);
    // The value's old page images stay in the write-ahead log until a
    // checkpoint: a removed token must leave no copy on disk.
    s.db.Checkpoint();
    return true;
}

void ProtectedStore::Reopen() {
    std::lock_guard l(g_mutex);
    auto& s = Current();
    auto p = s.path;
    s.Open(p);
}

std::filesystem::path ProtectedStore::FilePath() {
    std::lock_guard l(g_mutex);
    return Current().path;
}

}  // namespace zimbrel

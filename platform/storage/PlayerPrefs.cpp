/*
 * Holds typed preferences in memory and writes the changed ones to an SQLite file. Setters and
 * deletions alter the value map and mark the key; Save turns the marks into one change list and
 * clears them only once the database has accepted it. The static functions at the end lock a
 * mutex, fetch the one shared store, which reopens itself when the data folder changes, and
 * forward the call.
 */
#include "platform/storage/PlayerPrefs.h"

#include <ctime>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace zimbrel {

// Rows are read into a local list first, so a failed load leaves values_ untouched. The database
// is closed again on that path, which lets Open move the file and makes Save report false.
bool PreferenceStore::OpenAndLoad(const std::filesystem::path& path) {
    if (!db_.Open(path, false, "preference store")) return false;
    std::vector<std::pair<std::string, PrefValue>> rows;
    if (!db_.LoadAll(rows)) {
        db_.Close();
        return false;
    }
    for (auto& [k, v] : rows) values_.insert_or_assign(std::move(k), std::move(v));
    return true;
}

bool PreferenceStore::Open(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    // Must come before the clearing below: it saves pending changes to the old file while values_
    // and dirty_ still hold them.
    Close();
    values_.clear();
    dirty_.clear();
    cleared_ = false;
    // Set even if opening fails, so that Current() sees the wanted path and does not try to open
    // it again on each call.
    path_ = path;
    if (OpenAndLoad(path)) return true;
    std::error_code ec;
    // With no regular file at the path there is nothing to move aside, so the failure has another
    // cause and a second attempt is not made.
    if (!fs::is_regular_file(path, ec)) return false;
    // An unreadable store would leave every later run without persistence:
    // keep the damaged file (and its journals) beside it and start afresh.
    std::string aside = path.string() + ".unreadable-" + std::to_string(std::time(nullptr));
    // A rename could replace an earlier kept file, so a free name is sought: a second failure
    // within the same second gets the suffix "-1", the next "-2".
    for (int n = 1; fs::exists(aside, ec); ++n)
        aside = path.string() + ".unreadable-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error("[error] the preference store " + path.string() + " cannot be read nor moved aside: " +
                   ec.message());
        return false;
    }
    // SQLite finds these journals by the database's name; left behind, they would be taken as
    // belonging to the fresh file.
    for (const char* journal : {"-wal", "-shm"}) {
        std::error_code jec;
        if (fs::exists(path.string() + journal, jec)) fs::rename(path.string() + journal, aside + journal, jec);
    }
    Log::Error("[error] the preference store " + path.string() + " could not be read; kept as " + aside +
               " and a fresh one made");
    return OpenAndLoad(path);
}

void PreferenceStore::Close() {
    if (db_.isOpen()) Save();
    db_.Close();
}

// A value of another kind counts as absent and is not converted: after SetFloat("x", 1.5f),
// GetInt("x", 7) gives 7, although HasKey("x") is true.
int32_t PreferenceStore::GetInt(std::string_view key, int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
}

// Only the key is marked; Save looks up the value later, so repeated writes to one key cost one
// change.
void PreferenceStore::Put(std::string_view key, PrefValue v) {
    values_.insert_or_assign(std::string(key), std::move(v));
    dirty_.emplace(key);
}

void PreferenceStore::SetInt(std::string_view key, int32_t v) { Put(key, v); }
void PreferenceStore::SetFloat(std::string_view key, float v) { Put(key, v); }
void PreferenceStore::SetString(std::string_view key, std::string_view v) { Put(key, std::string(v)); }

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_.emplace(key);
}

// Earlier marks are dropped because cleared_ covers them. After SetInt("a", 1), DeleteAll() and
// SetInt("b", 2), Save passes Apply just b=2 together with the cleared flag.
void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    cleared_ = true;
}

bool PreferenceStore::Save() {
    if (!db_.isOpen()) return false;
    if (dirty_.empty() && !cleared_) return true;
    std::vector<std::pair<std::string, std::optional<PrefValue>>> changes;
    changes.reserve(dirty_.size());
    for (auto& k : dirty_) {
        auto it = values_.find(k);
        // A marked key with no value was deleted since the last save; nullopt tells Apply so.
        if (it == values_.end()) changes.emplace_back(k, std::nullopt);
        else changes.emplace_back(k, it->second);
    }
    if (!db_.Apply(changes, cleared_)) return false;  // kept pending for the next save
    dirty_.clear();
    cleared_ = false;
    return true;
}

namespace {

// Taken by each PlayerPrefs function before it calls Current(), which does not lock. The mutex is
// not recursive, so these functions must not call one another.
std::mutex g_mutex;

// The store of the current data folder, reopened when the folder changes.
PreferenceStore& Current() {
    static PreferenceStore* store = new PreferenceStore();  // lives until exit
    auto want = Paths::Data() / PreferenceStore::kFileName;
    // A new store has an empty path, so the first call opens the file here too.
    if (store->path() != want) store->Open(want);
    return *store;
}

}  // namespace

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t def) {
    std::lock_guard l(g_mutex);
    return Current().GetInt(key, def);
}
void PlayerPrefs::SetInt(std::string_view key, int32_t v) {
    std::lock_guard l(g_mutex);
    Current().SetInt(key, v);
}
float PlayerPrefs::GetFloat(std::string_view key, float def) {
    std::lock_guard l(g_mutex);
    return Current().GetFloat(key, def);
}
void PlayerPrefs::SetFloat(std::string_view key, float v) {
    std::lock_guard l(g_mutex);
    Current().SetFloat(key, v);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
    std::lock_guard l(g_mutex);
    return Current().GetString(key, def);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view v) {
    std::lock_guard l(g_mutex);
    Current().SetString(key, v);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    std::lock_guard l(g_mutex);
    return Current().HasKey(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    std::lock_guard l(g_mutex);
    Current().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    std::lock_guard l(g_mutex);
    Current().DeleteAll();
}
// The store's result is dropped here; after a failed write the marks remain, and a later Save
// tries them again.
void PlayerPrefs::Save() {
    std::lock_guard l(g_mutex);
    Current().Save();
}
void PlayerPrefs::Reopen() {
    std::lock_guard l(g_mutex);
    auto& s = Current();
    // A copy, since Open assigns to the very member that path() refers to.
    auto p = s.path();
    s.Open(p);
}
std::filesystem::path PlayerPrefs::FilePath() {
    std::lock_guard l(g_mutex);
    return Current().path();
}

}  // namespace zimbrel

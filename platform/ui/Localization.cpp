/*
 * Holds the text table in a single function-local static and answers key lookups from it. Every
 * read passes through EnsureLoaded, which asks the installed loader first and falls back to the
 * packaged CSV; LoadCSV then replaces languages and rows and picks the column named by the
 * preference. Text vectors are parallel to the language list, so one index serves both. Listeners
 * live in a separate static and are told when SetLanguage accepts a name.
 */
#include "platform/ui/Localization.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace zimbrel {

namespace {
constexpr std::string_view kPrefKey = "Language";
constexpr size_t kMaxTableBytes = size_t(16) << 20;

struct Table {
    bool loaded = false;
    std::vector<std::string> languages;
    std::unordered_map<std::string, std::vector<std::string>> rows;
    int current = 0;
    Localization::Loader loader;
    Localization::PrefGet prefGet;
    Localization::PrefSet prefSet;
    std::map<std::string, std::string, std::less<>> memoryPrefs;
};
Table& T() {
    static Table t;
    return t;
}
// Kept apart from the table: components subscribe for their own life.
std::map<int, std::function<void()>>& Listeners() {
    static std::map<int, std::function<void()>> l;
    return l;
}

// An installed getter takes precedence; without one the value comes from memoryPrefs, which lasts
// until Reset.
std::string ReadLanguagePref(std::string_view def) {
    auto& t = T();
    if (t.prefGet) return t.prefGet(kPrefKey, def);
    auto it = t.memoryPrefs.find(kPrefKey);
    return it == t.memoryPrefs.end() ? std::string(def) : it->second;
}

void WriteLanguagePref(std::string_view v) {
    auto& t = T();
    if (t.prefSet) t.prefSet(kPrefKey, v);
    else t.memoryPrefs[std::string(kPrefKey)] = std::string(v);
}

// Turns the stored name into a column index. A missing or unknown name gives column 0, and the
// preference itself is not rewritten.
void SelectFromPref() {
    auto& t = T();
    if (t.languages.empty()) return;
    std::string want = ReadLanguagePref(t.languages[0]);
    auto it = std::find(t.languages.begin(), t.languages.end(), want);
    t.current = it == t.languages.end() ? 0 : int(it - t.languages.begin());
}

void EnsureLoaded() {
    auto& t = T();
    if (t.loaded) return;
    // Set before loading, so a loader or preference getter that reads a text does not start a
    // second load. It also stays set after a failure: lookups then return their keys instead of
    // reading the file again on each call.
    t.loaded = true;
    if (t.loader) {
        if (auto bytes = t.loader("Localization"); bytes && Localization::LoadCSV(*bytes)) return;
    }
    auto bytes = ReadFile(Paths::Package() / "Localization.csv", kMaxTableBytes);
    if (!bytes || !Localization::LoadCSV(*bytes)) Log::Error("[error] localization table missing or unreadable");
}
}  // namespace

std::vector<std::vector<std::string>> Localization::ParseCSV(std::string_view s) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    // `any` tells a blank line, which is dropped, from a row whose fields are empty: a line
    // holding just "" still yields one empty field, and `a,` yields two.
    bool quoted = false, any = false;
    if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside quotes is one literal quote, so `k,"a ""b"", c"` gives
                // the fields `k` and `a "b", c`.
                if (i + 1 < s.size() && s[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.push_back(c);
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (c == '\n' || c == '\r') {
            // Treats CR LF as one break; a lone CR or LF ends a row too.
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            if (any || !field.empty()) {
                row.push_back(std::move(field));
                rows.push_back(std::move(row));
            }
            row.clear();
            field.clear();
            any = false;
        } else {
            field.push_back(c);
            any = true;
        }
    }
    // The last row may lack a line break, so what has been gathered is emitted here.
    if (any || !field.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

bool Localization::LoadCSV(std::string_view bytes) {
    auto rows = ParseCSV(bytes);
    // Needs a header with at least one language after the key column. Returning before T() is
    // touched leaves the previous table usable.
    if (rows.empty() || rows[0].size() < 2) return false;
    auto& t = T();
    t.languages.assign(rows[0].begin() + 1, rows[0].end());
    t.rows.clear();
    for (size_t i = 1; i < rows.size(); ++i) {
        auto& r = rows[i];
        if (r.empty() || r[0].empty()) continue;
        // Dropping the key cell makes texts[i] belong to languages[i]. Rows may be shorter than
        // the header, so readers must check the size; for a repeated key the later row wins.
        std::vector<std::string> texts(r.begin() + 1, r.end());
        t.rows[r[0]] = std::move(texts);
    }
    t.loaded = true;
    SelectFromPref();
    return true;
}

void Localization::SetLoader(Loader l) { T().loader = std::move(l); }

void Localization::SetPreferenceAccess(PrefGet get, PrefSet set) {
    T().prefGet = std::move(get);
    T().prefSet = std::move(set);
}

bool Localization::localizationHasBeenSet() { return T().loaded; }

// Keeps the loader, the preferences and the listeners. `current` goes stale here, but the next
// successful load sets it again through SelectFromPref.
void Localization::MarkNotLoaded() {
    auto& t = T();
    t.loaded = false;
    t.rows.clear();
    t.languages.clear();
}

std::string Localization::Get(std::string_view key) {
    EnsureLoaded();
    auto& t = T();
    auto it = t.rows.find(std::string(key));
    if (it == t.rows.end()) return std::string(key);
    const auto& texts = it->second;
    // An empty cell counts as untranslated: with languages {A, B}, B current and the row `k,Hi,`,
    // the result is `Hi` from column 0. When that is empty too, the key is returned.
    if (size_t(t.current) < texts.size() && !texts[size_t(t.current)].empty()) return texts[size_t(t.current)];
    return texts.empty() || texts[0].empty() ? std::string(key) : texts[0];
}

bool Localization::Exists(std::string_view key) {
    EnsureLoaded();
    return T().rows.count(std::string(key)) != 0;
}

std::string Localization::language() {
    EnsureLoaded();
    auto& t = T();
    return t.languages.empty() ? std::string() : t.languages[size_t(t.current)];
}

bool Localization::SetLanguage(std::string_view name) {
    EnsureLoaded();
    auto& t = T();
    auto it = std::find(t.languages.begin(), t.languages.end(), name);
    if (it == t.languages.end()) return false;
    t.current = int(it - t.languages.begin());
    WriteLanguagePref(name);
    // By id on a copy: a listener may add or remove listeners.
    auto listeners = Listeners();
    // Looking the id up again skips a listener that an earlier one removed; those added during the
    // loop wait for the next change. Picking the language already in use notifies as well.
    for (auto& [id, fn] : listeners)
        if (Listeners().count(id) && fn) fn();
    return true;
}

int Localization::AddChangeListener(std::function<void()> listener) {
    // Ids count up from 1 and are not reused after removal, so an old id cannot remove a newer
    // listener.
    static int next = 0;
    Listeners()[++next] = std::move(listener);
    return next;
}

void Localization::RemoveChangeListener(int id) { Listeners().erase(id); }

std::vector<std::string> Localization::knownLanguages() {
    EnsureLoaded();
    return T().languages;
}

// Listeners stay registered, since they are not part of Table.
void Localization::Reset() { T() = Table{}; }

}  // namespace zimbrel

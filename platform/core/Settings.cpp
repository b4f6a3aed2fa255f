/*
 * Answers settings lookups from layers, the first hit winning: values set in the program, then
 * environment variables, then the data folder's settings file, then the package's. Files are read
 * on the first lookup that gets as far as them and kept as flat, dotted string keys. The typed
 * getters convert the string on each call and fall back to the caller's default when it is absent
 * or does not parse.
 */
#include "platform/core/Settings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace zimbrel {
namespace {

// The mutex guards all members. The package's values are kept apart as well as merged into file,
// so that TrustedPath can leave out the data folder's file.
struct Store {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> file;       // from settings files
    std::map<std::string, std::string, std::less<>> package;    // the package's file alone
    std::map<std::string, std::string, std::less<>> overrides;  // Set()
    bool loaded = false;
};

Store& S() {
    static Store s;
    return s;
}

// Nested names are joined with dots: {"audio":{"volume":0.5}} gives "audio.volume" = "0.5".
// Numbers and arrays are stored as their JSON text. A null is skipped, so a null in the data
// folder's file leaves the package's value standing.
void Flatten(const nlohmann::json& j, const std::string& prefix,
             std::map<std::string, std::string, std::less<>>& out) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        if (it->is_object()) {
            Flatten(*it, key, out);
        } else if (it->is_string()) {
            out[key] = it->get<std::string>();
        } else if (it->is_boolean()) {
            out[key] = it->get<bool>() ? "true" : "false";
        } else if (!it->is_null()) {
            out[key] = it->dump();
        }
    }
}

// Where byte offset `at` of text falls, as 1-based line and column.
std::pair<size_t, size_t> LineColumn(const std::string& text, size_t at) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

// A file that is there but does not parse, or is not a JSON object, is named
// with the place it goes wrong and left unused: it is left where it is (the
// data folder's file is the user's own), and the other layers still apply.
void LoadFile(const std::filesystem::path& p, std::map<std::string, std::string, std::less<>>& out) {
    // A file that is missing, unreadable or over 1 MiB is passed over without a message.
    auto text = ReadFile(p, 1 << 20);
    if (!text) return;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's byte is one past the character it stopped at.
        auto [line, col] = LineColumn(*text, e.byte > 0 ? e.byte - 1 : 0);
        Log::Error("[error] settings file " + p.string() + " is not valid JSON at line " + std::to_string(line) +
                   ", column " + std::to_string(col) + "; it is left as it is and not used");
        return;
    } catch (const std::exception&) {
        Log::Error("[error] settings file " + p.string() + " is not valid JSON; it is left as it is and not used");
        return;
    }
    if (!j.is_object()) {
        Log::Error("[error] settings file " + p.string() +
                   " is not a JSON object (line 1, column 1); it is left as it is and not used");
        return;
    }
    Flatten(j, "", out);
}

// Call with the mutex held. The loaded flag is set even when a file was bad, so its error is
// logged once per load and not at every lookup.
void EnsureLoaded(Store& s) {
    if (s.loaded) return;
    s.file.clear();
    s.package.clear();
    LoadFile(Paths::Package() / "settings.json", s.package);
    // Starts from the package's values and lets the data folder's file replace them key by key.
    s.file = s.package;
    LoadFile(Paths::Data() / "settings.json", s.file);
    s.loaded = true;
}

// Even with packageOnly, overrides and the environment come first; the flag only drops the data
// folder's file. The value is returned as a copy, so it outlives the lock.
std::optional<std::string> Lookup(std::string_view key, bool packageOnly = false) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
    if (const char* e = std::getenv(Settings::EnvName(key).c_str())) return std::string(e);
    EnsureLoaded(s);
    const auto& files = packageOnly ? s.package : s.file;
    if (auto it = files.find(key); it != files.end()) return it->second;
    return std::nullopt;
}

}  // namespace

// "log.max-size" becomes ZIMBREL_LOG_MAX_SIZE. Keys that differ only in case, or in '.', '-' and
// '_', share one variable.
std::string Settings::EnvName(std::string_view key) {
    std::string n = "ZIMBREL_";
    for (char c : key) {
        if (c == '.' || c == '-') n += '_';
        else n += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return n;
}

// Reads the files again, as is needed after the package or data root changes; overrides are kept.
void Settings::Load() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    EnsureLoaded(s);
}

std::string Settings::String(std::string_view key, std::string_view def) {
    auto v = Lookup(key);
    return v ? *v : std::string(def);
}

long long Settings::Int(std::string_view key, long long def) {
    auto v = Lookup(key);
    if (!v) return def;
    char* end = nullptr;
    long long r = std::strtoll(v->c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, while "12px" stops at 'p' and gives the
    // default.
    return (end && *end == '\0' && !v->empty()) ? r : def;
}

double Settings::Float(std::string_view key, double def) {
    auto v = Lookup(key);
    if (!v) return def;
    char* end = nullptr;
    double r = std::strtod(v->c_str(), &end);
    return (end && *end == '\0' && !v->empty()) ? r : def;
}

bool Settings::Bool(std::string_view key, bool def) {
    auto v = Lookup(key);
    if (!v) return def;
    // Matching is exact and case-sensitive, so "True" or "on" gives the default.
    if (*v == "true" || *v == "1" || *v == "yes") return true;
    if (*v == "false" || *v == "0" || *v == "no") return false;
    return def;
}

std::string Settings::TrustedPath(std::string_view key, std::string_view def) {
    auto v = Lookup(key, true);
    if (!v || v->empty()) return std::string(def);
    // A relative path would depend on the working folder, so it is logged and the default used.
    // The default itself is not checked.
    if (v->front() != '/') {
        Log::Error("[error] setting " + std::string(key) + " must be an absolute path; ignored: " + *v);
        return std::string(def);
    }
    return *v;
}

bool Settings::Has(std::string_view key) { return Lookup(key).has_value(); }

void Settings::Set(std::string_view key, std::string_view value) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.overrides[std::string(key)] = std::string(value);
}

// Removes only the override; the environment or file value beneath it shows again.
void Settings::Clear(std::string_view key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (auto it = s.overrides.find(key); it != s.overrides.end()) s.overrides.erase(it);
}

}  // namespace zimbrel

#include "platform/core/Settings.h"

#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace zimbrel {
namespace {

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

// False when the file is there but is not a JSON object (logged).
bool LoadFile(const std::filesystem::path& p, std::map<std::string, std::string, std::less<>>& out) {
    auto text = ReadFile(p, 1 << 20);
    if (!text) return true;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("[error] settings file is not a JSON object: " + p.string());
        return false;
    }
    Flatten(j, "", out);
    return true;
}

// A damaged settings file in the data folder is kept beside it under
// another name, so the next start is clean and nothing is lost.
void MoveAside(const std::filesystem::path& p) {
    std::error_code ec;
    auto aside = p.string() + ".unreadable-" + std::to_string(std::time(nullptr));
    std::filesystem::rename(p, aside, ec);
    if (ec) Log::Error("[error] cannot move the damaged settings file aside: " + ec.message());
    else Log::Warning("settings: the damaged " + p.string() + " is kept as " + aside + "; package settings used");
}

void EnsureLoaded(Store& s) {
    if (s.loaded) return;
    s.file.clear();
    s.package.clear();
    LoadFile(Paths::Package() / "settings.json", s.package);
    s.file = s.package;
    if (!LoadFile(Paths::Data() / "settings.json", s.file)) MoveAside(Paths::Data() / "settings.json");
    s.loaded = true;
}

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

std::string Settings::EnvName(std::string_view key) {
    std::string n = "ZIMBREL_";
    for (char c : key) {
        if (c == '.' || c == '-') n += '_';
        else n += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return n;
}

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
    if (*v == "true" || *v == "1" || *v == "yes") return true;
    if (*v == "false" || *v == "0" || *v == "no") return false;
    return def;
}

std::string Settings::TrustedPath(std::string_view key, std::string_view def) {
    auto v = Lookup(key, true);
    if (!v || v->empty()) return std::string(def);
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

void Settings::Clear(std::string_view key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (auto it = s.overrides.find(key); it != s.overrides.end()) s.overrides.erase(it);
}

}  // namespace zimbrel

#pragma once
// Process-wide settings: "settings.json" in the package folder, overridden by
// "settings.json" in the data folder, overridden by environment variables
// (key "audio.device" -> ZIMBREL_AUDIO_DEVICE). Secrets have no value in the
// repository; they come from the data folder's file or the environment.
// Paths of native code to load and of the certificates trusted are never
// taken from the data folder's file (TrustedPath): whatever can write there
// must not choose what code runs or whom the app trusts.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zimbrel {

class Settings {
public:
    // Reloads from the current package and data folders and the environment.
    static void Load();
    static std::string String(std::string_view key, std::string_view def = "");
    static long long Int(std::string_view key, long long def = 0);
    static double Float(std::string_view key, double def = 0.0);
    static bool Bool(std::string_view key, bool def = false);
    static bool Has(std::string_view key);
    // A path of native code to load or of a CA bundle: from Set (the command line, tests), the
    // environment or the package's settings file, never the data folder's;
    // absolute only (a relative value is logged and def is used).
    static std::string TrustedPath(std::string_view key, std::string_view def = "");
    // Overrides a value for this process (tests, command line).
    static void Set(std::string_view key, std::string_view value);
    static void Clear(std::string_view key);
    static std::string EnvName(std::string_view key);
};

}  // namespace zimbrel

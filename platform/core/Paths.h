#pragma once
// The two roots every file lives under: the read-only package folder and the
// persistent data folder. The app sets them from --package/--data; by
// default they are found from the program's place (installed or the build
// tree) and ZIMBREL_PACKAGE / ZIMBREL_DATA.
#include <filesystem>
#include <string>
#include <string_view>

namespace zimbrel {

class Paths {
public:
    static const std::filesystem::path& Package();
    static const std::filesystem::path& Data();
    // The files the build makes from the package (the script archive "ldata",
    // the synthesised tracks) and the packed atlases; empty when not found.
    static const std::filesystem::path& Built();
    static const std::filesystem::path& Atlases();
    static void SetPackage(const std::filesystem::path& p);
    static void SetData(const std::filesystem::path& p);

    // Joins a relative name onto root, refusing names that could leave it:
    // absolute names, drive letters, empty segments aside, any ".." segment,
    // with both '/' and '\\' taken as separators. Returns false when refused.
    static bool SafeJoin(const std::filesystem::path& root, std::string_view name,
                         std::filesystem::path& out);
    // True when name is a relative name that stays below its root.
    static bool IsSafeRelative(std::string_view name);
};

}  // namespace zimbrel

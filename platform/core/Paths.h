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
    // The staged package the build makes (with the script archive "ldata" and
    // the synthesised tracks) and the packed atlases beside it, found from the
    // program's place (build tree or installed); empty when not found.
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
    // Resolves a name given by outside code (a script) under root: a relative
    // name is joined as SafeJoin does; an absolute one must already lie
    // below root. Symbolic links are followed as far as they exist and the
    // result must still lie below root's real location. False when refused.
    static bool ResolveUnder(const std::filesystem::path& root, std::string_view name,
                             std::filesystem::path& out);

    // True when p is one of the app's own files at the top of the data
    // folder: the settings file, the script archive, the log or a store
    // (with its journals). Downloads and scripts never write these.
    static bool IsAppOwnDataFile(const std::filesystem::path& p);

    // Makes the data folder private: created 0700 when missing, narrowed to
    // 0700 when it is ours and wider; refused (false, reason in why) when it
    // is not a folder or belongs to another user.
    static bool PreparePrivateFolder(const std::filesystem::path& dir, std::string& why);
};

}  // namespace zimbrel

/*
 * Gives scripts the file and path helpers, with FileInfo as the type for a single file.
 * GetAllFiles and newFileInfo produce shared entries, and GetFullName, GetCreationTime and
 * GetFiLength take one back, passing it through the entry check first. The remaining helpers work
 * on plain strings and don't need an entry.
 */
#include <chrono>
#include <memory>

#include "platform/script/LuaBind.h"
#include "shell/core/PathUtil.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindPathUtil(lua_State* L) {
    using S = std::string;
    using FI = std::shared_ptr<FileInfo>;
    // File entries reach scripts as their own copies.
    lua::LuaClass<FileInfo>(L, "FileInfo")
        .ReadOnly<S>("FullName", Fn([](FileInfo* f) { return PathUtil::GetFullName(*f); }))
        .ReadOnly<S>("Name", Fn([](FileInfo* f) { return f->path.filename().string(); }));
    // Turns a script's entry into a reference for PathUtil. The return type is spelled out because
    // a deduced one would copy the FileInfo. The reference stays valid during the call, as the
    // calling lambda's own shared_ptr parameter keeps the object alive.
    auto entry = [](const FI& f, const char* what) -> const FileInfo& {
        // The function name leads the message, for example "GetFiLength: a file entry is required,
        // not nil".
        if (!f) throw lua::ArgError{std::string(what) + ": a file entry is required, not nil"};
        return *f;
    };
    lua::LuaClass<PathUtil>(L, "PathUtil")
        .Static("GetAllFiles", Fn([](S dir, S ext) -> std::optional<std::vector<FI>> {
                    auto files = PathUtil::GetAllFiles(dir, ext);
                    // No result from PathUtil is passed on as an empty optional, which keeps it
                    // distinct from a list with no files in it.
                    if (!files) return std::nullopt;
                    std::vector<FI> out;
                    // Each entry gets its own allocation, so a script can keep one after the local
                    // list is gone.
                    for (auto& f : *files) out.push_back(std::make_shared<FileInfo>(f));
                    return out;
                }))
        .Static("newFileInfo", Fn([](S file) { return std::make_shared<FileInfo>(PathUtil::newFileInfo(file)); }))
        .Static("GetFullName", Fn([entry](FI f) { return PathUtil::GetFullName(entry(f, "GetFullName")); }))
        // Seconds since 1970-01-01 (UTC).
        .Static("GetCreationTime", Fn([entry](FI f) {
                    auto t = PathUtil::GetCreationTime(entry(f, "GetCreationTime"));
                    // Counting in double keeps fractions of a second: 1500 ms after the epoch
                    // gives 1.5.
                    return std::chrono::duration<double>(t.time_since_epoch()).count();
                }))
        .Static("GetFiLength", Fn([entry](FI f) { return PathUtil::GetFiLength(entry(f, "GetFiLength")); }))
        .Static("GetFileHeader", &PathUtil::GetFileHeader)
        .Static("GetUnpackFileHeader", &PathUtil::GetUnpackFileHeader)
        .Static("GetUnpackPath", &PathUtil::GetUnpackPath)
        .Static("GetUnpackFilePath", Fn([](S f) { return PathUtil::GetUnpackFilePath(f); }))
        .Static("GetPersistentPath", &PathUtil::GetPersistentPath)
        .Static("GetPersistentFilePath", Fn([](S f) { return PathUtil::GetPersistentFilePath(f); }))
        .Static("GetNoExtensionFileName", Fn([](S f) { return PathUtil::GetNoExtensionFileName(f); }))
        .Static("GetFilesPath", Fn([](S dir, S ext) { return PathUtil::GetFilesPath(dir, ext); }))
        .Static("GetAllSubDirectorys", Fn([](S dir) { return PathUtil::GetAllSubDirectorys(dir); }))
        .Static("FileExist", &PathUtil::FileExist)
        .Static("DirectoryExist", &PathUtil::DirectoryExist)
        .Static("DirectoryExists", &PathUtil::DirectoryExists)
        .Static("GetFileLength", &PathUtil::GetFileLength)
        .Static("GetDirectoryName", &PathUtil::GetDirectoryName);
}

}  // namespace zimbrel

#include "platform/script/LuaBind.h"
#include "shell/core/PathUtil.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindPathUtil(lua_State* L) {
    using S = std::string;
    lua::LuaClass<PathUtil>(L, "PathUtil")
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

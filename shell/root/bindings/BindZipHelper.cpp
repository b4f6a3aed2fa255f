/*
 * Offers the zip helper to scripts as static functions whose trailing arguments may be left out;
 * the lambdas fill in defaults and forward to the native calls.
 */
#include "platform/script/LuaBind.h"
#include "shell/core/ZipHelper.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {

void BindZipHelper(lua_State* L) {
    using S = std::string;
    lua::LuaClass<ZipHelper>(L, "ZipHelper")
        .Static("ZipFile", Fn([](S file, S zipped, std::optional<int> level, std::optional<int> block) {
                    // Either number alone brings in the other's default: level 9 passes 9 and
                    // 2048, block 4096 passes 6 and 4096. With neither, both settings are left to
                    // ZipHelper.
                    if (level || block) return ZipHelper::ZipFile(file, zipped, level.value_or(6), block.value_or(2048));
                    return ZipHelper::ZipFile(file, zipped);
                }))
        .Static("ZipFileDirectory", Fn([](S dir, S zipped, std::optional<S> password, std::optional<S> ext) {
                    return ZipHelper::ZipFileDirectory(dir, zipped, password.value_or(""), ext.value_or(""));
                }))
        .Static("UnZip", Fn([](S zipped, S dir, std::optional<S> password, std::optional<bool> overWrite,
                               std::optional<ZipHelper::DesDirFun> desDirFun) {
                    // Overwriting is on unless the script passes false, so a caller that must keep
                    // existing files has to say so.
                    return ZipHelper::UnZip(zipped, dir, password.value_or(""), overWrite.value_or(true),
                                            desDirFun.value_or(nullptr));
                }))
        .Static("UnloadZipToSteam", Fn([](S zipped, std::optional<S> password, std::optional<S> ext,
                                          std::optional<ZipHelper::DesFun> desFun) {
                    return ZipHelper::UnloadZipToSteam(zipped, password.value_or(""), ext.value_or(""),
                                                       desFun.value_or(nullptr));
                }));
}

}  // namespace zimbrel

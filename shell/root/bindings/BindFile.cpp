#include <filesystem>

#include "platform/core/FileUtil.h"
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {
namespace {
struct File {};
constexpr size_t kMaxTextBytes = size_t(64) << 20;
}  // namespace

// Files for the scripts: whole texts read and written (written atomically).
void BindFile(lua_State* L) {
    lua::LuaClass<File>(L, "File")
        .Static("Exists", Fn([](std::string path) {
                    std::error_code ec;
                    return std::filesystem::is_regular_file(path, ec);
                }))
        .Static("ReadAllText", Fn([](std::string path) { return ReadFile(path, kMaxTextBytes); }))
        .Static("WriteAllText", Fn([](std::string path, std::string text) { return WriteFileAtomic(path, text); }));
}

}  // namespace zimbrel

#include <filesystem>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/script/LuaBind.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {
namespace {
struct File {};
constexpr size_t kMaxTextBytes = size_t(64) << 20;

// Scripts reach files under the data folder (read and write) and the package
// (read only), by a name relative to the data folder or a full path below
// either root. The app's own files in the data folder are not theirs to
// write: what they hold chooses what runs or keeps the user's secrets.
std::optional<std::filesystem::path> Resolve(const std::string& path, bool write) {
    std::filesystem::path out;
    if (Paths::ResolveUnder(Paths::Data(), path, out)) {
        if (!write) return out;
        if (Paths::IsAppOwnDataFile(out)) {
            Log::Error("[error] File: scripts may not write " + path);
            return std::nullopt;
        }
        return out;
    }
    if (!write && Paths::ResolveUnder(Paths::Package(), path, out)) return out;
    Log::Error(std::string("[error] File: ") + (write ? "cannot write " : "cannot read ") + path +
               " (outside the data folder" + (write ? ")" : " and the package)"));
    return std::nullopt;
}

}  // namespace

// Files for the scripts: whole texts read and written (written atomically),
// and single files removed.
void BindFile(lua_State* L) {
    lua::LuaClass<File>(L, "File")
        .Static("Exists", Fn([](std::string path) {
                    std::error_code ec;
                    auto p = Resolve(path, false);
                    return p && std::filesystem::is_regular_file(*p, ec);
                }))
        .Static("ReadAllText", Fn([](std::string path) -> std::optional<std::string> {
                    auto p = Resolve(path, false);
                    return p ? ReadFile(*p, kMaxTextBytes) : std::nullopt;
                }))
        .Static("WriteAllText", Fn([](std::string path, std::string text) {
                    auto p = Resolve(path, true);
                    return p && WriteFileAtomic(*p, text);
                }))
        // Removes one file the scripts may write (a recording, a cached
        // download); false, logged, when it is not there or stays.
        .Static("Delete", Fn([](std::string path) {
                    auto p = Resolve(path, true);
                    if (!p) return false;
                    std::error_code ec;
                    if (!std::filesystem::is_regular_file(*p, ec)) {
                        Log::Error("[error] File: nothing to delete at " + path);
                        return false;
                    }
                    if (!std::filesystem::remove(*p, ec) || ec) {
                        Log::Error("[error] File: cannot delete " + path + ": " + ec.message());
                        return false;
                    }
                    return true;
                }));
}

}  // namespace zimbrel

/*
 * Collects the .lua files under a folder, at any depth, into one zip archive created with the
 * given password. Names are gathered and sorted first, then each file is read and added, and the
 * archive is committed last. Any failure returns early with ok not set to true, even if some
 * entries are already listed.
 */
#include "tools/pack-scripts/ScriptPacker.h"

#include <algorithm>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/zip/Zip.h"

namespace zimbrel::tools {
namespace fs = std::filesystem;

namespace {
constexpr std::time_t kEntryTime = 1577836800;  // 2020-01-01: entry times do not depend on the checkout
constexpr size_t kMaxScriptBytes = size_t(16) << 20;
}  // namespace

PackResult PackScripts(const fs::path& folder, const fs::path& archive, const std::string& password) {
    PackResult result;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        Log::Error("[error] script folder not found: " + folder.string());
        return result;
    }
    std::vector<std::pair<std::string, fs::path>> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec) || it->path().extension() != ".lua") continue;
        // Entry names are relative to the folder and use forward slashes on every platform, as in
        // "ui/menu.lua".
        std::string name = fs::relative(it->path(), folder, fec).generic_string();
        if (fec || name.empty() || name.rfind("..", 0) == 0) continue;
        files.emplace_back(std::move(name), it->path());
    }
    // A listing error also ends the loop, so it must be told apart here from a normal finish;
    // otherwise a partial list would be packed.
    if (ec) {
        Log::Error("[error] cannot list the script folder " + folder.string() + ": " + ec.message());
        return result;
    }
    // Sorting makes the entry order independent of the file system's.
    std::sort(files.begin(), files.end());
    if (!archive.parent_path().empty()) fs::create_directories(archive.parent_path(), ec);
    ZipWriter zip;
    if (!zip.Create(archive, password)) return result;
    for (auto& [name, path] : files) {
        auto bytes = ReadFile(path, kMaxScriptBytes);
        if (!bytes) {
            Log::Error("[error] cannot read script " + path.string());
            return result;
        }
        if (!zip.Add(name, std::move(*bytes), 9, kEntryTime)) return result;
        result.entries.push_back(name);
    }
    if (!zip.Commit()) return result;
    result.ok = true;
    return result;
}

}  // namespace zimbrel::tools

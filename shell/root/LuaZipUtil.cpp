#include "shell/root/LuaZipUtil.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/zip/Zip.h"
#include "shell/root/LuaConst.h"

namespace zimbrel {
namespace {

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string FileNamePart(const std::string& name) {
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

LuaZipUtil::LuaZipUtil() { beZip = true; }

uint64_t LuaZipUtil::MaxEntryBytes() {
    long long v = Settings::Int(LuaConst::maxEntrySetting, kDefaultMaxEntryBytes);
    return v > 0 ? uint64_t(v) : uint64_t(kDefaultMaxEntryBytes);
}

bool LuaZipUtil::LoadArchive(const std::string& path, const std::string& password) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Error("[error] script archive not found: " + path);
        return false;
    }
    ZipReader zip;
    if (!zip.OpenFile(path, password)) {
        Log::Error("[error] script archive cannot be opened: " + path);
        return false;
    }
    for (const auto& e : zip.entries()) {
        std::string name = e.name;
        for (char& c : name)
            if (c == '\\') c = '/';
        if (name.empty() || e.isDirectory || !EndsWith(name, ".lua") || FileNamePart(name).empty())
            continue;
        // A password asks for an encrypted archive: a plain entry slipped into
        // it is not run.
        if (!password.empty() && !e.encrypted) {
            Log::Error("[error] script archive entry is not encrypted: " + name);
            return false;
        }
        // The declared size is not trusted: the reader stops at the cap
        // whatever the entry claims.
        std::string bytes;
        if (!zip.Read(e.index, bytes, MaxEntryBytes())) {
            Log::Error("[error] script archive entry cannot be read (wrong password, damaged archive or larger than " +
                       std::to_string(MaxEntryBytes()) + " bytes): " + name);
            return false;
        }
        if (!AddEntry(std::move(name), std::move(bytes))) return false;
    }
    return true;
}

bool LuaZipUtil::AddEntry(std::string name, std::string bytes) {
    const std::string prefix = std::string(LuaConst::luaBindFolder) + "/";
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    if (filename2bytesMap.count(name)) {
        Log::Error("[error] script archive holds two entries named " + name);
        return false;
    }
    filenameShort2bytesMap[FileNamePart(name)] = bytes;
    filename2bytesMap.emplace(std::move(name), std::move(bytes));
    return true;
}

std::optional<std::string> LuaZipUtil::ReadFile(const std::string& fileName, std::string& error) {
    if (!beZip) return LuaFileLoader::ReadFile(fileName, error);
    std::string name = fileName;
    if (!EndsWith(name, ".lua")) name += ".lua";
    if (auto it = filename2bytesMap.find(name); it != filename2bytesMap.end()) return it->second;
    if (auto it = filenameShort2bytesMap.find(name); it != filenameShort2bytesMap.end()) return it->second;
    error = "can't find file name:" + name;
    return std::nullopt;
}

std::string LuaZipUtil::FindFileError(const std::string& fileName) { return LuaFileLoader::FindFileError(fileName); }

}  // namespace zimbrel

#pragma once
// The script runtime's file loader over the script archive, read whole into
// memory once: `require` and file loads are served from the two maps.
#include <cstdint>
#include <map>
#include <string>

#include "platform/script/LuaFileLoader.h"

namespace zimbrel {

class LuaZipUtil : public LuaFileLoader {
public:
    // Each script by its path in the archive, less a leading binding-layer
    // folder ("Bridge/").
    std::map<std::string, std::string> filename2bytesMap;
    // Each script by its bare file name; a later entry replaces an earlier one.
    std::map<std::string, std::string> filenameShort2bytesMap;

    // Turns the in-archive switch on.
    LuaZipUtil();

    // Reads every ".lua" file entry of the archive at path, protected by
    // password. False (logged "[error] ...") when the archive is missing, the
    // password is wrong, the archive is damaged or two entries share a path,
    // when a script is larger than MaxEntryBytes() whatever size its entry
    // declares, and, with a password, when an entry is not encrypted.
    bool LoadArchive(const std::string& path, const std::string& password);
    // Adds one script by its archive name; false (logged) on a duplicate path.
    bool AddEntry(std::string name, std::string bytes);

    static constexpr long long kDefaultMaxEntryBytes = 16ll << 20;
    // The setting LuaConst::maxEntrySetting, default 16 MB.
    static uint64_t MaxEntryBytes();

    std::optional<std::string> ReadFile(const std::string& fileName, std::string& error) override;
    std::string FindFileError(const std::string& fileName) override;
};

}  // namespace zimbrel

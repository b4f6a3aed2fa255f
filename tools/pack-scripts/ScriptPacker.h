#pragma once
// Packs the scripts of a folder into the script archive: every ".lua" file
// below the folder, by its path relative to it with '/' separators, in name
// order, every entry protected by the password (AES-256), with a fixed entry
// time. Other files are left out.
#include <filesystem>
#include <string>
#include <vector>

namespace zimbrel::tools {

struct PackResult {
    bool ok = false;
    std::vector<std::string> entries;  // names written, in order
};

PackResult PackScripts(const std::filesystem::path& folder, const std::filesystem::path& archive,
                       const std::string& password);

}  // namespace zimbrel::tools

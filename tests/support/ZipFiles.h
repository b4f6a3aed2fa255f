#pragma once
// Zip archives for tests, written with the app's own zip writer.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/FileUtil.h"
#include "platform/zip/Zip.h"

namespace zimbrel::test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// Writes the entries, in order, to a zip at `path` (encrypted when a
// password is given). False when any step fails.
inline bool WriteZip(const std::filesystem::path& path, const ZipEntries& entries, const std::string& password = "") {
    ZipWriter w;
    if (!w.Create(path, password)) return false;
    for (auto& [name, bytes] : entries)
        if (!w.Add(name, bytes)) return false;
    return w.Commit();
}

// The bytes of a zip of the entries, made through the file `scratch`;
// empty when it could not be made.
inline std::string ZipBytes(const ZipEntries& entries, const std::filesystem::path& scratch) {
    if (!WriteZip(scratch, entries)) return {};
    return ReadFile(scratch, size_t(64) << 20).value_or("");
}

}  // namespace zimbrel::test

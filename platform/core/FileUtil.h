#pragma once
// Small file helpers. Persistent files are always written through WriteFileAtomic.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zimbrel {

// Writes bytes to a temporary name beside path, flushes, then renames over path.
// Creates missing parent folders. Returns false (and logs) on failure; the old
// file is then left untouched.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Creates a new empty file beside path with an unguessable name, exclusively
// (never an existing file, never through a symbolic link), mode 0600.
// Returns its name, or an empty path (logged) when it cannot be created.
std::filesystem::path CreateTempBeside(const std::filesystem::path& path);

// Reads a whole file (opened read-only). None when it cannot be read or is
// larger than maxBytes.
std::optional<std::string> ReadFile(const std::filesystem::path& path,
                                    size_t maxBytes = size_t(1) << 30);

}  // namespace zimbrel

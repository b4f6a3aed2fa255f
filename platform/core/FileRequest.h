#pragma once
// The platform's file request: maps the URL forms the app builds for its own
// files to real paths.
//   "jar:file://<package>!/assets/<f>"  -> <package folder>/<f>
//   "file:///<absolute path>"           -> /<absolute path>
//   a plain path                        -> itself
// Only files under the package folder or the data folder are served; names
// with ".." segments or outside both roots are refused (none, logged).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zimbrel {

std::optional<std::filesystem::path> ResolveFileRequest(std::string_view url);
// Reads the file a URL names; none when it is refused or unreadable.
std::optional<std::string> ReadFileRequest(std::string_view url, size_t maxBytes = size_t(1) << 30);

}  // namespace zimbrel

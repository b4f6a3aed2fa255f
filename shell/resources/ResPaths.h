#pragma once
// Path forms the loaders use: the name without extension, the persistent
// file URL, and resolving a relative name under a root without leaving it.
#include <filesystem>
#include <string>
#include <string_view>

namespace zimbrel::respaths {

// The name without the extension of its last segment ("a/b.c.json" -> "a/b.c").
std::string NoExtensionFileName(std::string_view name);
// "file:///" + persistent path (leading '/' trimmed) + "/" + file, with any
// copy of the persistent path removed from file first.
std::string PersistentFileUrl(std::string_view file);
// True when name is a relative resource name that stays below its root: not
// empty, not absolute, no ".." segment ('/' and '\\' both separators), no NUL.
bool IsSafeResName(std::string_view name);
// Joins name under root and checks that the canonical result (symbolic links
// resolved) still lies under the canonical root.
bool ResolveUnder(const std::filesystem::path& root, std::string_view name, std::filesystem::path& out);

}  // namespace zimbrel::respaths

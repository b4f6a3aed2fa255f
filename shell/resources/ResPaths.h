#pragma once
// Name checks of the loaders: a resource name is a relative name that stays
// under its root.
#include <filesystem>
#include <string>
#include <string_view>

namespace zimbrel::respaths {

// True when name is a relative resource name that stays below its root: not
// empty, not absolute, no ".." segment ('/' and '\\' both separators), no NUL.
bool IsSafeResName(std::string_view name);
// Joins name under root and checks that the canonical result (symbolic links
// resolved) still lies under the canonical root.
bool ResolveUnder(const std::filesystem::path& root, std::string_view name, std::filesystem::path& out);

}  // namespace zimbrel::respaths

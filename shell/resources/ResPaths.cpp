/*
 * Decides whether a resource name stays below its root, by its text and, in ResolveUnder, also by
 * where the joined path leads on disk.
 */
#include "shell/resources/ResPaths.h"

#include "platform/core/Paths.h"

namespace zimbrel::respaths {

bool IsSafeResName(std::string_view name) { return Paths::IsSafeRelative(name); }

bool ResolveUnder(const std::filesystem::path& root, std::string_view name, std::filesystem::path& out) {
    std::filesystem::path joined;
    if (!Paths::SafeJoin(root, name, joined)) return false;
    std::error_code ec;
    auto canonRoot = std::filesystem::weakly_canonical(root, ec);
    if (ec) return false;
    auto canon = std::filesystem::weakly_canonical(joined, ec);
    if (ec) return false;
    auto rel = canon.lexically_relative(canonRoot);
    // A link to a folder beside root gives a path starting with ".."; out is written only on
    // success.
    if (rel.empty() || *rel.begin() == "..") return false;
    out = canon;
    return true;
}

}  // namespace zimbrel::respaths

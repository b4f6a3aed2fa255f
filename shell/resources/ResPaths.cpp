#include "shell/resources/ResPaths.h"

#include "platform/core/Paths.h"

namespace zimbrel::respaths {

std::string NoExtensionFileName(std::string_view name) {
    size_t seg = name.find_last_of("/\\");
    size_t segStart = seg == std::string_view::npos ? 0 : seg + 1;
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < segStart || dot + 1 == name.size()) return std::string(name);
    return std::string(name.substr(0, dot));
}

std::string PersistentFileUrl(std::string_view file) {
    std::string root = Paths::Data().string();
    std::string f(file);
    if (!root.empty())
        for (size_t p = f.find(root); p != std::string::npos; p = f.find(root, p)) f.erase(p, root.size());
    size_t lead = f.find_first_not_of('/');
    f = lead == std::string::npos ? std::string() : f.substr(lead);
    size_t rlead = root.find_first_not_of('/');
    std::string r = rlead == std::string::npos ? std::string() : root.substr(rlead);
    return "file:///" + r + "/" + f;
}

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
    if (rel.empty() || *rel.begin() == "..") return false;
    out = canon;
    return true;
}

}  // namespace zimbrel::respaths

#include "platform/core/Paths.h"

#include <cstdlib>
#include <mutex>


namespace zimbrel {
namespace {

std::filesystem::path DefaultData() {
    if (const char* d = std::getenv("ZIMBREL_DATA"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::filesystem::path(x) / "zimbrel";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local/share/zimbrel";
    return std::filesystem::temp_directory_path() / "zimbrel";
}

// The staged package the build writes beside the program's folder
// (build/app/zimbrel -> build/package; a test program a level or two deeper
// finds the same one): the nearest "package" folder holding the package
// manifest, looking from the executable's folder up to three levels above.
std::filesystem::path PackageBesideExecutable() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    auto dir = exe.parent_path();
    for (int up = 0; up < 4 && !dir.empty(); ++up) {
        auto candidate = dir / "package";
        if (std::filesystem::is_regular_file(candidate / "Config" / "project.manifest", ec)) return candidate;
        if (dir == dir.root_path()) break;
        dir = dir.parent_path();
    }
    return {};
}

std::filesystem::path DefaultPackage() {
    if (const char* d = std::getenv("ZIMBREL_PACKAGE"); d && *d) return d;
#ifdef ZIMBREL_DEFAULT_PACKAGE_DIR
    // Stand-alone builds of the platform sources (the fuzzers) name theirs.
    return ZIMBREL_DEFAULT_PACKAGE_DIR;
#else
    if (auto staged = PackageBesideExecutable(); !staged.empty()) return staged;
    return "package";
#endif
}

struct Roots {
    std::filesystem::path package = DefaultPackage();
    std::filesystem::path data = DefaultData();
};

Roots& R() {
    static Roots r;
    return r;
}

}  // namespace

const std::filesystem::path& Paths::Package() { return R().package; }
const std::filesystem::path& Paths::Data() { return R().data; }
void Paths::SetPackage(const std::filesystem::path& p) { R().package = p; }
void Paths::SetData(const std::filesystem::path& p) { R().data = p; }

bool Paths::IsSafeRelative(std::string_view name) {
    if (name.empty()) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // drive letter
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view seg = name.substr(start, end - start);
        if (seg == "..") return false;
        start = end + 1;
    }
    return name.find('\0') == std::string_view::npos;
}

bool Paths::SafeJoin(const std::filesystem::path& root, std::string_view name,
                     std::filesystem::path& out) {
    if (!IsSafeRelative(name)) return false;
    std::string n(name);
    for (auto& c : n)
        if (c == '\\') c = '/';
    auto joined = (root / n).lexically_normal();
    auto base = root.lexically_normal();
    auto rel = joined.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") return false;
    out = joined;
    return true;
}

}  // namespace zimbrel

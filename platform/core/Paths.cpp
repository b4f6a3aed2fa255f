#include "platform/core/Paths.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

// A build of its own (the fuzz targets) may name its package folder; the
// app and the tests find theirs at run time (see Layout()).
#ifndef ZIMBREL_DEFAULT_PACKAGE_DIR
#define ZIMBREL_DEFAULT_PACKAGE_DIR "package"
#endif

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

// Where the package and the files built from it are, found from the
// program's own place, so no build or source path is compiled in:
//  - installed: <prefix>/bin/<program> with <prefix>/share/zimbrel/package,
//    .../built (script archive, synthesised tracks) and .../atlases;
//  - the build tree: the file "zimbrel-build.paths" that the build writes
//    into its top folder, found in the program's folder or one above it.
struct Layout {
    std::filesystem::path package = ZIMBREL_DEFAULT_PACKAGE_DIR;
    std::filesystem::path built, atlases;
};

Layout FindLayout() {
    namespace fs = std::filesystem;
    Layout l;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return l;
    fs::path share = exe.parent_path().parent_path() / "share/zimbrel";
    if (fs::is_directory(share / "package", ec)) {
        l.package = share / "package";
        l.built = share / "built";
        l.atlases = share / "atlases";
        return l;
    }
    fs::path dir = exe.parent_path();
    for (int up = 0; up < 8 && !dir.empty(); ++up, dir = dir.parent_path()) {
        std::ifstream in(dir / "zimbrel-build.paths");
        if (!in) {
            if (dir == dir.root_path()) break;
            continue;
        }
        std::string line;
        while (std::getline(in, line)) {
            auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string k = line.substr(0, eq), v = line.substr(eq + 1);
            if (k == "package") l.package = v;
            else if (k == "built") l.built = v;
            else if (k == "atlases") l.atlases = v;
        }
        break;
    }
    return l;
}

const Layout& TheLayout() {
    static const Layout l = FindLayout();
    return l;
}

std::filesystem::path DefaultPackage() {
    if (const char* d = std::getenv("ZIMBREL_PACKAGE"); d && *d) return d;
    return TheLayout().package;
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
const std::filesystem::path& Paths::Built() { return TheLayout().built; }
const std::filesystem::path& Paths::Atlases() { return TheLayout().atlases; }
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

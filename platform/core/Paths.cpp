#include "platform/core/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>


namespace zimbrel {
namespace {

// The data folder holds the user's tokens and the scripts that run: never a
// shared temporary folder. With no home to put it in there is none (empty),
// and the app refuses to start. Relative XDG_DATA_HOME values are ignored.
std::filesystem::path DefaultData() {
    if (const char* d = std::getenv("ZIMBREL_DATA"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
        return std::filesystem::path(x) / "zimbrel";
    if (const char* h = std::getenv("HOME"); h && *h == '/')
        return std::filesystem::path(h) / ".local/share/zimbrel";
    return {};
}

bool Below(const std::filesystem::path& base, const std::filesystem::path& p) {
    auto rel = p.lexically_relative(base);
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

// The staged package the build writes (build/app/zimbrel -> build/package;
// a test program a level or two deeper finds the same one), or the
// installed one (<prefix>/bin/zimbrel -> <prefix>/share/zimbrel/package):
// the nearest "package" folder holding the package manifest, looking from the
// executable's folder up to three levels above, and in share/zimbrel/ beside
// each. Found from the program's own place, so no path is compiled in.
std::filesystem::path PackageBesideExecutable() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    auto dir = exe.parent_path();
    for (int up = 0; up < 4 && !dir.empty(); ++up) {
        for (auto candidate : {dir / "package", dir / "share/zimbrel/package"})
            if (std::filesystem::is_regular_file(candidate / "Config" / "project.manifest", ec)) return candidate;
        if (dir == dir.root_path()) break;
        dir = dir.parent_path();
    }
    return {};
}

const std::filesystem::path& StagedPackage() {
    static const std::filesystem::path p = PackageBesideExecutable();
    return p;
}

const std::filesystem::path& StagedAtlases() {
    static const std::filesystem::path p =
        StagedPackage().empty() ? std::filesystem::path() : StagedPackage().parent_path() / "atlases";
    return p;
}

std::filesystem::path DefaultPackage() {
    if (const char* d = std::getenv("ZIMBREL_PACKAGE"); d && *d) return d;
#ifdef ZIMBREL_DEFAULT_PACKAGE_DIR
    // Stand-alone builds of the platform sources (the fuzzers) name theirs.
    return ZIMBREL_DEFAULT_PACKAGE_DIR;
#else
    if (const auto& staged = StagedPackage(); !staged.empty()) return staged;
    return "package";
#endif
}

// Roots are kept absolute: names given to scripts (PathUtil) must mean the
// same file whatever the working folder is.
std::filesystem::path Absolute(const std::filesystem::path& p) {
    if (p.empty()) return p;
    std::error_code ec;
    auto a = std::filesystem::absolute(p, ec);
    if (ec) return p;
    a = a.lexically_normal();
    if (!a.has_filename() && a != a.root_path()) a = a.parent_path();
    return a;
}

struct Roots {
    std::filesystem::path package = Absolute(DefaultPackage());
    std::filesystem::path data = Absolute(DefaultData());
};

Roots& R() {
    static Roots r;
    return r;
}

}  // namespace

const std::filesystem::path& Paths::Package() { return R().package; }
const std::filesystem::path& Paths::Data() { return R().data; }
const std::filesystem::path& Paths::Built() { return StagedPackage(); }
const std::filesystem::path& Paths::Atlases() { return StagedAtlases(); }
void Paths::SetPackage(const std::filesystem::path& p) { R().package = Absolute(p); }
void Paths::SetData(const std::filesystem::path& p) { R().data = Absolute(p); }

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

bool Paths::ResolveUnder(const std::filesystem::path& root, std::string_view name,
                         std::filesystem::path& out) {
    if (root.empty() || name.empty() || name.find('\0') != std::string_view::npos) return false;
    std::error_code ec;
    const auto base = std::filesystem::absolute(root, ec).lexically_normal();
    if (ec) return false;
    std::filesystem::path joined;
    if (name.front() == '/') {
        joined = std::filesystem::path(name).lexically_normal();
        if (!Below(base, joined)) return false;
    } else if (!SafeJoin(base, name, joined)) {
        return false;
    }
    auto realRoot = std::filesystem::weakly_canonical(base, ec);
    if (ec) return false;
    auto real = std::filesystem::weakly_canonical(joined, ec);
    if (ec || !Below(realRoot, real)) return false;
    out = real;
    return true;
}

bool Paths::IsAppOwnDataFile(const std::filesystem::path& p) {
    std::error_code ec;
    const auto data = std::filesystem::weakly_canonical(Data(), ec);
    if (ec || data.empty()) return false;
    const auto real = std::filesystem::weakly_canonical(std::filesystem::absolute(p, ec), ec);
    if (ec || real.parent_path() != data) return false;
    const std::string name = real.filename().string();
    // The stores' names as platform/storage gives them ("playerprefs.db",
    // "protected.db"), with their "-wal", "-shm" and "-journal" files.
    for (const char* own : {"settings.json", "ldata", "zimbrel.log"})
        if (name == own) return true;
    for (const char* store : {"playerprefs.db", "protected.db"})
        if (name.rfind(store, 0) == 0) return true;
    return false;
}

bool Paths::PreparePrivateFolder(const std::filesystem::path& dir, std::string& why) {
    if (dir.empty()) {
        why = "no data folder: HOME and XDG_DATA_HOME are unset (set one of them or pass --data DIR)";
        return false;
    }
    std::error_code ec;
    if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), ec);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot create the data folder " + dir.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = "the data folder " + dir.string() + " is not a folder";
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        why = "the data folder " + dir.string() + " belongs to another user";
        return false;
    }
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
        why = "cannot make the data folder " + dir.string() + " private: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace zimbrel

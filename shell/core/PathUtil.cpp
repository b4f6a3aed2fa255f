/*
 * Turns file names into package and persistent URLs and answers questions about files on disk.
 * Both URL builders strip their root folder from the input first, so a relative name and a full
 * path under that root end in the same URL. The disk queries use the error_code forms of
 * std::filesystem, so a file system error comes back as false, 0 or a shorter, empty or absent
 * list instead of an exception.
 */
#include "shell/core/PathUtil.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "platform/core/Paths.h"

namespace zimbrel {
namespace {

// The search restarts at the front after each erase, so a match formed by joining the two sides
// goes too: removing ab from aabb leaves nothing. An empty pattern would be found at 0 forever,
// hence the early return.
void RemoveAll(std::string& s, std::string_view what) {
    if (what.empty()) return;
    for (size_t pos; (pos = s.find(what)) != std::string::npos;) s.erase(pos, what.size());
}

std::string TrimLeadingSlashes(std::string s) {
    size_t n = s.find_first_not_of('/');
    return n == std::string::npos ? std::string() : s.substr(n);
}

bool Matches(const std::filesystem::path& p, std::string_view extension) {
    if (extension.empty() || extension == "*") return true;
    std::string name = p.filename().string();
    std::string suffix = "." + std::string(extension);
    // The length test keeps the unsigned subtraction from wrapping. For a.txt and extension txt
    // the suffix is .txt and the compare starts at 5 - 4 = 1; case matters.
    return name.size() > suffix.size() - 1 && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::filesystem::path> Walk(const std::filesystem::path& dir, std::string_view extension) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    auto opts = std::filesystem::directory_options::skip_permission_denied;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, opts, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // A separate error code, so an entry that cannot be examined is skipped without ending the
        // walk through ec.
        std::error_code fec;
        if (it->is_regular_file(fec) && Matches(it->path(), extension)) out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Compares before narrowing: a length of 3221225472 gives 2147483647 rather than a negative
// number.
int32_t Clamp32(uintmax_t n) { return n > uintmax_t(INT32_MAX) ? INT32_MAX : int32_t(n); }

}  // namespace

std::string FormatIndexed(std::string_view fmt, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(fmt.size());
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '{') {
            size_t close = fmt.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                auto digits = fmt.substr(i + 1, close - i - 1);
                // At most three digits keeps stoul far from overflowing; {007} is index 7.
                if (digits.size() <= 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    size_t idx = std::stoul(std::string(digits));
                    if (idx < args.size()) {
                        out += args[idx];
                        // The loop's own increment then steps past the brace. Inserted text is not
                        // scanned again, so a {1} inside an argument stays literal.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += fmt[i];
    }
    return out;
}

std::string PathUtil::GetFileHeader() { return "jar:file://"; }
std::string PathUtil::GetUnpackFileHeader() { return GetFileHeader() + "{0}!/assets/"; }
std::string PathUtil::GetUnpackPath() { return Paths::Package().string(); }

std::string PathUtil::GetUnpackFilePath(std::string_view file) {
    std::string f(file);
    std::string pkg = GetUnpackPath();
    RemoveAll(f, pkg);
    f = TrimLeadingSlashes(std::move(f));
    return FormatIndexed(GetUnpackFileHeader(), {pkg}) + f;
}

std::string PathUtil::GetPersistentPath() { return Paths::Data().string(); }

std::string PathUtil::GetPersistentFilePath(std::string_view file) {
    std::string f(file);
    std::string root = GetPersistentPath();
    RemoveAll(f, root);
    f = TrimLeadingSlashes(std::move(f));
    return "file:///" + TrimLeadingSlashes(root) + "/" + f;
}

// Only the last path segment is searched for a dot, but the folder part stays in the result:
// ui/a.b.txt gives ui/a.b, and v1.2/readme comes back whole.
std::string PathUtil::GetNoExtensionFileName(std::string_view name) {
    size_t slash = name.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    size_t dot = last.rfind('.');
    if (dot == std::string_view::npos) return std::string(name);
    std::string_view ext = last.substr(dot);
    return std::string(name.substr(0, name.rfind(ext)));
}

std::optional<std::vector<FileInfo>> PathUtil::GetAllFiles(const std::string& dirPath, std::string_view extension) {
    if (!DirectoryExist(dirPath)) return std::nullopt;
    std::vector<FileInfo> out;
    for (auto& p : Walk(dirPath, extension)) out.push_back({p});
    return out;
}

std::vector<std::string> PathUtil::GetFilesPath(const std::string& fullPath, std::string_view extension) {
    std::vector<std::string> out;
    if (!DirectoryExist(fullPath)) return out;
    for (auto& p : Walk(fullPath, extension)) out.push_back(p.string());
    return out;
}

std::optional<std::vector<std::string>> PathUtil::GetAllSubDirectorys(const std::string& fullPath) {
    if (!DirectoryExist(fullPath)) return std::nullopt;
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(fullPath, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code dec;
        if (it->is_directory(dec)) out.push_back(it->path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool PathUtil::FileExist(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool PathUtil::DirectoryExist(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

bool PathUtil::DirectoryExists(const std::string& path) { return DirectoryExist(path); }

int32_t PathUtil::GetFileLength(const std::string& path) {
    if (!FileExist(path)) return 0;
    std::error_code ec;
    auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : Clamp32(n);
}

std::string PathUtil::GetDirectoryName(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

FileInfo PathUtil::newFileInfo(const std::string& filename) {
    std::error_code ec;
    auto p = std::filesystem::absolute(filename, ec);
    // The normalising works on the text alone, so the file need not exist, and /x/../y becomes /y
    // even where x is a link.
    return {ec ? std::filesystem::path(filename) : p.lexically_normal()};
}

std::string PathUtil::GetFullName(const FileInfo& fi) { return fi.path.string(); }

std::chrono::system_clock::time_point PathUtil::GetCreationTime(const FileInfo& fi) {
    struct statx sx {};
    if (::statx(AT_FDCWD, fi.path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) == 0) {
        // The kernel sets a mask bit for each field it filled in, so this tests whether a birth
        // time was available. If the call itself fails, the clock's epoch is returned.
        auto ts = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
        return std::chrono::system_clock::time_point(std::chrono::seconds(ts.tv_sec) +
                                                     std::chrono::nanoseconds(ts.tv_nsec));
    }
    return {};
}

int32_t PathUtil::GetFiLength(const FileInfo& fi) { return GetFileLength(fi.path.string()); }

}  // namespace zimbrel

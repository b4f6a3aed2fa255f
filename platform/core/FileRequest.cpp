/*
 * Turns a request for a local file into a path, accepting a jar URL into the package's assets, a
 * file URL or a plain path. Jar entries are joined to the package folder, while the other two
 * forms must lie under the data or package folder. A refusal is logged and gives nullopt, which
 * ReadFileRequest passes on without reading.
 */
#include "platform/core/FileRequest.h"

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace zimbrel {
namespace {

constexpr std::string_view kJar = "jar:file://";
constexpr std::string_view kAssets = "!/assets/";
constexpr std::string_view kFile = "file://";

// Compares whole segments, with either slash as separator: "a/../b" is true, "a..b" is false.
bool HasDotDot(std::string_view s) {
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = s.size();
        if (s.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// True when p lies in root (both made absolute and normal first).
bool Under(const std::filesystem::path& root, const std::filesystem::path& p) {
    std::error_code ec;
    auto r = std::filesystem::absolute(root, ec).lexically_normal();
    auto q = std::filesystem::absolute(p, ec).lexically_normal();
    // With root "/data", "/data/a" gives "a" and passes, while "/database" gives "../database" and
    // fails, which a plain prefix test would accept.
    auto rel = q.lexically_relative(r);
    return !rel.empty() && *rel.begin() != "..";
}

std::optional<std::filesystem::path> Refuse(std::string_view url) {
    Log::Error("[error] file request refused: " + std::string(url));
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> ResolveFileRequest(std::string_view url) {
    // An embedded NUL would end the path early in the system's file calls, so the name checked
    // would not be the name opened.
    if (url.empty() || url.find('\0') != std::string_view::npos) return Refuse(url);
    if (url.substr(0, kJar.size()) == kJar) {
        auto rest = url.substr(kJar.size());
        auto mark = rest.find(kAssets);
        if (mark == std::string_view::npos) return Refuse(url);
        std::filesystem::path pkg(std::string(rest.substr(0, mark)));
        std::string_view file = rest.substr(mark + kAssets.size());
        std::error_code ec;
        // Compares the files themselves, so another spelling of the package path is accepted. A
        // path that does not exist yields false and is refused.
        if (!std::filesystem::equivalent(pkg, Paths::Package(), ec)) return Refuse(url);
        std::filesystem::path out;
        if (!Paths::SafeJoin(Paths::Package(), file, out)) return Refuse(url);
        return out;
    }
    std::string_view path = url;
    if (url.substr(0, kFile.size()) == kFile) {
        path = url.substr(kFile.size());  // "file:///a/b" -> "/a/b"
        if (path.empty() || path.front() != '/') return Refuse(url);  // no host part
    }
    // Must come before Under, which folds ".." away: "/data/x/../y" is refused even though it
    // stays inside "/data".
    if (HasDotDot(path)) return Refuse(url);
    std::filesystem::path p{std::string(path)};
    if (!Under(Paths::Data(), p) && !Under(Paths::Package(), p)) return Refuse(url);
    return p;
}

std::optional<std::string> ReadFileRequest(std::string_view url, size_t maxBytes) {
    auto p = ResolveFileRequest(url);
    if (!p) return std::nullopt;
    return ReadFile(*p, maxBytes);
}

}  // namespace zimbrel

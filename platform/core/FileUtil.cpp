/*
 * Writes files so that a reader sees either the old content or the complete new content, and reads
 * whole files under a size limit. Both writing functions obtain their file from one helper that
 * makes a randomly named sibling; the atomic write fills that sibling, flushes it and renames it
 * over the target.
 */
#include "platform/core/FileUtil.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "platform/core/Log.h"

namespace zimbrel {
namespace {

// A new file beside path, named ".<name>.<16 random hex digits>.tmp",
// opened for writing; -1 when none could be made.
int OpenTempBeside(const std::filesystem::path& path, std::filesystem::path& tmp) {
    static const char kHex[] = "0123456789abcdef";
    for (int attempt = 0; attempt < 8; ++attempt) {
        unsigned char r[8];
        if (::getrandom(r, sizeof r, 0) != ssize_t(sizeof r)) return -1;
        std::string name = "." + path.filename().string() + ".";
        for (unsigned char b : r) {
            name += kHex[b >> 4];
            name += kHex[b & 15];
        }
        name += ".tmp";
        tmp = path.parent_path() / name;
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name collision is worth another random name; any other error would repeat, so it
        // is returned at once.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

std::filesystem::path CreateTempBeside(const std::filesystem::path& path) {
    std::filesystem::path tmp;
    int fd = OpenTempBeside(path, tmp);
    if (fd < 0) {
        Log::Error("[error] cannot create a temporary file beside " + path.string());
        return {};
    }
    ::close(fd);
    return tmp;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    // The result is not checked here: a folder that could not be made shows up as a failed open
    // below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path tmp;
    int fd = OpenTempBeside(path, tmp);
    if (fd < 0) {
        Log::Error("[error] cannot write " + path.string());
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from done.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            Log::Error("[error] cannot write " + path.string());
            return false;
        }
        done += size_t(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content. Close stands left of && so that it runs even when fsync failed.
    bool ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        Log::Error("[error] cannot write " + path.string());
        return false;
    }
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    // A size equal to maxBytes still passes; tellg gives -1 on failure.
    if (size < 0 || size_t(size) > maxBytes) return std::nullopt;
    std::string out(size_t(size), '\0');
    in.seekg(0);
    in.read(out.data(), size);
    if (!in && !in.eof()) return std::nullopt;
    // A file that shrank after it was measured yields only the bytes really read.
    out.resize(size_t(in.gcount()));
    return out;
}

}  // namespace zimbrel

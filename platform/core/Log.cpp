/*
 * Sends each log line to standard error, to an optional file and to registered listeners. One
 * shared state, guarded by its mutex, holds the console level, the open file with its size count,
 * and the listeners. StartRunLog opens a file that rotates by size, while SetFile opens one that
 * never rotates; either replaces the one before. Lines pass through Write, which does console and
 * file output under the lock and calls the listeners after releasing it.
 */
#include "platform/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>

namespace zimbrel {
namespace {

// An fd of -1 means no file output. The written count stands in for the file's size, so the cap
// can be checked without asking the file system for every line.
struct LogState {
    std::mutex mutex;
    LogLevel consoleLevel = LogLevel::Warning;
    int fd = -1;
    std::string path;        // the run log's path (StartRunLog), for rotation
    long long maxBytes = 0;  // 0: no cap
    int keep = 0;
    long long written = 0;
    std::map<int, Log::Listener> listeners;
    int nextId = 1;
};

LogState& State() {
    static LogState* s = new LogState();  // never destroyed: logging works during exit
    return *s;
}

const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "I ";
        case LogLevel::Warning: return "W ";
        case LogLevel::Error: return "E ";
    }
    return "";
}

const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info ";
        case LogLevel::Warning: return "warn ";
        case LogLevel::Error: return "error";
    }
    return "";
}

std::string Now() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    // Keeps the part below a second: 1700000000123 ms since the epoch gives 123.
    int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

// The log is the user's alone (0600, narrowed when older and wider) and
// never written through a symbolic link planted in its place.
int OpenPrivate(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    // The mask 077 picks the group and other bits: 0644 leaves 044 and is narrowed, 0600 leaves 0
    // and needs no change. A file that is not regular, such as a device or a pipe, is refused.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ((st.st_mode & 077) == 0 || ::fchmod(fd, 0600) == 0);
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void WriteAll(int fd, const std::string& text) {
    size_t off = 0;
    while (off < text.size()) {
        ssize_t n = ::write(fd, text.data() + off, text.size() - off);
        // Gives up quietly, since reporting a failed log write through the log would lead back
        // here.
        if (n <= 0) return;
        off += size_t(n);
    }
}

// zimbrel.log -> .1 -> .2 ... the oldest beyond keep is dropped.
void Rotate(const std::string& path, int keep) {
    std::error_code ec;
    // With nothing to keep, the full file is simply deleted.
    if (keep <= 0) {
        std::filesystem::remove(path, ec);
        return;
    }
    std::filesystem::remove(path + "." + std::to_string(keep), ec);
    // Runs from the highest number down so that no file overwrites one still to be moved. With
    // keep 3: .3 is removed, .2 becomes .3, .1 becomes .2, and the current file then becomes .1.
    // Errors are ignored, so a gap in the numbers does not stop the rest.
    for (int i = keep - 1; i >= 1; --i)
        std::filesystem::rename(path + "." + std::to_string(i), path + "." + std::to_string(i + 1), ec);
    std::filesystem::rename(path, path + ".1", ec);
}

// Called with the state's mutex held.
void FileLine(LogState& s, LogLevel level, std::string_view text) {
    if (s.fd < 0) return;
    // Checked before the line is added, so a file can pass the cap by its last line: with a cap of
    // 1000 and 990 written, a 100-byte line still goes in, and the next one rotates.
    if (s.maxBytes > 0 && s.written >= s.maxBytes && !s.path.empty()) {
        ::close(s.fd);
        Rotate(s.path, s.keep);
        s.fd = OpenPrivate(s.path);
        s.written = 0;
        // If the new file cannot be opened, fd stays -1 and file output is off until StartRunLog
        // or SetFile opens another.
        if (s.fd < 0) return;
    }
    std::string line = Now() + " " + LevelName(level) + " [" + Log::RunId() + "] ";
    line.append(text);
    line += '\n';
    WriteAll(s.fd, line);
    s.written += (long long)line.size();
}

}  // namespace

std::string Log::RunId() {
    // Built once, on first use, and without the state's mutex, which FileLine's caller already
    // holds.
    static const std::string id = [] {
        std::random_device rd;
        unsigned v = rd() ^ unsigned(::getpid()) ^
                     unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08x", v);
        return std::string(buf);
    }();
    return id;
}

std::string Log::DefaultStateDir() {
    // A variable that is set but empty counts as unset. With neither usable the result is empty,
    // which StartRunLog reports as an error.
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x) return (std::filesystem::path(x) / "zimbrel").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (std::filesystem::path(h) / ".local/state/zimbrel").string();
    return {};
}

std::string Log::StartRunLog(const std::string& dir, long long maxBytes, int keep, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (dir.empty()) {
        error = "no state folder (neither XDG_STATE_HOME nor HOME is set)";
        return {};
    }
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        error = "cannot create the folder " + dir + (ec ? ": " + ec.message() : std::string());
        return {};
    }
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    const std::string path = (fs::path(dir) / "zimbrel.log").string();
    auto size = fs::file_size(path, ec);
    // A missing file sets ec, so a first run skips rotation; a maxBytes of 0 or less turns it off.
    if (!ec && maxBytes > 0 && (long long)size >= maxBytes) Rotate(path, keep);
    int fd = OpenPrivate(path);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return {};
    }
    // The state changes only once the new file is open, so a failed start leaves the previous log
    // in use.
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.fd >= 0) ::close(s.fd);
    s.fd = fd;
    s.path = path;
    s.maxBytes = maxBytes;
    s.keep = keep;
    ec.clear();
    size = fs::file_size(path, ec);
    // The file is opened for appending and may hold earlier runs, so counting starts from its
    // present size.
    s.written = ec ? 0 : (long long)size;
    std::string sep = "---- " + Now() + " run " + RunId() + " started (pid " + std::to_string(::getpid()) + ") ----\n";
    WriteAll(s.fd, sep);
    s.written += (long long)sep.size();
    return path;
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    std::vector<Listener> listeners;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // The level filters the console alone; the file and the listeners get lines of every
        // level.
        if (level >= s.consoleLevel) {
            std::fprintf(stderr, "%s%s\n", Prefix(level), line.text.c_str());
        }
        FileLine(s, level, line.text);
        listeners.reserve(s.listeners.size());
        for (auto& [id, l] : s.listeners) listeners.push_back(l);
    }
    // Works on copies, with the mutex released, so a listener may itself log or add and remove
    // listeners without deadlock.
    for (auto& l : listeners) l(line);
}

void Log::SetConsoleLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

void Log::SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.fd >= 0) ::close(s.fd);
    s.fd = path.empty() ? -1 : OpenPrivate(path);
    // Goes straight to standard error because Log::Error would lock the mutex held here.
    if (!path.empty() && s.fd < 0) std::fprintf(stderr, "E [error] cannot open the log file %s\n", path.c_str());
    // An empty path is what keeps FileLine from rotating this file.
    s.path.clear();
    s.maxBytes = 0;
    s.written = 0;
}

// Ids rise from 1 and are not reused after removal. The map is ordered by id, so listeners are
// called in the order they were added.
int Log::AddListener(Listener l) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace(id, std::move(l));
    return id;
}

void Log::RemoveListener(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(id);
}

LogCapture::LogCapture() {
    // The callback holds this object's address, which is why the class cannot be copied.
    id_ = Log::AddListener([this](const LogLine& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() { Log::RemoveListener(id_); }

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts lines, not occurrences: "a" counts once for "banana". An empty text matches every
// captured line.
int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace zimbrel

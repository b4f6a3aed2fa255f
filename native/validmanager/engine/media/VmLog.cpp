#include "engine/media/VmLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace vm {
namespace {
std::mutex g_logMutex;

bool Quiet() {
    const char* q = std::getenv("VALIDMANAGER_QUIET");
    return q && *q && *q != '0';
}

std::string Stamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

// The host app names its log in VALIDMANAGER_LOG (and its run id in
// VALIDMANAGER_RUN_ID): the library's lines then join that file in the
// app's own format. The file is opened per line so that the app's rotation
// is followed; appends of one line are atomic between the two writers.
bool ToHostLog(const char* level, const std::string& text) {
    const char* path = std::getenv("VALIDMANAGER_LOG");
    if (!path || !*path) return false;
    const char* run = std::getenv("VALIDMANAGER_RUN_ID");
    std::string line = Stamp() + " " + level + " [" + (run ? run : "-") + "] validmanager: " + text + "\n";
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ssize_t n = ::write(fd, line.data(), line.size());
    ::close(fd);
    return n == ssize_t(line.size());
}
}  // namespace

void LogInfo(const std::string& text) {
    if (Quiet()) return;
    std::lock_guard l(g_logMutex);
    if (ToHostLog("info ", text)) return;
    std::fprintf(stderr, "validmanager: %s\n", text.c_str());
}

void LogError(const std::string& text) {
    std::lock_guard l(g_logMutex);
    // Errors reach the console as well, in the app's console form.
    if (ToHostLog("error", text)) {
        std::fprintf(stderr, "E validmanager: %s\n", text.c_str());
        return;
    }
    std::fprintf(stderr, "validmanager: %s\n", text.c_str());
}
}  // namespace vm

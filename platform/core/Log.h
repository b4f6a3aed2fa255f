#pragma once
// The engine's log: every line the system must log goes through here.
// Thread-safe. Tests capture lines with LogCapture.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zimbrel {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lines at or above this level reach standard error (default: Warning).
    static void SetConsoleLevel(LogLevel level);
    // Also append every line to this file (empty: none).
    static void SetFile(const std::string& path);

    // The run's log: "zimbrel.log" in dir (made 0700; the file 0600). A file
    // that has grown past maxBytes is first moved to "zimbrel.log.1" (the one
    // before that to ".2", and so on up to keep old files). Writes the run's
    // separator line; every later line carries time, level and the run id.
    // Returns the log's path, or empty with why in error.
    static std::string StartRunLog(const std::string& dir, long long maxBytes, int keep, std::string& error);
    // The run's id (eight hex digits, fixed for the process).
    static std::string RunId();
    // The folder the run's log goes to: $XDG_STATE_HOME/zimbrel, by default
    // ~/.local/state/zimbrel.
    static std::string DefaultStateDir();

    using Listener = std::function<void(const LogLine&)>;
    // Listeners see every line on the thread that wrote it. Returns an id for removal.
    static int AddListener(Listener l);
    static void RemoveListener(int id);
};

// Collects the log lines written while it lives (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // True when some captured line contains the text.
    bool Contains(std::string_view text) const;
    // How many captured lines contain the text.
    int Count(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    int id_;
};

}  // namespace zimbrel

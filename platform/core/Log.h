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

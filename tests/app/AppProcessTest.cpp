// The zimbrel program as a user runs it: its exit status and what SIGINT
// and SIGTERM leave behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/storage/PlayerPrefs.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// Starts the built program as a child process with chosen arguments and environment, then checks
// its exit status, its output and the files it leaves. A Child forks and execs in its constructor,
// and Pump moves bytes from the two pipes into one Outcome that WaitFor and Wait share. Text read
// while waiting for a marker is therefore still there in the final result. A test may call WaitFor
// and Signal while the program runs, then Wait, which reaps it and yields the status; files are
// inspected after that.
struct Outcome {
    int status = -1;  // exit code, or 128 + signal
    std::string out, err;
};

class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        int o[2], e[2];
        // The close-on-exec flag drops all four descriptors at execv. The dup2 copies on 1 and 2
        // do not inherit the flag, so they are the only pipe ends the program keeps.
        if (pipe2(o, O_CLOEXEC) != 0 || pipe2(e, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(o[1], 1);
            dup2(e[1], 2);
            // putenv keeps the pointer, not a copy, so the strings must live until execv; env
            // outlives this loop. A later entry replaces an earlier one of the same name.
            for (auto& kv : env) putenv(const_cast<char*>(kv.c_str()));
            std::vector<char*> argv;
            std::string exe = ZIMBREL_APP_EXE;
            argv.push_back(exe.data());
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            // Reached only if execv fails; a test then sees status 127. _exit skips the exit
            // handlers and buffered output that fork copied from the test process.
            _exit(127);
        }
        // The parent must give up its write ends. While it held one, read would never report end
        // of file and the loop in Wait would not end.
        close(o[1]);
        close(e[1]);
        out_ = o[0];
        err_ = e[0];
    }
    // Covers a test that leaves early, for example through a failed ASSERT: the child is killed
    // and reaped, so no process outlives its test. After a normal Wait both descriptors are
    // already -1 and nothing is left to do.
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            Wait(10);
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }
    // Reads output until text appears on stdout or seconds pass.
    bool WaitFor(const std::string& text, double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Searches everything read since the start, so text that came earlier, or was split over
        // two reads, is still found. The time limit is checked between polls of at most 50 ms.
        while (run_.out.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !Pump(50)) return run_.out.find(text) != std::string::npos;
        }
        return true;
    }
    void Signal(int sig) { kill(pid_, sig); }
    // Reads to the end and reaps the child (killed after seconds).
    Outcome Wait(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Both pipes are drained before waitpid, because a child blocked on a full pipe could
        // never exit. Past the limit the loop kills the child but keeps reading until the pipes
        // close; repeating the kill is harmless, as the pid is not reaped yet.
        while (Pump(50))
            if (std::chrono::steady_clock::now() > end) kill(pid_, SIGKILL);
        int st = 0;
        waitpid(pid_, &st, 0);
        reaped_ = true;
        // An exit code passes through as it is, while death by SIGKILL (9) gives 128 + 9 = 137, so
        // a run that overstayed its limit cannot look like a normal exit 0, 1 or 2.
        run_.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return run_;
    }

private:
    // False once both pipes are closed.
    bool Pump(int ms) {
        // poll ignores a negative descriptor and sets its revents to 0, so a closed stream can
        // keep its slot in the array.
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        int open = (out_ >= 0) + (err_ >= 0);
        if (open == 0) return false;
        // A timeout or an interrupted poll counts as still open, which hands control back to the
        // caller to check its deadline.
        if (poll(fds, 2, ms) <= 0) return true;
        std::string* dest[2] = {&run_.out, &run_.err};
        int* fd[2] = {&out_, &err_};
        for (int i = 0; i < 2; ++i) {
            // POLLHUP can arrive without POLLIN once the writer is gone. The read is still needed
            // then, as its result of 0 is what closes the stream.
            if (*fd[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = read(*fd[i], buf, sizeof buf);
            if (n > 0) {
                dest[i]->append(buf, size_t(n));
            } else {
                // The call that closes the last pipe still returns true; the next one finds none
                // open and returns false.
                close(*fd[i]);
                *fd[i] = -1;
            }
        }
        return true;
    }
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool reaped_ = false;
    Outcome run_;
};

// Every run logs into this folder's zimbrel/, never the user's own state folder.
const test::TempDir& StateHome() {
    // Built on first use, which is the initialisation of kStateEnv below, so the folder exists
    // before its path is read.
    static const test::TempDir dir;
    return dir;
}
const std::string kStateEnv = "XDG_STATE_HOME=" + StateHome().path().string();
// Must follow kStateEnv, since constants in one source file are initialised in order. Keep the
// state entry last: the log test replaces it through env.back().
const std::vector<std::string> kHeadlessEnv = {"ZIMBREL_BLE_TRANSPORT=sim", "ZIMBREL_AUDIO_DEVICE=null", kStateEnv};

TEST(AppProcessTest, ExitStatusTellsTheTruth) {
    test::TempDir data;
    {
        Child c({"--headless", "--seconds", "0", "--data", data.path().string()}, kHeadlessEnv);
        Outcome r = c.Wait(30);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    }
    {
        // The archive cannot be opened with this password: Main never runs.
        auto env = kHeadlessEnv;
        env.push_back("ZIMBREL_SCRIPT_ARCHIVE_PASSWORD=wrongpw1");
        Child c({"--headless", "--seconds", "30", "--data", data.path().string()}, env);
        // The 60 s limit lies well above the 30 s run, so a kill by Wait would show as 137 and not
        // as the expected 1.
        Outcome r = c.Wait(60);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.err.find("zimbrel: start-up failed: the script hand-off did not start"), std::string::npos)
            << r.err;
        // It stops at once instead of idling to the time limit.
        EXPECT_EQ(r.out.find("sign-in screen opened"), std::string::npos);
    }
    {
        // Control: the same folder with the right password starts and ends well.
        Child c({"--headless", "--seconds", "3", "--data", data.path().string()}, kHeadlessEnv);
        Outcome r = c.Wait(60);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("sign-in screen opened"), std::string::npos) << r.out;
    }
}

// A real-clock run stopped by a signal: SIGINT and SIGTERM save the
// preference written at start-up ("Language"); SIGKILL, the control, cannot.
TEST(AppProcessTest, StopSignalsSaveThePreferences) {
    for (int sig : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(sig));
        // A fresh folder for each signal, so preferences saved in one round cannot satisfy the
        // next.
        test::TempDir data;
        Child c({"--seconds", "120", "--data", data.path().string()}, kHeadlessEnv);
        // The signal must not be sent before start-up has come this far. If the text never
        // appears, the test returns and the destructor kills the child.
        ASSERT_TRUE(c.WaitFor("root attached", 60));
        c.Signal(sig);
        Outcome r = c.Wait(60);
        PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open(data / PreferenceStore::kFileName));
        if (sig == SIGKILL) {
            EXPECT_EQ(r.status, 128 + SIGKILL);
            // The missing key shows that start-up alone does not put the value on disk, so in the
            // other two rounds it was the stop that saved it.
            EXPECT_FALSE(prefs.HasKey("Language"));
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.out.find(sig == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"), std::string::npos)
                << r.out;
            EXPECT_EQ(prefs.GetString("Language"), "English");
        }
    }
}

// The command line by the usual conventions.
TEST(AppProcessTest, CommandLineConventions) {
    test::TempDir data;
    // The status must match exactly, while out and err are fragments looked for anywhere in their
    // stream. Each row needs at least one argument, because args[0] labels its failures.
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } rows[] = {
        {{"--version"}, 0, "zimbrel " ZIMBREL_VERSION "\n", ""},
        {{"-h"}, 0, "XDG_STATE_HOME", ""},
        {{"--help"}, 0, "ZIMBREL_PACKAGE", ""},
        {{"--seconds=0"}, 2, "", "S is a number of seconds above 0"},
        {{"--seconds"}, 2, "", "--seconds needs a value"},
        {{"--headless=yes"}, 2, "", "--headless=yes takes no value"},
        {{"--no-such-option"}, 2, "", "unknown option --no-such-option"},
        // Long enough for the first start's copy of the package (one asset a frame).
        {{"--headless", "--seconds=3", "--data=" + data.path().string()}, 0, "(3.00 virtual s)", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args[0]);
        Child c(row.args, kHeadlessEnv);
        Outcome r = c.Wait(60);
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        EXPECT_NE(r.out.find(row.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
    }
    // A table row checks one fragment per stream, so the longer list of names gets its own run.
    Child help({"--help"}, kHeadlessEnv);
    Outcome h = help.Wait(30);
    for (const char* name : {"ZIMBREL_DATA", "ZIMBREL_PACKAGE", "XDG_DATA_HOME", "zimbrel.log", "-h, --help", "--version"})
        EXPECT_NE(h.out.find(name), std::string::npos) << name;
}

// Start-up errors: one line that names the cause and the way to put it
// right, exit 1, and the app goes no further.
TEST(AppProcessTest, StartUpErrorsSayWhatAndHowToFixIt) {
    test::TempDir data, dir;
    // One regular file serves two rows: as a library that exists but cannot be loaded, and as the
    // parent of a data folder, where creation fails with "Not a directory".
    const std::string notAFolder = (dir / "plain-file").string();
    {
        FILE* f = std::fopen(notAFolder.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("not a library", f);
        std::fclose(f);
    }
    struct Row {
        std::string what;
        std::vector<std::string> args, env, says;
    } rows[] = {
        {"missing package folder", {"--package", (dir / "no-such-package").string()}, {},
         {"the package folder " + (dir / "no-such-package").string() + " does not exist", "--package DIR",
          "ZIMBREL_PACKAGE"}},
        {"missing library", {}, {"ZIMBREL_VALIDMANAGER_PATH=" + (dir / "libvalidmanager.so").string()},
         {"libvalidmanager.so cannot be loaded", (dir / "libvalidmanager.so").string() + ": no such file",
          "searched " + (dir / "libvalidmanager.so").string(), "ZIMBREL_VALIDMANAGER_PATH"}},
        {"unloadable library", {}, {"ZIMBREL_VALIDMANAGER_PATH=" + notAFolder},
         {"libvalidmanager.so cannot be loaded (" + notAFolder + ": ", "validmanager.path"}},
        {"unusable data folder", {"--data", notAFolder + "/data"}, {},
         {"cannot create the data folder " + notAFolder + "/data: Not a directory", "--data DIR", "ZIMBREL_DATA"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> args = {"--headless", "--seconds", "5", "--data", data.path().string()};
        // Row arguments come after the defaults, so the data folder row passes --data twice and
        // expects the message to name the second value.
        args.insert(args.end(), row.args.begin(), row.args.end());
        auto env = kHeadlessEnv;
        env.insert(env.end(), row.env.begin(), row.env.end());
        Child c(args, env);
        Outcome r = c.Wait(60);
        EXPECT_EQ(r.status, 1) << r.err;
        ASSERT_FALSE(r.err.empty());
        // The first newline must also be the last character: "abc\n" has it at 3 and size 4 - 1 =
        // 3. The ASSERT above keeps size() - 1 from wrapping on empty output.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        for (const auto& s : row.says) EXPECT_NE(r.err.find(s), std::string::npos) << s << " in " << r.err;
        EXPECT_EQ(r.out.find("sign-in screen opened"), std::string::npos);
    }
}

// The user's settings file that does not parse is named with its line and
// column, left untouched and unused; the run goes on to the sign-in screen.
TEST(AppProcessTest, BrokenUserSettingsAreNamedAndLeftAlone) {
    test::TempDir data;
    const std::string broken = "{\n  \"system\": {\n    \"language\": ,\n  }\n}\n";
    {
        FILE* f = std::fopen((data / "settings.json").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(broken.c_str(), f);
        std::fclose(f);
    }
    Child c({"--headless", "--seconds", "3", "--data", data.path().string()}, kHeadlessEnv);
    Outcome r = c.Wait(60);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string line = "settings file " + (data / "settings.json").string() + " is not valid JSON at line 3, column 17";
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("sign-in screen opened"), std::string::npos) << r.out;
    std::ifstream in(data / "settings.json");
    // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
    // iterators do not skip white space, so the comparison covers every character.
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, broken);
}

// Two runs leave two separated, time-stamped runs in the private state
// folder, and the device library's error is among the lines.
TEST(AppProcessTest, TwoRunsLeaveTwoSeparatedRunsInThePrivateLog) {
    namespace fs = std::filesystem;
    test::TempDir data, state;
    auto env = kHeadlessEnv;
    // Swaps the shared state folder for one of this test's own, so the log holds just these two
    // runs. It must come before the push_back below, while the state entry is still last.
    env.back() = "XDG_STATE_HOME=" + state.path().string();
    // A capture file that is not there: the library logs an error.
    env.push_back("VALIDMANAGER_CAPTURE=file:" + (data / "no-such-take.wav").string());
    std::vector<std::string> ids;
    for (int run = 0; run < 2; ++run) {
        Child c({"--headless", "--seconds", "2", "--data", data.path().string()}, env);
        Outcome r = c.Wait(60);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("log " + (state / "zimbrel/zimbrel.log").string()), std::string::npos) << r.out;
    }
    const fs::path log = state / "zimbrel/zimbrel.log";
    // Masking with perms::all leaves out the set-id and sticky bits, which a folder may inherit.
    // What remains must be exactly 0700 here and 0600 for the log.
    EXPECT_EQ(fs::status(state / "zimbrel").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream in(log);
    std::string line, runOfLibraryError;
    std::vector<std::string> runs;
    while (std::getline(in, line)) {
        if (line.rfind("---- ", 0) == 0) {
            auto at = line.find(" run ");
            ASSERT_NE(at, std::string::npos) << line;
            // The id is the 8 characters after " run ", which is itself 5 long.
            runs.push_back(line.substr(at + 5, 8));
            continue;
        }
        ASSERT_FALSE(runs.empty()) << "a line before the first separator: " << line;
        // "YYYY-MM-DD HH:MM:SS.mmm level [run] text"
        ASSERT_GT(line.size(), 35u) << line;
        // Index 4 is the dash after the year and index 13 the colon after the hour; the length
        // check above keeps both in range.
        EXPECT_EQ(line[4], '-') << line;
        EXPECT_EQ(line[13], ':') << line;
        // Each line must carry the id of the nearest separator above it, so a line from one run
        // under the other's heading fails.
        EXPECT_NE(line.find(" [" + runs.back() + "] "), std::string::npos) << line;
        if (line.find("validmanager: [error] capture") != std::string::npos) runOfLibraryError = runs.back();
    }
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NE(runs[0], runs[1]);
    EXPECT_FALSE(runOfLibraryError.empty()) << "the library's error reached the log";
}

}  // namespace
}  // namespace zimbrel

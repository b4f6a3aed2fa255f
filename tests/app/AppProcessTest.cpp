// The zimbrel program as a user runs it: its exit status and what SIGINT
// and SIGTERM leave behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/storage/PlayerPrefs.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

struct Outcome {
    int status = -1;  // exit code, or 128 + signal
    std::string out, err;
};

class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        int o[2], e[2];
        if (pipe2(o, O_CLOEXEC) != 0 || pipe2(e, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(o[1], 1);
            dup2(e[1], 2);
            for (auto& kv : env) putenv(const_cast<char*>(kv.c_str()));
            std::vector<char*> argv;
            std::string exe = ZIMBREL_APP_EXE;
            argv.push_back(exe.data());
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        close(o[1]);
        close(e[1]);
        out_ = o[0];
        err_ = e[0];
    }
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
        while (run_.out.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !Pump(50)) return run_.out.find(text) != std::string::npos;
        }
        return true;
    }
    void Signal(int sig) { kill(pid_, sig); }
    // Reads to the end and reaps the child (killed after seconds).
    Outcome Wait(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Pump(50))
            if (std::chrono::steady_clock::now() > end) kill(pid_, SIGKILL);
        int st = 0;
        waitpid(pid_, &st, 0);
        reaped_ = true;
        run_.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return run_;
    }

private:
    // False once both pipes are closed.
    bool Pump(int ms) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        int open = (out_ >= 0) + (err_ >= 0);
        if (open == 0) return false;
        if (poll(fds, 2, ms) <= 0) return true;
        std::string* dest[2] = {&run_.out, &run_.err};
        int* fd[2] = {&out_, &err_};
        for (int i = 0; i < 2; ++i) {
            if (*fd[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = read(*fd[i], buf, sizeof buf);
            if (n > 0) {
                dest[i]->append(buf, size_t(n));
            } else {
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

const std::vector<std::string> kHeadlessEnv = {"ZIMBREL_BLE_TRANSPORT=sim", "ZIMBREL_AUDIO_DEVICE=null"};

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
        test::TempDir data;
        Child c({"--seconds", "120", "--data", data.path().string()}, kHeadlessEnv);
        ASSERT_TRUE(c.WaitFor("root attached", 60));
        c.Signal(sig);
        Outcome r = c.Wait(60);
        PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open(data / PreferenceStore::kFileName));
        if (sig == SIGKILL) {
            EXPECT_EQ(r.status, 128 + SIGKILL);
            EXPECT_FALSE(prefs.HasKey("Language"));
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.out.find(sig == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"), std::string::npos)
                << r.out;
            EXPECT_EQ(prefs.GetString("Language"), "English");
        }
    }
}

}  // namespace
}  // namespace zimbrel

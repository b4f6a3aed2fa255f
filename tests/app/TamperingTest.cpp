// What a planted file in the data folder can make the app do, run on the
// built app, headless: scripts get Lua errors instead of a shell, settings in
// the data folder choose no code, and everything the app writes is private.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/FileUtil.h"
#include "platform/zip/Zip.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipFiles.h"

extern char** environ;

namespace zimbrel {
namespace {

namespace fs = std::filesystem;
constexpr const char* kPassword = "tamper12";

// The app's run in its own process, with a chosen environment.
struct AppRun {
    fs::path data;
    std::map<std::string, std::string> env;  // added or replaced
    std::vector<std::string> unset;
    bool passData = true;  // --data; the output file sits beside data either way
    pid_t pid = -1;
    int status = -1;

    void Start(double seconds = 1.0) {
        // The run's log goes to a state folder of its own beside the data folder.
        if (!env.count("XDG_STATE_HOME")) env["XDG_STATE_HOME"] = state().string();
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            std::string key = v.substr(0, v.find('='));
            bool drop = env.count(key) > 0;
            for (auto& u : unset) drop = drop || key == u;
            if (!drop) vars.push_back(v);
        }
        for (auto& [k, v] : env) vars.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {ZIMBREL_APP_EXE, "--headless", "--seconds", std::to_string(seconds)};
        if (passData) args.insert(args.end(), {"--data", data.string()});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        const std::string out = output().string();
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&fa);
    }
    int Wait() {
        if (pid > 0) ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path output() const { return data.parent_path() / (data.filename().string() + ".out"); }
    std::string Text(const fs::path& p) const { return ReadFile(p).value_or(""); }
    fs::path state() const { return data.parent_path() / (data.filename().string() + ".state"); }
    std::string Log() const { return Text(state() / "zimbrel/zimbrel.log") + Text(output()); }
};

void WriteArchive(const fs::path& path, const std::string& mainLua, const std::string& password = kPassword) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(test::WriteZip(path, {{"Main.lua", mainLua}}, password));
}

// A precompiled chunk of code, as a Lua string literal.
std::string Bytecode(const std::string& code, bool asLiteral) {
    lua_State* L = luaL_newstate();
    std::string bytes;
    if (luaL_loadstring(L, code.c_str()) == LUA_OK)
        lua_dump(L, [](lua_State*, const void* p, size_t n, void* ud) {
            static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
            return 0;
        }, &bytes, 0);
    lua_close(L);
    if (!asLiteral) return bytes;
    std::string lit = "\"";
    for (unsigned char c : bytes) lit += "\\" + std::to_string(int(c));
    return lit + "\"";
}

class TamperingTest : public ::testing::Test {
protected:
    test::TempDir tmp_;
    // filled: a data folder an earlier start filled, its stored manifest the
    // package's, so the boot updater keeps what it finds there (a planted
    // file included, as long as it reads); else an empty one.
    AppRun Prepare(const std::string& name, bool filled = true) {
        AppRun r;
        r.data = tmp_ / name;
        fs::create_directories(r.data);
        if (filled) {
            fs::create_directories(r.data / "Config");
            fs::copy_file(fs::path(ZIMBREL_BINARY_DIR) / "package/Config/project.manifest",
                          r.data / "Config/project.manifest");
        }
        r.env["ZIMBREL_SCRIPT_ARCHIVE_PASSWORD"] = kPassword;
        r.env["PLANTED_MARKER"] = (r.data / "planted-ran").string();
        return r;
    }
};

// Each planted "ldata" whose Main would leave "ran.txt" (or load the planted
// library) must get a Lua error and leave nothing. The first row is the
// control: a Main that may write the file does, so the check can see a run.
TEST_F(TamperingTest, PlantedScriptsGetLuaErrorsAndRunNothing) {
    const std::string ran = "PathUtil.GetPersistentPath() .. '/ran.txt'";
    const std::string touch = "'touch ' .. " + ran;
    struct Row {
        const char* name;
        std::string main;      // the whole Main.lua
        const char* expected;  // in the log; null for the control
        bool luaError = true;  // else refused with a logged line and false
    };
    auto withMain = [](const std::string& body) { return "function Main(...)\n" + body + "\nend\n"; };
    std::vector<Row> rows = {
        {"control", withMain("File.WriteAllText('ran.txt', 'x')"), nullptr},
        {"os.execute", withMain("os.execute(" + touch + ")"), "execute"},
        {"io.popen", withMain("io.popen(" + touch + ")"), "io"},
        {"package.loadlib", withMain("package.loadlib('" PLANTED_LIBRARY "', 'luaopen_lpeg')"), "loadlib"},
        {"debug", withMain("debug.sethook(function() end, 'l')"), "sethook"},
        {"bytecode load",
         withMain("assert(load(" + Bytecode("File.WriteAllText('ran.txt', 'x')", true) + "))()"),
         "attempt to load a binary chunk"},
        {"bytecode Main.lua", Bytecode(withMain("File.WriteAllText('ran.txt', 'x')"), false),
         "attempt to load a binary chunk"},
        {"read /etc/passwd", withMain("File.WriteAllText('ran.txt', File.ReadAllText('/etc/passwd'))"),
         "[error] File: cannot read /etc/passwd"},
        {"write outside", withMain("File.WriteAllText('../ran.txt', 'x')"), "[error] File: cannot write ../ran.txt", false},
        {"overwrite settings", withMain("File.WriteAllText('settings.json', '{}')"),
         "[error] File: scripts may not write settings.json", false},
    };
    std::vector<AppRun> runs;
    for (auto& row : rows) {
        AppRun r = Prepare(std::to_string(runs.size()));
        WriteArchive(r.data / "ldata", row.main);
        r.Start();
        runs.push_back(std::move(r));
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        auto& row = rows[i];
        auto& r = runs[i];
        // A Main that fails ends the start-up: the run reports it by its exit status.
        EXPECT_EQ(r.Wait(), row.expected && row.luaError ? 1 : 0) << row.name;
        const std::string log = r.Log();
        if (!row.expected) {
            EXPECT_TRUE(fs::exists(r.data / "ran.txt")) << "control: " << log;
            continue;
        }
        EXPECT_FALSE(fs::exists(r.data / "ran.txt")) << row.name;
        EXPECT_FALSE(fs::exists(tmp_ / "ran.txt")) << row.name;
        EXPECT_FALSE(fs::exists(r.data / "planted-ran")) << row.name;
        if (row.luaError) {
            EXPECT_NE(log.find("[error] lua"), std::string::npos) << row.name << ": " << log;
        }
        EXPECT_NE(log.find(row.expected), std::string::npos) << row.name << ": " << log;
        EXPECT_EQ(r.Text(r.data / "settings.json"), "") << row.name;
    }
}

// A planted archive whose entries are not encrypted is not ours: it is
// refused before any script of it runs, even one that would be harmless.
TEST_F(TamperingTest, AnUnencryptedArchiveIsRefused) {
    AppRun r = Prepare("plain");
    WriteArchive(r.data / "ldata", "function Main(...) File.WriteAllText('ran.txt', 'x') end\n", "");
    r.Start();
    EXPECT_EQ(r.Wait(), 1);
    EXPECT_FALSE(std::filesystem::exists(r.data / "ran.txt"));
    EXPECT_NE(r.Log().find("[error] script archive entry is not encrypted: Main.lua"), std::string::npos) << r.Log();
}

// A data-folder "settings.json" naming a folder of Lua C modules or the
// device library loads nothing from it; the same folder given through the
// environment (trusted) does load, which shows the check can see a load.
TEST_F(TamperingTest, DataFolderSettingsChooseNoCode) {
    const fs::path planted = fs::path(PLANTED_LIBRARY).parent_path();
    AppRun tampered = Prepare("settings");
    {
        std::ofstream(tampered.data / "settings.json")
            << R"({"script": {"cmod_dir": ")" << planted.string() << R"("}, "validmanager": {"path": ")"
            << PLANTED_LIBRARY << R"("}})";
    }
    AppRun trusted = Prepare("environment");
    trusted.env["ZIMBREL_SCRIPT_CMOD_DIR"] = planted.string();
    for (AppRun* r : {&tampered, &trusted}) {
        r->env.erase("ZIMBREL_SCRIPT_ARCHIVE_PASSWORD");  // the package's own scripts run
        r->Start(0.5);
    }
    EXPECT_EQ(tampered.Wait(), 0);
    EXPECT_EQ(trusted.Wait(), 0);
    EXPECT_FALSE(fs::exists(tampered.data / "planted-ran")) << tampered.Log();
    EXPECT_EQ(tampered.Log().find("loaded " PLANTED_LIBRARY), std::string::npos);
    EXPECT_TRUE(fs::exists(trusted.data / "planted-ran")) << trusted.Log();
}

// Everything a headless run writes in its data folder is the user's alone,
// whatever the umask it was started with; an older data folder left open to
// others is narrowed.
TEST_F(TamperingTest, EverythingWrittenIsPrivate) {
    AppRun r = Prepare("modes", false);  // the updater writes every file
    r.env.erase("ZIMBREL_SCRIPT_ARCHIVE_PASSWORD");  // the package's own archive
    ::chmod(r.data.c_str(), 0755);
    const mode_t old = ::umask(022);
    r.Start(3.0);
    ::umask(old);
    ASSERT_EQ(r.Wait(), 0) << r.Log();
    ASSERT_NE(r.Log().find("sign-in screen opened"), std::string::npos) << r.Log();
    int files = 0;
    struct stat st {};
    ASSERT_EQ(::stat(r.data.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (auto& e : fs::recursive_directory_iterator(r.data)) {
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        if (S_ISDIR(st.st_mode)) {
            EXPECT_EQ(st.st_mode & 0777, 0700u) << e.path();
        } else {
            EXPECT_TRUE(S_ISREG(st.st_mode)) << e.path();
            EXPECT_EQ(st.st_mode & 0777, 0600u) << e.path();
            ++files;
        }
    }
    // The log's folder is as private as the data folder.
    ASSERT_EQ(::stat((r.state() / "zimbrel").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((r.state() / "zimbrel/zimbrel.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(fs::exists(r.data / "playerprefs.db"));
    EXPECT_GT(files, 3);
}

// With neither HOME nor XDG_DATA_HOME there is no data folder: the app says
// so and stops, and makes none in the shared temporary folder.
TEST_F(TamperingTest, NoHomeGivesNoSharedFolder) {
    AppRun r;
    r.data = tmp_ / "none";  // where the output goes; not passed to the app
    r.passData = false;
    fs::create_directories(tmp_ / "shared");
    r.env["TMPDIR"] = (tmp_ / "shared").string();
    r.unset = {"HOME", "XDG_DATA_HOME", "ZIMBREL_DATA"};
    r.Start(0.5);
    EXPECT_EQ(r.Wait(), 1);
    EXPECT_NE(r.Text(r.output()).find("zimbrel: no data folder: HOME and XDG_DATA_HOME are unset"),
              std::string::npos)
        << r.Text(r.output());
    EXPECT_TRUE(fs::is_empty(tmp_ / "shared"));
    EXPECT_FALSE(fs::exists(r.data));
}

}  // namespace
}  // namespace zimbrel

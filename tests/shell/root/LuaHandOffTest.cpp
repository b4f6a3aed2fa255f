/*
 * Writes small Lua archives, hands them to LuaManager and checks what the scripts then see and do,
 * up to the screens and scene jumps run by the package's own scripts. Most tests put an archive at
 * the path LuaManager reads, call Start, whose constructor call loads the scripts and runs Main,
 * and then look inside with Eval or by ticking the engine. Settings, binders and several static
 * fields are shared by the whole process, so what a test changes there is put back afterwards. The
 * LuaZipUtil tests at the top need no engine and cover the name lookup that loading relies on.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/core/FileUtil.h"

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "shell/config/UserDataUk.h"
#include "platform/script/LuaBind.h"
#include "platform/ui/UITemplate.h"
#include "shell/content/CourseData.h"
#include "platform/zip/Zip.h"
#include "shell/config/Config.h"
#include "shell/modules/UIBase.h"
#include "shell/modules/UIData.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/LuaConst.h"
#include "shell/root/LuaCoroutine.h"
#include "shell/root/LuaLooper.h"
#include "shell/root/LuaManager.h"
#include "shell/root/LuaZipUtil.h"
#include "shell/root/SceneJumpManager.h"
#include "platform/script/ScriptBinders.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipFiles.h"

namespace zimbrel {
namespace {

// SetUp stores this in the password setting and Archive uses it by default, so setting and archive
// agree unless a test passes another password or clears the setting.
constexpr const char* kPassword = "testpw12";

using Entries = std::vector<std::pair<std::string, std::string>>;


// Holds one manager and its host object for a test. SetUp does not start anything, because the
// archive, the settings and the binders must all be in place before Start is called.
class HandOffTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Settings::Set(LuaConst::passwordSetting, kPassword);
        root_ = GameObject::Create("Zimbrel");
        // The looper sits on this object and must keep running after a scene load, which the scene
        // jumper test depends on.
        root_->dontDestroyOnLoad = true;
    }
    void TearDown() override {
        // The manager goes first, while root_, which carries its looper, and the engine still
        // exist.
        manager_.reset();
        Settings::Clear(LuaConst::passwordSetting);
        // Runs after every test, including the many that never add this binder, so removing an
        // unknown name has to be harmless.
        ScriptBinders::Remove("test");
        EngineTest::TearDown();
    }
    // The path is fixed, so a later call in the same test replaces the earlier archive. A failed
    // ASSERT leaves only this helper, not the calling test, which then goes on with whatever lies
    // at the path.
    void Archive(const Entries& entries, const std::string& password = kPassword) {
        ASSERT_TRUE(test::WriteZip(LuaConst::archivePath(), entries, password));
    }
    // On a second call the new manager is fully built before the assignment destroys the old one.
    // Tests that start several times therefore reset manager_ first, so that two managers never
    // overlap. The returned reference dies with manager_.
    LuaManager& Start(const LuaManagers& m = {}) {
        manager_ = std::make_unique<LuaManager>(root_.get(), m);
        return *manager_;
    }
    // Runs code in the started runtime and returns the global `result` as text.
    std::string Eval(const std::string& code) {
        lua_State* L = manager_->luaState->L();
        // A failing chunk is reported but does not stop the helper, and `result` is a global that
        // outlives the call, so the text returned after a failure can be the value of an earlier
        // Eval.
        EXPECT_TRUE(manager_->luaState->DoString(code, "eval"));
        lua_getglobal(L, "result");
        // lua_tostring gives null for everything but strings and numbers, so a boolean would read
        // as "nil"; scripts pass booleans through tostring first. The text is copied before the
        // pop because Lua owns it only while the value is on the stack.
        std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "nil";
        lua_pop(L, 1);
        return out;
    }
    std::shared_ptr<GameObject> root_;
    std::unique_ptr<LuaManager> manager_;
};

// ---- ReadFile and FindFileError ---------------------------------------------

TEST(LuaZipUtilTest, ReadFileResolvesPathsFolderPrefixAndShortNames) {
    LuaZipUtil u;
    // The two b.lua entries share a short name but differ in path. Full paths keep them apart,
    // while a bare "b" finds the one added last, so swapping these two lines would change the
    // expected results.
    ASSERT_TRUE(u.AddEntry("Bridge/a/b.lua", "first"));
    ASSERT_TRUE(u.AddEntry("c/b.lua", "second"));
    ASSERT_TRUE(u.AddEntry("Bridge/Frame.lua", "frame"));
    ASSERT_TRUE(u.AddEntry("game/main.lua", "main"));
    // The leading Bridge folder is dropped when an entry is stored, not when it is asked for:
    // "a/b" finds Bridge/a/b.lua but "Bridge/a/b" finds nothing. A name with a folder must match
    // in full, so "x/b" does not fall back to the short name b.
    struct Case {
        const char* ask;
        const char* expect;  // null: not found
    } cases[] = {
        {"a/b", "first"},       {"a/b.lua", "first"},    {"c/b.lua", "second"}, {"c/b", "second"},
        {"b", "second"},        {"b.lua", "second"},     {"Frame", "frame"},    {"game/main", "main"},
        {"main", "main"},       {"Bridge/a/b", nullptr}, {"x/b", nullptr},      {"missing", nullptr},
    };
    for (auto& c : cases) {
        std::string error;
        auto got = u.ReadFile(c.ask, error);
        if (c.expect) {
            ASSERT_TRUE(got) << c.ask;
            EXPECT_EQ(*got, c.expect) << c.ask;
        } else {
            EXPECT_FALSE(got) << c.ask;
            // The message names the file with its extension added. Appending ".lua" here works
            // because none of the names expected to be missing already ends in it.
            EXPECT_EQ(error, std::string("can't find file name:") + c.ask + ".lua");
        }
    }
}

TEST(LuaZipUtilTest, DuplicatePathAfterFolderRemovalIsRefused) {
    LogCapture log;
    LuaZipUtil u;
    // Stored as x.lua once the folder is dropped, so the next entry collides with it although the
    // two archive paths differ.
    ASSERT_TRUE(u.AddEntry("Bridge/x.lua", "1"));
    EXPECT_FALSE(u.AddEntry("x.lua", "2"));
    EXPECT_TRUE(log.Contains("[error] script archive holds two entries named x.lua"));
}

TEST(LuaZipUtilTest, FindFileErrorListsTheSearchPaths) {
    LuaZipUtil u;
    // The question mark is replaced by the name without its extension, so "x.lua" and "y" both
    // come out with a single .lua. An absolute name is returned unchanged, without a search list.
    u.AddSearchPath("/data/Lua/Bridge/?.lua");
    EXPECT_EQ(u.FindFileError("x.lua"), "\n\tno file '/data/Lua/Bridge/x.lua'\n\tno file ./Resources/x.lua");
    EXPECT_EQ(u.FindFileError("y"), "\n\tno file '/data/Lua/Bridge/y.lua'\n\tno file ./Resources/y.lua");
    EXPECT_EQ(u.FindFileError("/abs/z.lua"), "/abs/z.lua");
}

TEST_F(HandOffTest, OnlyLuaFileEntriesAreLoaded) {
    // Two entries count as scripts. Folders, other file types and a name that merely contains .lua
    // are left out, the last one showing that the extension must stand at the end.
    Archive({{"Main.lua", "function Main() end"},
             {"readme.txt", "x"},
             {"folder/", ""},
             {"Bridge/", ""},
             {"data/list.json", "{}"},
             {"Bridge/lib/util.lua", "return 1"},
             {"notlua.lua.bak", "x"}});
    auto& m = Start();
    ASSERT_TRUE(m.started());
    std::vector<std::string> names;
    for (auto& [n, b] : m.loader()->filename2bytesMap) names.push_back(n);
    // The order is compared too. Main.lua comes first both in byte order, where capitals precede
    // small letters, and in the order of the archive.
    EXPECT_EQ(names, (std::vector<std::string>{"Main.lua", "lib/util.lua"}));
    EXPECT_EQ(m.loader()->filenameShort2bytesMap.size(), 2u);
}

TEST_F(HandOffTest, RequireAndDofileServeTheArchive) {
    Archive({{"Main.lua", "function Main() end"},
             {"Bridge/Frame.lua", "return { name = 'frame' }"},
             {"Game/Screens.lua", "return { name = 'screens' }"}});
    Start();
    ASSERT_TRUE(manager_->started());
    // require turns the dot of Game.Screens into a folder separator, and Frame is found although
    // it was packed under Bridge.
    EXPECT_EQ(Eval("result = require('Frame').name .. require('Game.Screens').name"), "framescreens");
    EXPECT_EQ(Eval("result = dofile('Game/Screens').name"), "screens");
    // The comparison is exact, so the error must reach Lua without a chunk name and line number in
    // front. The require failure below is only searched, since its message lists several places.
    EXPECT_EQ(Eval("local ok, e = pcall(dofile, 'Nope'); result = e"), "can't find file name:Nope.lua");
    std::string e = Eval("local ok, e = pcall(require, 'Nope'); result = e");
    EXPECT_NE(e.find("no file '" + LuaConst::luaDir() + "/Nope.lua'"), std::string::npos) << e;
}

// ---- failures that stop the hand-off ----------------------------------------

TEST_F(HandOffTest, MissingArchiveStopsTheHandOff) {
    LogCapture log;
    auto& m = Start();
    EXPECT_FALSE(m.started());
    // When the archive cannot be read there is neither a runtime nor a looper, so callers must
    // check started() before using luaState.
    EXPECT_EQ(m.luaState, nullptr);
    EXPECT_EQ(m.GetLooper(), nullptr);
    EXPECT_TRUE(log.Contains("[error] script archive not found: " + LuaConst::archivePath()));
    EXPECT_TRUE(log.Contains("[error] script hand-off stopped"));
}

TEST_F(HandOffTest, WrongPasswordStopsTheHandOffAndIsNeverLogged) {
    // Packed with a different password from the one in the settings, so the entry cannot be
    // decrypted.
    Archive({{"Main.lua", "ran = true function Main() end"}}, "rightpw1");
    LogCapture log;
    auto& m = Start();
    EXPECT_FALSE(m.started());
    EXPECT_EQ(m.luaState, nullptr);
    EXPECT_TRUE(log.Contains("[error] script hand-off stopped"));
    // Searches every captured line, not just the expected error, for both the configured password
    // and the one the archive was made with.
    for (auto& l : log.Lines()) {
        EXPECT_EQ(l.text.find(kPassword), std::string::npos);
        EXPECT_EQ(l.text.find("rightpw1"), std::string::npos);
    }
}

TEST_F(HandOffTest, DamagedArchiveStopsTheHandOff) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Start reads it.
    std::ofstream(LuaConst::archivePath()) << "not a zip archive";
    LogCapture log;
    EXPECT_FALSE(Start().started());
    EXPECT_TRUE(log.Contains("[error] script hand-off stopped"));
}

// Archives that must stop the hand-off without running a line or taking
// the memory an entry claims.
TEST_F(HandOffTest, HostileArchivesStopTheHandOff) {
    const std::string main = "ran = true function Main() end";
    // Sets every uncompressed size field (local header and central directory).
    auto patchSizes = [](const std::string& path, uint32_t size) {
        // Edits the finished file in place. Only four bytes per header are overwritten, so the
        // length and all offsets stay valid and the size fields are the one thing wrong with the
        // archive.
        auto bytes = ReadFile(path).value_or("");
        auto put = [&](size_t at) {
            // Zip stores numbers with the lowest byte first: 10 becomes 0A 00 00 00.
            for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((size >> (8 * i)) & 0xFF);
        };
        // The uncompressed size lies 22 bytes after the start of a local header and 24 bytes after
        // the start of a central directory record. Both are patched so that the two copies agree
        // and the reader cannot notice a mismatch between them.
        for (size_t p = bytes.find("PK\x03\x04"); p != std::string::npos; p = bytes.find("PK\x03\x04", p + 4)) put(p + 22);
        for (size_t p = bytes.find("PK\x01\x02"); p != std::string::npos; p = bytes.find("PK\x01\x02", p + 4)) put(p + 24);
        ASSERT_TRUE(WriteFileAtomic(path, bytes));
    };
    // Each row builds its archive only when the loop calls make, since all of them write to the
    // same path. The log text is a fragment; the two rows with patched sizes accept any error, as
    // the stage that notices the lie is left open.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* log;
        const char* cap;  // the entry cap setting, null for the default
    } cases[] = {
        {"plain entry with a password set", [&] { Archive({{"Main.lua", main}}, ""); },
         "[error] script archive entry is not encrypted: Main.lua", nullptr},
        {"zip bomb past the default cap",
         [&] { Archive({{"Main.lua", main + std::string(17u << 20, ' ')}}); }, "larger than 16777216 bytes", nullptr},
        {"entry past the cap setting", [&] { Archive({{"Main.lua", main + std::string(500, ' ')}}); },
         "larger than 100 bytes", "100"},
        {"size field patched to claim 4 GB",
         [&] {
             ZipWriter w;
             ASSERT_TRUE(w.Create(LuaConst::archivePath(), kPassword));
             ASSERT_TRUE(w.Add("Main.lua", main, 0));
             ASSERT_TRUE(w.Commit());
             // Claims 4294967280 bytes for a 30 byte script. The claim has to be rejected before
             // memory of that size is requested.
             patchSizes(LuaConst::archivePath(), 0xFFFFFFF0u);
         },
         "[error]", nullptr},
        {"bomb whose size field claims 10 bytes",
         [&] {
             // The opposite lie: 2030 real bytes claim to be 10. That claim passes the cap of
             // 1000, so a check of the size field alone would let the entry through.
             Archive({{"Main.lua", main + std::string(2000, ' ')}});
             patchSizes(LuaConst::archivePath(), 10);
         },
         "[error]", "1000"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // Has to be set before Start, which reads the archive while constructing the manager, and
        // is cleared at the end of the round so that the next row gets its own cap or the default.
        if (c.cap) Settings::Set(LuaConst::maxEntrySetting, c.cap);
        LogCapture log;
        auto& m = Start();
        EXPECT_FALSE(m.started());
        EXPECT_EQ(m.luaState, nullptr);
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_TRUE(log.Contains("[error] script hand-off stopped"));
        manager_.reset();
        Settings::Clear(LuaConst::maxEntrySetting);
    }
    // Control: the same script, encrypted and within the cap, runs.
    Archive({{"Main.lua", main}});
    EXPECT_TRUE(Start().started());
}

TEST_F(HandOffTest, ErrorsInMainLuaOrMainAreLogged) {
    // One row for each way Main.lua can fail: an error while the file loads, an error inside Main,
    // no Main at all, and a syntax error, whose message must name the file.
    struct Case {
        const char* main;
        const char* logged;
    } cases[] = {
        {"error('at load')", "at load"},
        {"function Main() error('inside main') end", "inside main"},
        {"x = 1", "defines no function Main"},
        {"function Main( end", "Main.lua"},
    };
    for (auto& c : cases) {
        Archive({{"Main.lua", c.main}});
        LogCapture log;
        manager_.reset();
        EXPECT_FALSE(Start().started()) << c.main;
        EXPECT_TRUE(log.Contains(c.logged)) << c.main;
    }
}

// ---- Main and its managers ----------------------------------------------------

std::vector<void*> g_seen;

// Called from Lua as Record(position, value). Positions count from 1, hence the i - 1. The vector
// grows on demand, and a value that is not a handle is noted as null, so a missing or misplaced
// manager shows up in the comparison.
int RecordManager(lua_State* L) {
    auto* h = lua::ToHandle(L, 2);
    size_t i = size_t(luaL_checkinteger(L, 1));
    if (g_seen.size() < i) g_seen.resize(i);
    g_seen[i - 1] = h ? h->raw : nullptr;
    return 0;
}

TEST_F(HandOffTest, MainReceivesTheSevenManagersInOrder) {
    // select('#', ...) counts nil arguments as well. The extra parentheses around select cut its
    // result to one value, since select(i, ...) returns everything from position i onwards.
    Archive({{"Main.lua", R"lua(
        function Main(...)
            count = select('#', ...)
            for i = 1, count do Record(i, (select(i, ...))) end
            scene = tostring((select(2, ...)))
        end)lua"}});
    g_seen.clear();
    // Added before Start so that Record exists by the time Main runs.
    ScriptBinders::Add("test", [](lua_State* L) {
        lua_pushcfunction(L, RecordManager);
        lua_setglobal(L, "Record");
    });
    // The managers are only passed through: distinct addresses stand in for
    // the ones that are not made here.
    alignas(16) static char slots[7][16];
    SceneJumpManager jumper;
    LuaManagers m;
    // The casts give typed pointers to storage that holds no such objects, so they may be compared
    // but never dereferenced. slots[1] stays unused because the second place is taken by the real
    // jumper.
    m.modulemanager = reinterpret_cast<ModuleManager*>(slots[0]);
    m.scenemanager = &jumper;
    m.resourcemanager = reinterpret_cast<ResourceManager*>(slots[2]);
    m.audiomanager = reinterpret_cast<AudioManager*>(slots[3]);
    m.promptmanager = reinterpret_cast<PromptManager*>(slots[4]);
    m.uinodemanager = reinterpret_cast<UINodeManager*>(slots[5]);
    m.pluginmanager = reinterpret_cast<PluginManager*>(slots[6]);
    // Gives the jumper its class in Lua, so that tostring begins with the class name, which is 16
    // characters long.
    RegisterScriptBindings();
    ASSERT_TRUE(Start(m).started());
    EXPECT_EQ(Eval("result = count"), "7");
    std::vector<void*> expect = {slots[0], &jumper, slots[2], slots[3], slots[4], slots[5], slots[6]};
    EXPECT_EQ(g_seen, expect);
    // A bound manager arrives with its class.
    EXPECT_EQ(Eval("result = scene:sub(1, 16)"), "SceneJumpManager");
}

TEST_F(HandOffTest, NullManagersArriveAsNil) {
    // In the assignment `...` is not the last expression, so it shrinks to the first argument,
    // while select(7, ...) gives the seventh. With n this shows that unset managers still hold
    // their places: seven arguments, nil at both ends.
    Archive({{"Main.lua", "function Main(...) n = select('#', ...) a, g = ..., select(7, ...) end"}});
    ASSERT_TRUE(Start().started());
    EXPECT_EQ(Eval("result = tostring(n) .. tostring(a) .. tostring(g)"), "7nilnil");
}

// ---- the per-frame looper -----------------------------------------------------

struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

TEST_F(HandOffTest, LooperCallsTheScriptEventsEveryFrame) {
    // Update keeps its second argument and FixedUpdate its only one, so that the values passed
    // from the engine can be checked along with the call counts.
    Archive({{"Main.lua", R"lua(
        updates, lates, fixed, dt = 0, 0, 0, 0
        function Main() end
        function Update(d, u) updates = updates + 1; dt = u end
        function LateUpdate() lates = lates + 1 end
        function FixedUpdate(f) fixed = fixed + 1; fdt = f end)lua"}});
    ASSERT_TRUE(Start().started());
    ASSERT_NE(manager_->GetLooper(), nullptr);
    EXPECT_EQ(manager_->GetLooper()->gameObject(), root_.get());
    auto& e = Engine::Get();
    for (int i = 0; i < 3; ++i) e.Tick(0.02);
    // Fixed steps start with the frame after the looper's first update.
    EXPECT_EQ(Eval("result = updates .. ',' .. lates .. ',' .. fixed .. ',' .. dt .. ',' .. fdt"),
              "3,3,2,0.019999999552965,0.02");
}

TEST_F(HandOffTest, ErrorInAScriptCallbackIsLoggedAndTheFrameGoesOn) {
    Archive({{"Main.lua", R"lua(
        calls, lates = 0, 0
        function Main() end
        function Update() calls = calls + 1; error('boom in update') end
        function LateUpdate() lates = lates + 1 end)lua"}});
    RegisterScriptBindings();
    ASSERT_TRUE(Start().started());
    auto other = GameObject::Create("other");
    auto* counter = other->AddComponent<Counter>();
    // A scheduler callback that fails, handed over from the script.
    Eval("ZTimer.Instance():RunOnMainThread(function() error('boom in timer') end, 0); "
         "ZTimer.Instance():RunOnMainThread(function() timerAfter = true end, 0)");
    LogCapture log;
    Engine::Get().Tick(0.02);
    Engine::Get().Tick(0.02);
    // Two ticks, two messages: a failing Update is called again in the next frame rather than
    // being switched off. LateUpdate and the native counter also reach 2.
    EXPECT_EQ(log.Count("boom in update"), 2);
    EXPECT_TRUE(log.Contains("boom in timer"));
    EXPECT_EQ(counter->updates, 2);
    EXPECT_EQ(Eval("result = calls .. ',' .. lates .. ',' .. tostring(timerAfter)"), "2,2,true");
}

// ---- stepwise tasks -----------------------------------------------------------

TEST_F(HandOffTest, ScriptTasksWaitAndStop) {
    // Three tasks start inside Main. The first runs up to its first wait at once, hence start@0;
    // the second is stopped before it can resume and must leave no mark; the third fails after one
    // step and must not disturb the first.
    Archive({{"Main.lua", R"lua(
        trace = {}
        local function mark(s) trace[#trace + 1] = s .. '@' .. Time.frameCount end
        function Main()
            coroutine.start(function(tag)
                mark(tag)
                coroutine.step()
                mark('step')
                coroutine.wait(0.05)
                mark('wait')
                coroutine.waitforfixedupdate()
                mark('fixed')
                coroutine.waitforendofframe()
                mark('end')
            end, 'start')
            victim = coroutine.start(function() coroutine.step(); mark('never') end)
            coroutine.stop(victim)
            coroutine.start(function() coroutine.step(); error('task boom') end)
        end)lua"}});
    RegisterScriptBindings();
    LogCapture log;
    ASSERT_TRUE(Start().started());
    // The last mark falls in frame 5, so six ticks leave one frame to spare.
    for (int i = 0; i < 6; ++i) Engine::Get().Tick(0.02);
    // step: frame 1; wait 0.05 s from frame 1 (t=0.02) -> t>=0.07 is frame 4;
    // the fixed step of frame 5; the end of frame 5.
    EXPECT_EQ(Eval("result = table.concat(trace, ' ')"), "start@0 step@1 wait@4 fixed@5 end@5");
    EXPECT_TRUE(log.Contains("[error] lua: coroutine:"));
    EXPECT_TRUE(log.Contains("task boom"));
    // A task leaves the list however it ends, whether it finishes, is stopped or fails.
    EXPECT_EQ(manager_->tasks()->count(), 0u);
    // Eval runs on the main thread of the runtime, where there is no task to suspend, so the wait
    // raises an error instead of yielding.
    EXPECT_EQ(Eval("local ok, e = pcall(coroutine.wait, 1); result = e"),
              "coroutine waits only inside a task made by coroutine.start");
}

TEST_F(HandOffTest, TeardownStopsTheLooperAndClearsInstance) {
    Archive({{"Main.lua", "n = 0 function Main() end function Update() n = n + 1 end"}});
    ASSERT_TRUE(Start().started());
    EXPECT_EQ(LuaManager::Instance, manager_.get());
    EXPECT_NE(LuaManager::GetMainState(), nullptr);
    // Kept across the reset and read afterwards, so the component has to outlive the manager. Its
    // state must be null by then, or the next tick would call into a runtime that is gone.
    auto* looper = manager_->GetLooper();
    manager_.reset();
    EXPECT_EQ(LuaManager::Instance, nullptr);
    EXPECT_EQ(LuaManager::GetMainState(), nullptr);
    EXPECT_EQ(looper->state(), nullptr);
    Engine::Get().Tick(0.02);  // nothing to call, nothing crashes
}

// ---- the package's own scripts --------------------------------------------------

TEST_F(HandOffTest, PackageScriptsStartTheSceneJumperAndStepItEveryFrame) {
    // SetUp stored the test password, which does not fit the archive made by the build. With the
    // setting cleared, the manager falls back to the password that does.
    Settings::Clear(LuaConst::passwordSetting);  // the build's password
    // copy_file throws when the target exists, so this relies on the test starting without an
    // archive in place.
    std::filesystem::copy_file(LuaManager::BuiltArchivePath(), LuaConst::archivePath());
    int loaded = -1;
    // The engine can load only registered scenes. The builders are empty because the test cares
    // about which index is loaded, and 1 is the loading scene.
    for (int i = 0; i < 4; ++i) Engine::Get().RegisterScene(i, "scene" + std::to_string(i), [] {});
    Engine::Get().AddSceneLoadedListener([&](int s) { loaded = s; });
    SceneJumpManager jumper;
    bool enteredLoading = false;
    jumper.onEnterLoadingFromStart = [&] { enteredLoading = true; };
    RegisterScriptBindings();
    LogCapture log;
    LuaManagers m;
    m.scenemanager = &jumper;
    ASSERT_TRUE(Start(m).started());
    // Main has already asked for the jump, but the scene is not loaded until a frame passes. The
    // load and the entry into the scene take one tick each.
    EXPECT_EQ(jumper.TojumpScene, ESceneType::Loading);
    EXPECT_EQ(Config::Instance()->screenWidth, 1920);
    Engine::Get().Tick(0.02);  // late step: the loading scene is loaded
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(jumper.SceneJumped);
    Engine::Get().Tick(0.02);  // update: the loading scene is entered
    EXPECT_EQ(jumper.CurrentScene, ESceneType::Loading);
    EXPECT_TRUE(enteredLoading);
    for (auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

}  // namespace
}  // namespace zimbrel

namespace zimbrel {
namespace {

TEST_F(HandOffTest, PackageScriptsRegisterTheScriptScreens) {
    Settings::Clear(LuaConst::passwordSetting);
    std::filesystem::copy_file(LuaManager::BuiltArchivePath(), LuaConst::archivePath());
    // These static tables outlive the runtime that fills them. Clearing them first proves that
    // this Start made the entries, and clearing them at the end keeps later tests from using a
    // hook whose runtime has been closed.
    UIDataLua::LuaModuleTypes.clear();
    UIDataLua::LuaModuleInit = nullptr;
    RegisterScriptBindings();
    ASSERT_TRUE(Start().started());
    EXPECT_EQ(UIDataLua::LuaModuleTypes.at(2), "UI_Login");
    EXPECT_EQ(UIDataLua::LuaModuleTypes.at(4), "UI_Main");
    EXPECT_EQ(UIDataLua::LuaModuleTypes.count(5), 0u);  // a native screen
    EXPECT_TRUE(bool(UIDataLua::LuaModuleInit));
    auto record = UIDataFactory::GetUIData(2);
    ASSERT_NE(std::dynamic_pointer_cast<UIDataLua>(record), nullptr);

    // The hook setter gives a script screen its three hooks.
    auto go = GameObject::Create("screen");
    auto* screen = go->AddComponent<UIBaseModuleLua>();
    // The screen is put together by hand instead of through the record, so its id must be set
    // before the hook setter runs; here it matches record 2.
    screen->ModuleID = 2;
    UIDataLua::LuaModuleInit(std::static_pointer_cast<UIDataLua>(record), screen);
    EXPECT_TRUE(bool(screen->OnLoadModule));
    EXPECT_TRUE(bool(screen->OnUnloadModule));
    EXPECT_TRUE(bool(screen->OnDisfinishTrans));
    UIDataLua::LuaModuleTypes.clear();
    UIDataLua::LuaModuleInit = nullptr;
}

TEST_F(HandOffTest, PackageScriptsRestoreTheGameSoundSwitch) {
    Settings::Clear(LuaConst::passwordSetting);
    std::filesystem::copy_file(LuaManager::BuiltArchivePath(), LuaConst::archivePath());
    RegisterScriptBindings();
    for (int stored : {1, 0}) {
        PlayerPrefs::SetInt("AUDIOMUTE", stored);
        // Starts from the opposite of the stored value, so the check passes only if the scripts
        // really write the switch: stored 1 begins as false and must become true, stored 0 begins
        // as true and must become false.
        UserDataUk::audiomute = !stored;
        ASSERT_TRUE(Start().started());
        EXPECT_EQ(UserDataUk::audiomute, stored == 1);
        manager_.reset();
    }
    UserDataUk::audiomute = false;
    UIDataLua::LuaModuleTypes.clear();
    UIDataLua::LuaModuleInit = nullptr;
}

TEST_F(HandOffTest, RecordsArriveAsTheirOwnClass) {
    // Main does nearly all the checking by using the records. An unusable constructor, field or
    // method would raise an error in Main and fail the started() assertion. The Eval calls only
    // fetch what Main left in globals.
    Archive({{"Main.lua", R"lua(
        function Main()
            local r = UIDataFactory.GetUIData(EModuleLayerUk.ranking)
            r.isSongRank = true
            r.songid = "s1"
            r:AddData("count", 3)
            r:AddData("name", "ann")
            kept = r
            result = tostring(r):sub(1, 19) .. " " .. r.ModuleID .. " " .. r:GetData("count") .. r:GetData("name")
            local load = ModuleDataUkLoading()
            load.loadList = { ResHandle("BackgroundLogin", EResType.Texture2D) }
            load:AddBGMConvert(1, ResHandle("song", EResType.BGM))
            load.moduleToLoad = r
            loadOk = #load.loadList == 1 and load.loadList[1].Name == "BackgroundLogin"
                and load.BGMConvertCount == 1 and load.moduleToLoad.ModuleID == 16
            local own = ModuleDataUkGameEnd()
            own.StarCount = 2
            ownId = own:moduleID()
        end)lua"}});
    RegisterScriptBindings();
    ASSERT_TRUE(Start().started());
    // The first 19 characters of tostring are the class name ModuleDataUkRanking, so the factory's
    // record arrives as its own class and not as a base class. 16 is its module id, followed by
    // the stored 3 and "ann".
    EXPECT_EQ(Eval("result = result"), "ModuleDataUkRanking 16 3ann");
    EXPECT_EQ(Eval("result = ownId"), "6");
    EXPECT_EQ(Eval("result = tostring(loadOk)"), "true");
}

}  // namespace
}  // namespace zimbrel

namespace zimbrel {
namespace {

TEST_F(HandOffTest, ContentRecordsOfferTheirFieldsByName) {
    // Nests a chord in a beat and the beat in a measure, then reads all three levels back. The Lua
    // table given to m.beats must become a native list that can still be indexed from 1.
    Archive({{"Main.lua", R"lua(
        function Main()
            local b = beat()
            b.index = 3
            b.length = 0.5
            local c = chorddata()
            c.chordType = "Am"
            b.chord = c
            local m = measureData()
            m.beats = { b }
            first = m.beats[1].chord.chordType .. " " .. m.beats[1].index .. " " .. m.beats[1].length
        end)lua"}});
    RegisterScriptBindings();
    ASSERT_TRUE(Start().started());
    EXPECT_EQ(Eval("result = first"), "Am 3 0.5");
}

}  // namespace
}  // namespace zimbrel

namespace zimbrel {
namespace {

TEST_F(HandOffTest, EveryBinderRunsCleanly) {
    RegisterScriptBindings();
    LogCapture log;
    // A bare runtime without a LuaManager, so only the binders can have put the globals there. An
    // empty stack after BindAll shows that no binder leaves a value behind.
    LuaState state;
    ScriptBinders::BindAll(state.L());
    EXPECT_EQ(lua_gettop(state.L()), 0);
    for (const char* global :
         {"GameObject", "Zimbrel", "SceneJumpManager", "ESceneType", "ZTimer", "IDCreater", "PathUtil", "Tool",
          "ZipHelper", "Config", "ConfigData", "UserDataUk", "EGuideProcess", "UINodeManager", "RefDicObj",
          "UIBase", "UIBaseModule", "UIBaseWindow", "UIBaseModuleLua", "UIData", "UIDataLua", "UIDataFactory",
          "ModuleManager", "EModuleLayerUk", "EModuleType", "EModuleTransitionType", "ResourceManager",
          "ResHandle", "EResType", "EFileType", "EResHandleState", "AudioManager", "JQZimbrelBLE",
          "JQZimbrelRecord", "JQZimbrelAudio", "ResultInfo", "PluginManager", "JQZimbrelServer",
          "JQZimbrelShareSDK", "HttpUtils", "HttpStream", "HttpWebResponse", "FreqUtil", "GameUtil", "GameUtilManager", "model", "beat", "ukCourseData",
          "libSongData", "ModuleDataUkRanking", "PromptManager", "EAlterType", "SocialSdk", "PlayerPrefs", "Time", "Debug", "File",
          "Component", "Transform", "Vector2", "UIWidget", "UIPanel", "UILabel", "UIBasicSprite", "UISprite",
          "UITexture", "UIButton", "UIToggle", "UISlider", "UIEventListener", "UIGrid", "UIScrollView", "SpringPanel",
          "UITweener", "TweenPosition", "TweenScale", "TweenRotation", "TweenAlpha", "TweenColor", "TweenFill", "Tween",
          "Sequence", "Tweens", "Ease", "LoopType", "UpdateType", "Input", "KeyCode", "UIPivot", "UIClipping",
          "UILabelOverflow", "UISpriteType", "UIFillDirection", "ComCoverFlow", "UIEndlessList", "ModuleSettingUk", "ModuleChordLibraryUk",
          "ModuleSongInfoUk", "ModuleGameUkSing", "ModuleGameStrike", "ModuleShareUk"}) {
        lua_getglobal(state.L(), global);
        EXPECT_TRUE(lua_istable(state.L(), -1)) << global;
        lua_pop(state.L(), 1);
    }
    for (auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    EXPECT_TRUE(state.DoString("assert(EModuleLayerUk.gameStrike == 31 and EResType.Atlas == 13)"));
    EXPECT_TRUE(state.DoString("assert(math.abs(FreqUtil.getFreqWith(0, 0, 1, true) - 440) < 1)"));
    // The empty field between the commas is skipped, so "1,,2" gives two numbers rather than
    // three.
    EXPECT_TRUE(state.DoString(R"lua(
        local s = ModuleSongInfoUk.ParseStroke("1,,2")
        assert(#s == 2 and s[1] == 1 and s[2] == 2)
        assert(ModuleSongInfoUk.OnClickChordCheckLeft and ModuleSongInfoUk.SetModuleActive)
        assert(ModuleGameUkSing.OnClickRestartSong and ModuleGameUkSing.SetModuleActive)
        assert(ModuleGameStrike.OnClickPriviewListen and ModuleGameStrike.OnClickSpeed and ModuleGameStrike.SetModuleActive)
    )lua"));
    // Some members are looked up on derived classes to test the chain of bases. SetOnClick must be
    // nil on UISprite, which shows that a class does not pick up members from outside its own
    // bases.
    EXPECT_TRUE(state.DoString(R"lua(
        assert(UIButton.State.Pressed == 2 and UITweener.Style.PingPong == 2 and UIGrid.Arrangement.Vertical == 1)
        assert(UIScrollView.Movement.Custom == 3 and KeyCode.Escape == 27 and Ease.OutQuad == 5)
        assert(IsNull(nil) and not IsNull(Vector3.new(1, 2, 3)))
        -- Inherited members reach derived classes through their bases.
        assert(UILabel.SetDimensions and UISprite.SetOnClick == nil and TweenAlpha.PlayForward and Sequence.SetEase)
    )lua"));
    // Encode writes keys in sorted order and turns the number key 3 into the string "3", which
    // makes the output comparable as text. Decode reports bad input as nil plus a message, whereas
    // Encode raises an error on a table that contains itself, hence the pcall.
    EXPECT_TRUE(state.DoString(R"lua(
        local v = Json.Decode('{"a":[1,2.5,"x",true,null],"b":{"c":-3}}')
        assert(v.a[1] == 1 and v.a[2] == 2.5 and v.a[3] == "x" and v.a[4] == true and v.b.c == -3)
        assert(Json.Encode({ b = { 1, 2 }, a = "t", [3] = false }) == '{"3":false,"a":"t","b":[1,2]}')
        local bad, err = Json.Decode("{oops")
        assert(bad == nil and err ~= nil)
        local t = {}; t.self = t
        assert(not pcall(Json.Encode, t))
    )lua"));
}

}  // namespace
}  // namespace zimbrel

namespace zimbrel {
namespace {

// The level-type selection reads what the result and pause windows pass.
TEST_F(HandOffTest, PackageLevelTypeSelectionShowsTheLevelPassedByTheWindows) {
    Settings::Clear(LuaConst::passwordSetting);
    std::filesystem::copy_file(LuaManager::BuiltArchivePath(), LuaConst::archivePath());
    UIDataLua::LuaModuleTypes.clear();
    UIDataLua::LuaModuleInit = nullptr;
    RegisterScriptBindings();
    RegisterScreenTemplates();
    std::map<std::string, std::shared_ptr<UITemplate>> templates;
    // Parses each template once and returns a raw pointer, so the map must own the templates for
    // as long as screens are created from them. A missing file or one that fails to parse gives
    // null and is tried again on the next request.
    UIData::templateLoader = [&](const std::string& name) -> GameObject* {
        auto& t = templates[name];
        if (!t) {
            auto text = ReadFile(Paths::Package() / "UI" / (name + ".json"), size_t(1) << 20);
            if (text) t = UITemplate::Parse(*text, name);
        }
        return t ? t->root() : nullptr;
    };
    ASSERT_TRUE(Start().started());
    EXPECT_EQ(UIDataLua::LuaModuleTypes.at(34), "UI_GameFinish");
    struct Case {
        bool withLevel;
        bool unlocked;
    };
    // The last row passes no data at all: the screen must then open with an empty level name and
    // the unlock node hidden, without logging an error.
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.withLevel) + std::to_string(c.unlocked));
        LogCapture log;
        UIDataPtr record = UIDataFactory::GetUIData(10);
        ASSERT_NE(std::dynamic_pointer_cast<UIDataLua>(record), nullptr);
        if (c.withLevel) {
            auto level = std::make_shared<ukCourseData>();
            level->name = "First steps";
            record->AddData("levelData", level);
            record->AddData("UnlockNewLevel", c.unlocked);
        }
        UIBase* screen = record->CreateInstance();
        ASSERT_NE(screen, nullptr);
        screen->LoadModule(record);
        EXPECT_EQ(screen->GetUILabel("lbLevelName")->text(), c.withLevel ? "First steps" : "");
        EXPECT_EQ(screen->GetUINode("unlockNew")->gameObject()->activeSelf(), c.unlocked);
        EXPECT_TRUE(EventDelegate::IsValid(screen->GetUIButton("btnBack")->onClick));
        for (auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
        GameObject::Destroy(screen->gameObject());
    }
    // The strum trainer's pause window runs the action entry it was given.
    {
        UIDataPtr record = UIDataFactory::GetUIData(35);
        ASSERT_NE(std::dynamic_pointer_cast<UIDataLua>(record), nullptr);
        int restarts = 0;
        // Wrapped in std::function explicitly so that the record stores that type and not the
        // unnamed type of the lambda. It refers to restarts, so the screen is destroyed before the
        // block ends.
        record->AddData("repracticeAction", std::function<void()>([&] { ++restarts; }));
        UIBase* screen = record->CreateInstance();
        ASSERT_NE(screen, nullptr);
        screen->LoadModule(record);
        screen->GetUIButton("btnRestart")->OnClick();
        EXPECT_EQ(restarts, 1);
        EXPECT_TRUE(EventDelegate::IsValid(screen->GetUIButton("btnGo")->onClick));
        EXPECT_TRUE(EventDelegate::IsValid(screen->GetUIButton("btnReturn")->onClick));
        GameObject::Destroy(screen->gameObject());
    }
    // For these two screens it is enough that loading connects a handler to the button that leaves
    // the screen.
    for (int id : {8, 34}) {
        UIDataPtr record = UIDataFactory::GetUIData(id);
        UIBase* screen = record->CreateInstance();
        ASSERT_NE(screen, nullptr) << id;
        screen->LoadModule(record);
        EXPECT_TRUE(EventDelegate::IsValid(screen->GetUIButton(id == 8 ? "btnBack" : "btnHome")->onClick)) << id;
    }
    // The loader refers to the local templates map, so it must be removed before the map goes out
    // of scope.
    UIData::templateLoader = nullptr;
    UIDataLua::LuaModuleTypes.clear();
    UIDataLua::LuaModuleInit = nullptr;
}

}  // namespace
}  // namespace zimbrel

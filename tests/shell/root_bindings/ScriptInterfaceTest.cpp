// The script interface's smaller members: the scheduler's task operations
// and pool size, the path helpers' file entries, the overlay texture, and
// the chord validation data through its list-filling wrapper.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/FileUtil.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/script/LuaBind.h"
#include "platform/script/LuaState.h"
#include "shell/content/ChartData.h"
#include "platform/script/ScriptBinders.h"
#include "shell/core/ZTimer.h"
#include "shell/root/bindings/ScriptBindings.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// Most checks are Lua asserts inside the scripts. Values that a later script needs are kept in Lua
// globals, since the lua member keeps one state for the whole test.
class ScriptInterfaceTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterScriptBindings();
        ScriptBinders::BindAll(lua.L());
    }
    // maxThreads is static, so the 3 set by a script would carry over into the next test.
    void TearDown() override {
        ZTimer::maxThreads = 8;
        EngineTest::TearDown();
    }
    // A failed ASSERT_TRUE leaves only this helper, not the calling test, so the test goes on
    // after a failed script. The script's source is printed with the failure.
    void Run(const char* code) { ASSERT_TRUE(lua.DoString(code, "test")) << code; }
    LuaState lua;
};

TEST_F(ScriptInterfaceTest, SchedulerTasksAndPoolSize) {
    // A pool size of 0 raises an error and leaves the 3 in place, which the native check below
    // confirms. Step only makes a task; queued turns true when AddACoroutine takes it.
    // GetAddACorotine returns a number instead, kept in a global because StopCorotine needs it in
    // the next script.
    Run(R"lua(
        ZTimer.maxThreads = 3
        assert(ZTimer.maxThreads == 3)
        assert(not pcall(function() ZTimer.maxThreads = 0 end))
        steps = {}
        local t = ZTimer.Step(0.1, function(p) steps[#steps + 1] = p end)
        assert(not t.queued)
        ZTimer.AddACoroutine(t)
        assert(t.queued)
        local ok, err = pcall(ZTimer.AddACoroutine, t)   -- a task starts once
        assert(not ok and tostring(err):find("already queued"), tostring(err))
        stopped = ZTimer.GetAddACorotine(ZTimer.Step(10, function(p) last = p end))
        assert(type(stopped) == "number")
    )lua");
    EXPECT_EQ(ZTimer::maxThreads.load(), 3);
    // 0.3 seconds finish the 0.1 second task, whose last step must report exactly 1, while the 10
    // second task is still under way and can be stopped.
    Engine::Get().Pump(0.3);
    Run(R"lua(
        assert(#steps >= 2 and steps[#steps] == 1, #steps)
        ZTimer.StopCorotine(stopped)
        seen = last
    )lua");
    // A task still running would report a higher progress in this time, so an unchanged value
    // proves the stop.
    Engine::Get().Pump(0.2);
    Run("assert(last == seen)");  // stopped: no more steps
}

// The queue of tasks waiting for the next update, as the scripts read and
// replace it: a task native code queued shows up too, a task left out of
// the new list does not run (and may be queued again), order is kept.
TEST_F(ScriptInterfaceTest, TheQueueReadsAndIsReplaced) {
    int nativeRuns = 0;
    // Counting only progress 1 counts completed runs, not steps. The lambda holds the local
    // counter by reference, so the task has to finish before the test returns.
    ZTimer::AddACoroutine(ZTimer::Step(0.01f, [&](float p) {
        if (p >= 1) ++nativeRuns;
    }));
    // The native task was queued first, so it is q[1], with a and b behind it. No engine time
    // passes inside this script, so nothing leaves the queue on its own. The list that names c
    // twice is refused as a whole: the queue still has its three tasks afterwards.
    Run(R"lua(
        order = {}
        local function task(name) return ZTimer.Step(0.01, function(p) if p >= 1 then order[#order + 1] = name end end) end
        a, b, c = task("a"), task("b"), task("c")
        ZTimer.AddACoroutine(a)
        ZTimer.AddACoroutine(b)
        local z = ZTimer.Instance()
        local q = z.coroutines
        assert(#q == 3, #q)
        assert(q[2] == a and q[3] == b and q[1].queued)
        assert(z.coroutines[1] == q[1])              -- the same handle on a second read
        z.coroutines = { c, b, q[1] }                -- a is left out
        assert(not a.queued and c.queued)
        assert(not pcall(function() z.coroutines = { c, c } end))
        assert(#z.coroutines == 3)
    )lua");
    Engine::Get().Pump(0.2);
    // The finishing order follows the replaced list, c before b, and not the order in which the
    // tasks were made. The queue is empty once they have been taken up.
    Run(R"lua(
        assert(#order == 2 and order[1] == "c" and order[2] == "b", table.concat(order, ","))
        assert(#ZTimer.Instance().coroutines == 0)
        ZTimer.AddACoroutine(a)                      -- a dropped task can be queued again
    )lua");
    Engine::Get().Pump(0.2);
    // Going out to Lua as a handle and back in through the new list must not make the native task
    // run twice.
    EXPECT_EQ(nativeRuns, 1);
    Run(R"lua(assert(order[3] == "a", table.concat(order, ",")))lua");
}

TEST_F(ScriptInterfaceTest, PathEntriesAndTheOverlayTexture) {
    auto dir = Paths::Data() / "scan";
    std::filesystem::create_directories(dir / "sub");
    // The two json files hold 2 and 3 bytes, which gives the total of 5 in the script. One lies in
    // a subfolder, so the search has to go down into folders, and c.txt must be left out by its
    // extension.
    ASSERT_TRUE(WriteFileAtomic(dir / "a.json", "{}"));
    ASSERT_TRUE(WriteFileAtomic(dir / "sub" / "b.json", "[1]"));
    ASSERT_TRUE(WriteFileAtomic(dir / "c.txt", "x"));
    // Passing the path as a global, not pasting it into the script text, means that backslashes in
    // it need no escaping.
    lua_pushstring(lua.L(), dir.string().c_str());
    lua_setglobal(lua.L(), "dir");
    // A folder that does not exist gives nil, not an empty list, so scripts have to test for it
    // before looping.
    Run(R"lua(
        local files = PathUtil.GetAllFiles(dir, "json")
        assert(#files == 2, #files)
        local total = 0
        for _, f in ipairs(files) do total = total + PathUtil.GetFiLength(f) end
        assert(total == 5, total)
        local one = PathUtil.newFileInfo(dir .. "/c.txt")
        assert(PathUtil.GetFullName(one):sub(-5) == "c.txt")
        assert(PathUtil.GetCreationTime(one) > 1.5e9)
        assert(PathUtil.GetAllFiles(dir .. "/none", "json") == nil)
        local t = Tool.blacktexture4x4()
        assert(t.width == 4 and t.height == 4)
        assert(rawequal(t, t) and Tool.blacktexture4x4() == t)
    )lua");
}

TEST_F(ScriptInterfaceTest, BeatValidationDataFillsTheScriptsLists) {
    auto b = std::make_shared<beat>();
    b->chord = std::make_shared<chorddata>();
    b->chord->chordType = std::string("C");
    b->note = std::make_shared<notedata>();
    // Four entries parted by @|@; the last one, 1:3, is what items[4] must hold.
    b->note->noteInfo = std::string("4:0@|@3:0@|@2:0@|@1:3");
    lua::Push(lua.L(), b);
    lua_setglobal(lua.L(), "b");
    // f already holds 7, so the four notes make five entries, with the first note at f[2]. The
    // caller's own tables come back, not copies. With nil for the lists the call makes new ones,
    // so nf has just the four notes, and leaving out the last two arguments gives the same number
    // as 0 and true. A fifth argument of 2^40, too large for 32 bits, must raise an error.
    Run(R"lua(
        local f, c, items = GameUtilManager.GetListFloat(), GameUtilManager.GetListFloat(), GameUtilManager.GetListString()
        f[1] = 7  -- the lists are appended to, never cleared
        local n, f2, c2, items2 = GameUtilManager.GetBeatValidateData(b, f, c, items, 0, true)
        assert(rawequal(f, f2) and rawequal(c, c2) and rawequal(items, items2))
        assert(#f == 5 and f[1] == 7 and f[2] == 523 and f[5] == 392, #f)
        assert(#c == 3 and #items == 4 and items[4] == "1:3", #items)
        assert(math.type(n) == "integer" and n >= 0)
        local m, nf = GameUtilManager.GetBeatValidateData(b, nil, nil, nil)
        assert(m == n and #nf == 4)
        assert(not pcall(GameUtilManager.GetBeatValidateData, b, f, c, items, 2^40))
    )lua");
}

}  // namespace
}  // namespace zimbrel

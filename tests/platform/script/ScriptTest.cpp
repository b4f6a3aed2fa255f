/*
 * Exercises the Lua binding from both sides: scripts construct and call bound C++ classes, and C++
 * calls functions that scripts handed over. Each test makes its own LuaState and registers what it
 * needs before running a chunk. The Lua asserts report through the return value of DoString, while
 * errors that reach C++ are looked for in a LogCapture. The later tests check which modules and
 * library functions a script can reach and how require finds sources.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/script/LuaBind.h"
#include "platform/script/LuaState.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using ScriptTest = test::EngineTest;

enum class Mode { Off = 0, Slow = 1, Fast = 2 };

class Counter {
public:
    explicit Counter(int start) : value(start) {}
    int value;
    std::string label = "c";
    // Static, so a value written by a script outlasts its LuaState; the test that changes it puts
    // 8 back.
    static inline int limit = 8;
    int Add(int n) { return value += n; }
    std::string Describe(const std::string& prefix) const { return prefix + label + std::to_string(value); }
    void Fail() { throw std::runtime_error("counter broke"); }
    Mode mode = Mode::Off;
    void SetMode(Mode m) { mode = m; }
    // Keeps a Lua function as an action and calls it later.
    void OnChange(std::function<int(int)> f) { onChange = std::move(f); }
    // -1 means that no callback is set, which keeps that case apart from the 0 that a failed
    // callback returns.
    int Fire(int v) { return onChange ? onChange(v) : -1; }
    std::function<int(int)> onChange;
    static int Twice(int x) { return 2 * x; }
};

struct Base {
    virtual ~Base() = default;
    int BaseValue() const { return 7; }
};
struct Derived : Base {
    int Own() const { return 9; }
};

// Owned by its GameObject and not by Lua, so a script can be left holding a handle to a Widget
// that is gone.
class Widget : public Component {
public:
    int hits = 0;
    int Hit() { return ++hits; }
};

// Registration belongs to one Lua state, so this is called again for each new LuaState. doubled
// has a getter and no setter, which makes assigning to it an error in the script.
void BindCounter(lua_State* L) {
    lua::LuaClass<Counter>(L, "Counter")
        .Constructor<int>()
        .Method("Add", &Counter::Add)
        .Method("Describe", &Counter::Describe)
        .Method("Fail", &Counter::Fail)
        .Method("SetMode", &Counter::SetMode)
        .Method("OnChange", &Counter::OnChange)
        .Method("Fire", &Counter::Fire)
        .Property("value", &Counter::value)
        .Property("label", &Counter::label)
        .ReadOnly<int>("doubled", [](Counter* c) { return c->value * 2; })
        .Static("Twice", &Counter::Twice)
        .StaticProperty("limit", &Counter::limit);
    // The numbers repeat those of enum class Mode by hand; a change to one must be made in the
    // other, or SetMode would receive the wrong mode.
    lua::LuaEnum(L, "Mode", {{"Off", 0}, {"Slow", 1}, {"Fast", 2}});
}

TEST_F(ScriptTest, ClassRoundTrip) {
    LuaState lua;
    BindCounter(lua.L());
    LogCapture cap;
    // Both ways of constructing are used, Counter.new(1) and Counter(2). The object is finally
    // stored in the global keep, because the local c ends with the chunk and the checks below need
    // the same object.
    ASSERT_TRUE(lua.DoString(R"(
        local c = Counter.new(1)
        assert(c:Add(4) == 5, "add")
        assert(c.value == 5 and c.doubled == 10, "properties")
        c.value = 20
        c.label = "n"
        assert(c:Describe("#") == "#n20", c:Describe("#"))
        assert(Counter.Twice(21) == 42, "static")
        assert(Counter.limit == 8)
        Counter.limit = 3
        c:SetMode(Mode.Fast)
        local d = Counter(2)
        assert(d.value == 2, "call form")
        assert(not pcall(function() c.doubled = 1 end), "read-only")
        assert(not pcall(function() Mode.Off = 5 end), "enum read-only")
        local names = {}
        for k, v in pairs(Mode) do names[#names + 1] = k end
        assert(#names == 3, "enum pairs")
        keep = c
    )", "roundtrip"));
    // The script's assignment wrote through to the C++ static. It is restored next so that other
    // tests find the initial value.
    EXPECT_EQ(Counter::limit, 3);
    Counter::limit = 8;
    lua_getglobal(lua.L(), "keep");
    Counter* c = nullptr;
    // Get reports success and fills in c. The pointer stays usable after the pop because the
    // global keep still refers to the object.
    ASSERT_TRUE(lua::Stack<Counter*>::Get(lua.L(), -1, c));
    lua_pop(lua.L(), 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->value, 20);
    EXPECT_EQ(c->mode, Mode::Fast);
    // The script provoked two errors inside pcall; errors that Lua catches itself must not be
    // logged.
    EXPECT_EQ(cap.Count("[error]"), 0);
}

TEST_F(ScriptTest, ErrorsStayOnTheirSideOfTheBoundary) {
    LuaState lua;
    BindCounter(lua.L());
    LogCapture cap;
    // A C++ exception becomes a Lua error that Lua can catch.
    ASSERT_TRUE(lua.DoString(R"(
        local c = Counter.new(0)
        local ok, err = pcall(c.Fail, c)
        assert(not ok and err:find("counter broke"), tostring(err))
        ok, err = pcall(c.Add, c, "x")
        assert(not ok and err:find("bad argument #2"), tostring(err))
        ok, err = pcall(c.Add)
        assert(not ok, "no self")
        ok, err = pcall(Counter.Twice, {})
        assert(not ok)
    )", "errors"));
    // An uncaught error ends the chunk, is logged, and C++ goes on.
    EXPECT_FALSE(lua.DoString("local c = Counter.new(0) c:Fail() never = 1", "uncaught"));
    // Here nothing in Lua caught the exception, so DoString returned false and wrote the message
    // to the log.
    EXPECT_TRUE(cap.Contains("counter broke"));
    EXPECT_FALSE(lua.DoString("this is not lua", "syntax"));
    EXPECT_TRUE(cap.Contains("[error] lua:"));
    // never is still nil, which shows that the earlier chunk stopped at c:Fail(). Running this at
    // all shows that the state still works after a runtime error and a syntax error.
    EXPECT_TRUE(lua.DoString("assert(never == nil)", "after"));
}

TEST_F(ScriptTest, CallbacksBothWays) {
    LuaState lua;
    BindCounter(lua.L());
    ASSERT_TRUE(lua.DoString(R"(
        counter = Counter.new(0)
        counter:OnChange(function(v) return v * 10 end)
    )", "cb"));
    lua_getglobal(lua.L(), "counter");
    Counter* c = nullptr;
    ASSERT_TRUE(lua::Stack<Counter*>::Get(lua.L(), -1, c));
    lua_pop(lua.L(), 1);
    // Fire passes 4 to the Lua function, which returns 4 * 10.
    EXPECT_EQ(c->Fire(4), 40);

    // A C++ action handed to Lua and called there.
    int got = 0;
    // The Lua function arrives as a std::function and is called at once with 5; it then calls
    // Report with 6, so the value crosses the boundary twice before reaching got.
    lua::Function(lua.L(), "Schedule", std::function<void(std::function<void(int)>)>(
                                           [&](std::function<void(int)> f) { f(5); }));
    lua::Function(lua.L(), "Report", std::function<void(int)>([&](int v) { got = v; }));
    ASSERT_TRUE(lua.DoString("Schedule(function(v) Report(v + 1) end)", "both"));
    EXPECT_EQ(got, 6);
    std::function<void(int)> action = [&](int v) { got = v * 3; };
    // Push leaves one callable value on the stack and lua_setglobal takes it off. The action
    // refers to got by reference, so the script must call it while this test is still running.
    lua::Push(lua.L(), action);
    lua_setglobal(lua.L(), "triple");
    ASSERT_TRUE(lua.DoString("triple(3)", "action"));
    EXPECT_EQ(got, 9);
}

TEST_F(ScriptTest, LuaErrorInsideACallbackIsLoggedAndTheCallerGoesOn) {
    // Held by pointer so that the state can be closed in the middle of the test.
    auto state = std::make_unique<LuaState>();
    BindCounter(state->L());
    ASSERT_TRUE(state->DoString(R"(
        counter = Counter.new(0)
        counter:OnChange(function(v) error("callback exploded") end)
    )", "cb"));
    lua_getglobal(state->L(), "counter");
    Counter* c = nullptr;
    ASSERT_TRUE(lua::Stack<Counter*>::Get(state->L(), -1, c));
    lua_pop(state->L(), 1);
    LogCapture cap;
    // The Lua error is caught where C++ calls the function, logged, and replaced by int's default.
    // It is not -1, so the callback really was called.
    EXPECT_EQ(c->Fire(1), 0);  // the default value
    EXPECT_TRUE(cap.Contains("callback exploded"));
    // The failed call must leave no error value behind on the Lua stack.
    EXPECT_EQ(lua_gettop(state->L()), 0);

    // A callback that outlives its state does nothing.
    std::function<int(int)> kept = c->onChange;
    state.reset();
    EXPECT_EQ(kept(1), 0);
}

TEST_F(ScriptTest, CppOwnedObjectsAreWeak) {
    LuaState lua;
    lua::LuaClass<Widget>(lua.L(), "Widget").Method("Hit", &Widget::Hit).Property("hits", &Widget::hits);
    auto go = GameObject::Create("w");
    Widget* w = go->AddComponent<Widget>();
    lua::Push(lua.L(), w);
    lua_setglobal(lua.L(), "widget");
    ASSERT_TRUE(lua.DoString("assert(widget:Hit() == 1)", "alive"));
    // Destroy only marks the object; dropping the test's handle and running a frame then let it be
    // freed, so the script's handle has nothing left behind it.
    GameObject::Destroy(go.get());
    go.reset();
    Engine::Get().Tick(0.02);  // freed
    LogCapture cap;
    // Calling a method on the handle raises an error that Lua can catch, while tostring still
    // answers with text and does not raise.
    ASSERT_TRUE(lua.DoString(R"(
        local ok, err = pcall(widget.Hit, widget)
        assert(not ok and err:find("destroyed"), tostring(err))
        assert(tostring(widget):find("destroyed"))
    )", "gone"));
    ASSERT_TRUE(lua.DoString("collectgarbage()", "gc"));
}

TEST_F(ScriptTest, BaseClassMethodsReachDerivedObjects) {
    LuaState lua;
    lua::LuaClass<Base>(lua.L(), "Base").Method("BaseValue", &Base::BaseValue);
    lua::LuaClass<Derived>(lua.L(), "Derived").Base<Base>().Constructor<>().Method("Own", &Derived::Own);
    // nil reaches C++ as a null pointer, so the function has to check it; a Derived is accepted
    // where a Base* is asked for because its binding names Base.
    lua::Function(lua.L(), "TakeBase", std::function<int(Base*)>([](Base* b) { return b ? b->BaseValue() : -1; }));
    ASSERT_TRUE(lua.DoString(R"(
        local d = Derived.new()
        assert(d:Own() == 9 and d:BaseValue() == 7)
        assert(TakeBase(d) == 7)
        assert(TakeBase(nil) == -1)
    )", "bases"));
}

TEST_F(ScriptTest, PreloadedModules) {
    LuaState lua;
    EXPECT_EQ(lua.missingModules(), "");
    LogCapture cap;
    // In the format "<i4h" the little-endian 4-byte integer and 2-byte short are packed without
    // padding, hence 6 bytes. pb differs from the other modules: require succeeds, and the error
    // comes when decode is called.
    ASSERT_TRUE(lua.DoString(R"(
        local lpeg = require("lpeg")
        assert(lpeg.match(lpeg.C(lpeg.R("az")^1), "abc1") == "abc")
        local core = require("socket.core")
        assert(type(core.gettime()) == "number")
        local mime = require("mime.core")
        assert(mime.b64("hi") == "aGk=")
        local struct = require("struct")
        local s = struct.pack("<i4h", 7, -2)
        assert(#s == 6 and struct.size("<i4h") == 6)
        local a, b = struct.unpack("<i4h", s)
        assert(a == 7 and b == -2)
        local pb = require("pb")
        local ok, err = pcall(function() return pb.decode("x", "") end)
        assert(not ok and err:find("not available on this platform"), tostring(err))
    )", "modules"));
    EXPECT_EQ(cap.Count("[error]"), 0);
}

// The scripts' libraries are there; what reaches the system is not, and
// precompiled chunks are refused wherever a chunk can come in.
TEST_F(ScriptTest, ScriptsGetTheirLibrariesAndNoShell) {
    LuaState lua;
    // Removing the global io is not enough, because require answers from package.loaded first;
    // that is why the chunk also tries require("io"). load reports a refused chunk by returning
    // nil and a message, so those cases need no pcall, and asking for mode "b" explicitly changes
    // nothing.
    ASSERT_TRUE(lua.DoString(R"(
        assert(string.format("%d", 3) == "3" and table.concat({1, 2}, ",") == "1,2")
        assert(math.floor(2.5) == 2 and utf8.len("\u{4e2d}") == 1)
        assert(coroutine.resume(coroutine.create(function() end)))
        assert(type(os.time()) == "number" and type(os.clock()) == "number" and os.date("%Y", 0))
        assert(type(debug.traceback("x")) == "string")
        for _, name in ipairs({"execute", "getenv", "remove", "rename", "exit", "tmpname"}) do
            assert(os[name] == nil, "os." .. name)
        end
        assert(io == nil and package.loadlib == nil and string.dump == nil)
        assert(debug.getinfo == nil and debug.sethook == nil and debug.getregistry == nil)
        assert(dofile == nil and loadfile == nil)
        assert(#package.searchers == 1 and package.cpath == "" and package.path == "")
        assert(not pcall(require, "io") and not pcall(require, "debug.core"))
        assert(load("return 1 + 1")() == 2)
        local f, err = load("\27Lua")
        assert(f == nil and err:find("binary chunk"), tostring(err))
        f, err = load("\27Lua", "x", "b")
        assert(f == nil and err:find("binary chunk"), tostring(err))
    )", "libraries"));
    LogCapture cap;
    // Lua marks a precompiled chunk by a leading escape byte, written \27 in the Lua strings above
    // and \x1b here. This is the C++ way in, and it must refuse such bytes just as load does.
    EXPECT_FALSE(lua.DoString("\x1bLua\x54", "bytes"));
    EXPECT_TRUE(cap.Contains("binary chunk"));
}

TEST_F(ScriptTest, RequireUsesTheSearcher) {
    LuaState lua;
    // The searcher maps a module name to a pair of source text and chunk name, or nullopt when it
    // has no such module.
    lua.SetSearcher([](const std::string& name) -> std::optional<std::pair<std::string, std::string>> {
        if (name == "ui.Login") return std::pair{std::string("return { name = ... }"), std::string("ui/Login.lua")};
        if (name == "broken") return std::pair{std::string("return +"), std::string("broken.lua")};
        return std::nullopt;
    });
    // The loaded chunk gets the module name as its "..." argument. The syntax error names
    // broken.lua, which comes from the second half of the pair, and an unknown module fails with a
    // message from the searcher's side.
    ASSERT_TRUE(lua.DoString(R"(
        assert(require("ui.Login").name == "ui.Login")
        local ok, err = pcall(require, "broken")
        assert(not ok and err:find("broken.lua"), tostring(err))
        ok, err = pcall(require, "nowhere")
        assert(not ok and err:find("script archive"), tostring(err))
    )", "search"));
}

}  // namespace
}  // namespace zimbrel

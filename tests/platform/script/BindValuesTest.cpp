/*
 * Checks how numbers, maps and objects cross between C++ and Lua. Each fixture registers its
 * functions and classes in SetUp, and the tests then run chunks whose failed asserts make DoString
 * return false. Object lifetimes are followed through the globals g_kept and g_node, which hold
 * shared ownership on the C++ side and are cleared in TearDown so that nothing carries over to the
 * next test.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/core/Log.h"
#include "platform/script/LuaBind.h"
#include "platform/script/LuaState.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// The virtual destructor makes the type polymorphic, so the dynamic class can be found from a
// pointer to Shape.
struct Shape {
    virtual ~Shape() = default;
    int sides = 0;
};
struct Square : Shape {
    Square() { sides = 4; }
    int size = 2;
};
// Left out of the bindings on purpose of the fallback case: MakeOther returns one, and scripts see
// it as a Shape.
struct Unbound : Shape {};

std::shared_ptr<Shape> g_kept;

class BindValuesTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        lua_State* L = state_.L();
        lua::LuaClass<Shape>(L, "Shape").Property("sides", &Shape::sides);
        // Base<Shape>() is what lets a script read sides on a Square; Constructor<>() provides the
        // Square() call used below.
        lua::LuaClass<Square>(L, "Square").Base<Shape>().Constructor<>().Property("size", &Square::size);
        lua::Function(L, "MakeSquare", std::function<std::shared_ptr<Shape>()>([] { return std::make_shared<Square>(); }));
        lua::Function(L, "MakeOther", std::function<std::shared_ptr<Shape>()>([] { return std::make_shared<Unbound>(); }));
        lua::Function(L, "Keep", std::function<void(std::shared_ptr<Shape>)>([](std::shared_ptr<Shape> s) { g_kept = s; }));
        // Each value is weighted by the length of its key, so a wrong key shows as well as a wrong
        // value: { ab = 2, c = 5 } gives 2*2 + 5*1 = 9.
        lua::Function(L, "Sum", std::function<int(std::map<std::string, int>)>([](std::map<std::string, int> m) {
                          int n = 0;
                          for (auto& [k, v] : m) n += v * int(k.size());
                          return n;
                      }));
        // Keys 1 and 5 leave a gap, so the result must keep its keys and not be packed into a
        // sequence.
        lua::Function(L, "Table", std::function<std::map<int, std::string>()>([] {
                          return std::map<int, std::string>{{1, "a"}, {5, "e"}};
                      }));
    }
    void TearDown() override {
        g_kept.reset();
        EngineTest::TearDown();
    }
    LuaState state_;
};

TEST_F(BindValuesTest, PolymorphicObjectsArriveAsTheirBoundDynamicClass) {
    EXPECT_TRUE(state_.DoString(R"lua(
        local s = MakeSquare()
        assert(tostring(s):sub(1, 6) == "Square", tostring(s))
        assert(s.size == 2 and s.sides == 4)
        local o = MakeOther()  -- its class is not bound: the static class
        assert(tostring(o):sub(1, 5) == "Shape", tostring(o))
        assert(o.sides == 0)
    )lua"));
}

TEST_F(BindValuesTest, SharedObjectsPassBackToCppAndKeepTheirOwner) {
    EXPECT_TRUE(state_.DoString("local s = Square(); s.size = 7; Keep(s)"));
    // The script's s was local to a finished chunk, so a full collection may drop Lua's share; the
    // object must then live on through g_kept alone.
    lua_gc(state_.L(), LUA_GCCOLLECT, 0);
    ASSERT_NE(g_kept, nullptr);
    EXPECT_EQ(static_cast<Square*>(g_kept.get())->size, 7);
    // nil arrives as an empty shared_ptr, which replaces the kept one.
    EXPECT_TRUE(state_.DoString("Keep(nil)"));
    EXPECT_EQ(g_kept, nullptr);
}

TEST_F(BindValuesTest, MapsConvertBothWays) {
    // A value that cannot become an int raises an error for the whole call instead of being
    // skipped.
    EXPECT_TRUE(state_.DoString(R"lua(
        assert(Sum({ ab = 2, c = 5 }) == 9)
        local t = Table()
        assert(t[1] == "a" and t[5] == "e")
        assert(not pcall(Sum, { ab = "x" }))
    )lua"));
}


// ---- the boundary's promises, case by case ----

struct Node {
    static inline int destroyed = 0;
    int value = 0;
    ~Node() { ++destroyed; }
    // Drops the last owner of this very object, then goes on using it.
    int Release();
};
// The one strong owner on the C++ side; GetNode hands scripts a weak_ptr made from it.
std::shared_ptr<Node> g_node;
// After the reset, this object exists only if the caller holds another shared owner for the length
// of the call. Without one, the two lines below would touch freed memory.
int Node::Release() {
    g_node.reset();
    value += 7;
    return value;
}

struct Plain {
    int n = 3;
};
// Has the same layout as Plain; the difference under test lies in how the two are registered.
struct Manager {
    int n = 5;
};

class BoundaryTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        lua_State* L = state_.L();
        lua::Function(L, "Int32", std::function<int32_t(int32_t)>([](int32_t v) { return v; }));
        // Returns int, so the case tests the conversion of the argument and not that of a uint8_t
        // result.
        lua::Function(L, "UInt8", std::function<int(uint8_t)>([](uint8_t v) { return int(v); }));
        lua::Function(L, "Int64", std::function<int64_t(int64_t)>([](int64_t v) { return v; }));
        lua::Function(L, "Float", std::function<float(float)>([](float v) { return v; }));
        lua::Function(L, "Double", std::function<double(double)>([](double v) { return v; }));
        lua::Function(L, "Count", std::function<int(std::map<std::string, int>)>([](std::map<std::string, int> m) {
                          int n = 0;
                          for (auto& [k, v] : m) n += v * int(k.size());
                          return n;
                      }));
        lua::LuaClass<Node>(L, "Node").Property("value", &Node::value).Method("Release", &Node::Release);
        lua::Function(L, "GetNode", std::function<std::weak_ptr<Node>()>([] { return std::weak_ptr<Node>(g_node); }));
        lua::LuaClass<Plain>(L, "Plain").Property("n", &Plain::n);
        // Borrowed() is the opt-in that lets a raw Manager* cross; Plain is registered without it.
        lua::LuaClass<Manager>(L, "Manager").Borrowed().Property("n", &Manager::n);
        lua::Function(L, "GetPlain", std::function<Plain*()>([this] { return &plain_; }));
        lua::Function(L, "GetManager", std::function<Manager*()>([this] { return &manager_; }));
    }
    void TearDown() override {
        g_node.reset();
        EngineTest::TearDown();
    }
    LuaState state_;
    Plain plain_;
    Manager manager_;
};

// Each expression is either a Lua error whose message holds `error`, or
// gives `value` (compared as text).
TEST_F(BoundaryTest, ArgumentsAreCheckedOrConvertedExactly) {
    // Exactly one of value and error is set in each row. Several rows sit on a limit: 2147483648
    // is one more than int32_t holds while -2147483648 is its minimum, 2^63 is one past the
    // largest int64_t, and 1e300 fits a double but not a float.
    struct Case {
        const char* expr;
        const char* value;  // null: an error is expected
        const char* error;
    } cases[] = {
        {"Int32(2^62)", nullptr, "number out of range"},
        {"Int32(1 << 62)", nullptr, "number out of range"},
        {"Int32(2147483648)", nullptr, "number out of range"},
        {"Int32(-2147483648)", "-2147483648", nullptr},
        {"Int32(3.0)", "3", nullptr},
        {"Int32(3.5)", nullptr, "bad argument #1 to 'Int32' (number)"},
        {"Int32(math.huge)", nullptr, "number is not finite"},
        {"Int32(-math.huge)", nullptr, "number is not finite"},
        {"Int32(0/0)", nullptr, "number is not finite"},
        {"Int32('12')", "12", nullptr},
        {"UInt8(255)", "255", nullptr},
        {"UInt8(256)", nullptr, "number out of range"},
        {"UInt8(-1)", nullptr, "number out of range"},
        {"Int64(math.mininteger)", "-9223372036854775808", nullptr},
        {"Int64(2^63)", nullptr, "number out of range"},
        {"Float(1.5)", "1.5", nullptr},
        {"Float(math.huge)", nullptr, "number is not finite"},
        {"Float(0/0)", nullptr, "number is not finite"},
        {"Float(1e300)", nullptr, "number out of range"},
        {"Double(1e300)", "1e+300", nullptr},
        {"Double(-math.huge)", nullptr, "number is not finite"},
        // Numeric keys of a map read as text: the keys stay as they are
        // under lua_next ("10" and "20" count 2 each, "abc" 3).
        {"Count({[10] = 1, [20] = 2, abc = 3})", "15", nullptr},
        {"Count({[1.5] = 1, x = 1})", "4", nullptr},
        {"Count({[true] = 1})", nullptr, "bad argument #1 to 'Count'"},
    };
    for (auto& c : cases) {
        // The pcall inside the chunk turns an expected error into text, so DoString itself should
        // succeed for every row. Both globals are assigned each time, nil included, so no row sees
        // the outcome of the one before.
        std::string chunk = std::string("local ok, r = pcall(function() return ") + c.expr +
                            " end)\nresult = ok and tostring(r) or nil\nmessage = not ok and tostring(r) or nil";
        ASSERT_TRUE(state_.DoString(chunk)) << c.expr;
        lua_State* L = state_.L();
        lua_getglobal(L, "result");
        lua_getglobal(L, "message");
        // result was pushed first and is at -2. lua_tostring gives null for nil, which std::string
        // must not be built from, and the text is copied before the pop because Lua may free it
        // afterwards.
        std::string result = lua_isstring(L, -2) ? lua_tostring(L, -2) : "";
        std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 2);
        if (c.value) {
            EXPECT_EQ(result, c.value) << c.expr << " failed: " << message;
        } else {
            EXPECT_TRUE(result.empty()) << c.expr << " gave " << result;
            // Searched as a substring, since the message may carry a position or the function name
            // around the expected words.
            EXPECT_NE(message.find(c.error), std::string::npos) << c.expr << ": " << message;
        }
    }
}

TEST_F(BoundaryTest, AWeakObjectLivesUntilItsOwnCallReturns) {
    g_node = std::make_shared<Node>();
    Node::destroyed = 0;
    EXPECT_TRUE(state_.DoString(R"lua(
        local n = GetNode()
        assert(n:Release() == 7)        -- the last owner went during the call
        local ok, err = pcall(function() return n.value end)
        assert(not ok and tostring(err):find("destroyed"), tostring(err))
    )lua"));
    // Exactly one destruction: the call kept the node alive past g_node.reset(), and let it go on
    // return, so the later n.value found it destroyed.
    EXPECT_EQ(Node::destroyed, 1);
    EXPECT_EQ(g_node, nullptr);
}

TEST_F(BoundaryTest, PlainPointersCrossOnlyWhenTheirClassOptedIn) {
    // The refusal does not raise an error: the script receives nil and the reason goes to the log,
    // so the capture has to be in place before the chunk runs.
    LogCapture cap;
    EXPECT_TRUE(state_.DoString(R"lua(
        assert(GetPlain() == nil)
        assert(GetManager().n == 5)
    )lua"));
    EXPECT_TRUE(cap.Contains("a plain pointer of Plain cannot cross into scripts"));
}

}  // namespace
}  // namespace zimbrel

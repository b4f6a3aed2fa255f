#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/script/LuaBind.h"
#include "platform/script/LuaState.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

struct Shape {
    virtual ~Shape() = default;
    int sides = 0;
};
struct Square : Shape {
    Square() { sides = 4; }
    int size = 2;
};
struct Unbound : Shape {};

std::shared_ptr<Shape> g_kept;

class BindValuesTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        lua_State* L = state_.L();
        lua::LuaClass<Shape>(L, "Shape").Property("sides", &Shape::sides);
        lua::LuaClass<Square>(L, "Square").Base<Shape>().Constructor<>().Property("size", &Square::size);
        lua::Function(L, "MakeSquare", std::function<std::shared_ptr<Shape>()>([] { return std::make_shared<Square>(); }));
        lua::Function(L, "MakeOther", std::function<std::shared_ptr<Shape>()>([] { return std::make_shared<Unbound>(); }));
        lua::Function(L, "Keep", std::function<void(std::shared_ptr<Shape>)>([](std::shared_ptr<Shape> s) { g_kept = s; }));
        lua::Function(L, "Sum", std::function<int(std::map<std::string, int>)>([](std::map<std::string, int> m) {
                          int n = 0;
                          for (auto& [k, v] : m) n += v * int(k.size());
                          return n;
                      }));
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
    lua_gc(state_.L(), LUA_GCCOLLECT, 0);
    ASSERT_NE(g_kept, nullptr);
    EXPECT_EQ(static_cast<Square*>(g_kept.get())->size, 7);
    EXPECT_TRUE(state_.DoString("Keep(nil)"));
    EXPECT_EQ(g_kept, nullptr);
}

TEST_F(BindValuesTest, MapsConvertBothWays) {
    EXPECT_TRUE(state_.DoString(R"lua(
        assert(Sum({ ab = 2, c = 5 }) == 9)
        local t = Table()
        assert(t[1] == "a" and t[5] == "e")
        assert(not pcall(Sum, { ab = "x" }))
    )lua"));
}

}  // namespace
}  // namespace zimbrel

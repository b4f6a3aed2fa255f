// The account screens' script helpers on their own: texts by key with
// their {n} arguments, and the line breaking the answers and notes need
// (labels do not wrap by themselves).
#include <gtest/gtest.h>

#include "platform/core/FileUtil.h"
#include "platform/script/LuaState.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class AccountKitScriptTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto source = ReadFile(std::string(ZIMBREL_SOURCE_DIR) + "/package/scripts/Game/AccountKit.lua");
        ASSERT_TRUE(source);
        ASSERT_TRUE(lua.DoString(R"lua(
            UINodeManager = { Get = function(key)
                return ({ ["cache.videos"] = "Lesson videos: {1} ({2})", ["plain"] = "Plain" })[key]
            end })lua"));
        ASSERT_TRUE(lua.Load(*source, "AccountKit"));
        ASSERT_EQ(lua_pcall(lua.L(), 0, 1, 0), LUA_OK);
        lua_setglobal(lua.L(), "Kit");
    }
    // The string a Lua expression gives.
    std::string Eval(const std::string& expr) {
        if (!lua.DoString("result = " + expr)) return "<error>";
        lua_getglobal(lua.L(), "result");
        size_t n = 0;
        const char* s = lua_tolstring(lua.L(), -1, &n);
        std::string out = s ? std::string(s, n) : "<not a string>";
        lua_pop(lua.L(), 1);
        return out;
    }
    LuaState lua;
};

TEST_F(AccountKitScriptTest, TextsFillTheirArgumentsAndAMissingKeyShowsItself) {
    struct Case {
        const char* expr;
        const char* text;
    } cases[] = {
        {R"(Kit.Text("cache.videos", 2, "4 KB"))", "Lesson videos: 2 (4 KB)"},
        {R"(Kit.Text("cache.videos", 2))", "Lesson videos: 2 ()"},
        {R"(Kit.Text("plain", "unused"))", "Plain"},
        {R"(Kit.Text("no.such.key"))", "no.such.key"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expr), c.text) << c.expr;
}

TEST_F(AccountKitScriptTest, WrapBreaksAtSpacesOrAnywhereInATextWithoutThem) {
    struct Case {
        const char* text;
        int width;
        const char* lines;
    } cases[] = {
        {"a b c", 3, "a b\nc"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"a longword x", 4, "a\nlongword\nx"},  // a word longer than a line stays whole
        {"  spaced   out  ", 20, "spaced out"},
        {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A", 2,  // five kana: no spaces
         "\xE3\x81\x82\xE3\x81\x84\n\xE3\x81\x86\xE3\x81\x88\n\xE3\x81\x8A"},
        {"", 5, ""},
    };
    for (const Case& c : cases) {
        lua_pushstring(lua.L(), c.text);
        lua_setglobal(lua.L(), "input");
        EXPECT_EQ(Eval("Kit.Wrap(input, " + std::to_string(c.width) + ")"), c.lines) << c.text;
    }
}

}  // namespace
}  // namespace zimbrel

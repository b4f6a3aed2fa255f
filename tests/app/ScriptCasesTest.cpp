// The scripts' own logic, tested in the app's script state: the app boots
// headless to its sign-in screen (Main has run with the seven managers), then
// each case file of tests/app/scripts runs through the small runner there.
// One test per case file; every failing case is reported with its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/script/LuaState.h"
#include "shell/root/LuaManager.h"
#include "tests/app/AppRoad.h"

extern "C" {
#include <lua.h>
}

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

const fs::path kCases = fs::path(ZIMBREL_SOURCE_DIR) / "tests/app/scripts";

std::vector<std::string> CaseFiles() {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(kCases))
        if (e.path().filename().string().ends_with("_cases.lua")) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A field of the table on the stack's top, as text.
std::string Field(lua_State* L, const char* name) {
    lua_getfield(L, -1, name);
    const char* s = lua_tostring(L, -1);
    std::string out = s ? s : "";
    lua_pop(L, 1);
    return out;
}

struct CaseRun {
    lua_Integer passed = 0;
    std::vector<std::string> failures;  // "name\n  message"
};

// Runs the runner, then a case file's text, in the app's script state.
bool RunCases(const std::string& text, const std::string& chunk, CaseRun& out) {
    LuaState* lua = LuaManager::GetMainState();
    if (!lua || !lua->DoString(ReadText(kCases / "runner.lua"), "runner.lua") || !lua->DoString(text, chunk)) return false;
    lua_State* L = lua->L();
    lua_getglobal(L, "CaseResults");
    lua_getfield(L, -1, "passed");
    out.passed = lua_tointeger(L, -1);
    lua_pop(L, 1);
    lua_getfield(L, -1, "failures");
    for (lua_Integer i = 1; i <= lua_Integer(lua_rawlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        out.failures.push_back(Field(L, "name") + "\n  " + Field(L, "message"));
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return true;
}

class ScriptCasesTest : public test::AppRoadTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ScriptCasesTest, Passes) {
    ASSERT_TRUE(BootToSignIn()) << Narrated();
    const size_t errors = ErrorCount();
    CaseRun run;
    ASSERT_TRUE(RunCases(ReadText(kCases / GetParam()), GetParam(), run)) << "the case file does not run";
    for (const auto& f : run.failures) ADD_FAILURE() << f;
    EXPECT_GT(run.passed + lua_Integer(run.failures.size()), 0) << "no case ran";
    EXPECT_EQ(ErrorsSince(errors), "");
}

// The runner's own control: a failing case is reported by name, the
// others still run.
class ScriptRunnerTest : public test::AppRoadTest {};
TEST_F(ScriptRunnerTest, AFailingCaseIsReportedAndTheOthersRun) {
    ASSERT_TRUE(BootToSignIn());
    CaseRun run;
    ASSERT_TRUE(RunCases(R"lua(
        describe("outer", function()
            it("fails", function() assert.equal(1, 2) end)
            it("passes", function() assert.truthy(true) end)
            it("throws", function() error("boom") end)
        end)
    )lua", "control", run));
    EXPECT_EQ(run.passed, 1);
    ASSERT_EQ(run.failures.size(), 2u);
    EXPECT_NE(run.failures[0].find("outer / fails"), std::string::npos) << run.failures[0];
    EXPECT_NE(run.failures[0].find("expected 1, got 2"), std::string::npos) << run.failures[0];
    EXPECT_NE(run.failures[1].find("boom"), std::string::npos) << run.failures[1];
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptCasesTest, ::testing::ValuesIn(CaseFiles()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                             std::string n = p.param.substr(0, p.param.size() - 4);
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace zimbrel

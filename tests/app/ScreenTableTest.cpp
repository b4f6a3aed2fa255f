// Every script screen id (`Screens.ids` in the package's scripts) opens from
// its caller as a screen made from its template, and Back returns to the
// caller, with no error line logged on the way. The rows come from the
// scripts' own list; each row names its caller and, where the caller has
// one, the button that opens it. An id whose template is not in the package
// yet is skipped with the template's name.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/render/TextLayout.h"
#include "platform/script/LuaState.h"
#include "platform/ui/FontMetrics.h"
#include "shell/config/Config.h"
#include "shell/modules/UIBase.h"
#include "shell/modules/UIDataFactory.h"
#include "shell/root/LuaManager.h"
#include "tests/app/AppRoad.h"

extern "C" {
#include <lua.h>
}

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

// The ids of `Screens.ids = { ... }` in the package's Screens.lua.
std::vector<int> ScriptScreenIds() {
    std::ifstream in(ZIMBREL_SOURCE_DIR "/package/scripts/Game/Screens.lua");
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    std::vector<int> ids;
    // (std::regex is avoided: GCC's optimiser warns inside it.)
    const size_t at = s.find("Screens.ids");
    const size_t open = s.find('{', at == std::string::npos ? s.size() : at);
    const size_t close = s.find('}', open == std::string::npos ? s.size() : open);
    if (at == std::string::npos || open == std::string::npos || close == std::string::npos) return ids;
    int value = -1;
    for (size_t i = open + 1; i <= close; ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i]))) {
            value = (value < 0 ? 0 : value * 10) + (s[i] - '0');
        } else if (value >= 0) {
            ids.push_back(value);
            value = -1;
        }
    }
    return ids;
}

// Where each screen is opened from. `button`: the caller's button that opens
// it (empty: the caller opens it through the module manager, as the screens
// of other groups do until their buttons land). `back`: the screen's own way
// back when it has one (a button), else the module manager's history.
// `window`: the caller opens it as a window over itself.
struct Caller {
    int caller;
    std::string button;
    std::string back;
    bool window = false;
};
const std::map<int, Caller>& Callers() {
    static const std::map<int, Caller> rows = {
        {2, {4, "", ""}},          // sign-in (the account screens lead to it)
        {3, {14, "BtnBlueTooth", ""}},
        {4, {3, "btnSkip", "-"}},  // the menu is the bottom of the history
        {8, {4, "btnTuner", ""}},
        {9, {4, "btnCourse", "btnBack"}},
        {10, {9, "btnLevel1", "btnBack"}},
        {11, {4, "btnLibrary", "btnBack"}},
        {15, {4, "btnUserCenter", ""}},
        {16, {15, "", ""}},
        {18, {15, "", ""}},
        {20, {15, "", ""}},
        {21, {4, "btnUtil", ""}},
        {23, {4, "btnStrike", "btnBack"}},
        {26, {14, "BtnCustomLight", "btnBack"}},
        {27, {4, "btnSongSearch", "btnBack"}},
        {32, {23, "btnStrikeLevel0", "btnBack"}},
        {33, {23, "btnChordToStrike", "btnBack"}},
        {34, {4, "", "btnHome"}},
        {35, {4, "", "btnGo", true}},  // over the strum trainer; Continue closes it
        {37, {21, "", ""}},
        {40, {21, "", ""}},
        {41, {23, "btnFinger", "btnBack"}},
    };
    return rows;
}

// The template a module id is made from, and whether the package has it.
std::string TemplateName(int id) {
    auto name = Config::Instance()->GetModuleName(id);
    return name ? *name : std::string();
}
bool TemplateExists(const std::string& name) {
    return !name.empty() && fs::exists(fs::path(ZIMBREL_SOURCE_DIR) / "package/UI" / (name + ".json"));
}

// What a learner reads: every shown label that shrinks to fit its box is
// drawn at no less than 60% of its size. A line far too long for its box
// shrinks to a smudge; such a label wants room or lines of its own.
std::string ShrunkLabels(const UIBase& screen) {
    std::string out;
    for (UILabel* l : screen.gameObject()->GetComponentsInChildren<UILabel>()) {
        if (l->overflowMethod != UILabelOverflow::ShrinkContent || l->StripEncoding().empty()) continue;
        const int drawn = TextLayout::Layout(*l, FontMetrics::Current()).fontSize;
        if (drawn * 10 < l->fontSize * 6)
            out += l->gameObject()->name + " \"" + l->text() + "\" drawn at " + std::to_string(drawn) + " of " +
                   std::to_string(l->fontSize) + "\n";
    }
    return out;
}

class ScreenTableTest : public test::AppRoadTest, public ::testing::WithParamInterface<int> {
protected:
    // Boot, guest, skip pairing: the main menu.
    bool ToMainMenu() {
        return BootToSignIn() && TapTo({"btnGuest", "btnSkip"}, int(EModuleLayerUk::mainUI));
    }
    // A module opens over its caller with history; a window over it.
    static bool OpenByManager(int id, bool window = false) {
        ModuleManager* mm = Modules();
        auto data = UIDataFactory::GetUIData(id);
        if (!mm || !data) return false;
        if (window) {
            mm->OpenWindow(data, EModuleTransitionType::eDirectOpen);
            return Run(5, [&] { return Shown(id); });
        }
        mm->OpenModule(data, EModuleTransitionType::eFadeInOut);
        return Run(5, [&] { return OpenModule() == id; });
    }
    static bool Shown(int id) {
        UIBase* s = Modules() ? Modules()->Instance(id) : nullptr;
        return s && s->gameObject()->activeInHierarchy();
    }
};

TEST_P(ScreenTableTest, OpensFromItsCallerAndGoesBack) {
    const int id = GetParam();
    auto row = Callers().find(id);
    ASSERT_NE(row, Callers().end()) << "module " << id << " has no caller in the table: add its row";
    const Caller& c = row->second;
    ASSERT_TRUE(ToMainMenu()) << Narrated();
    const std::string name = TemplateName(id);
    if (!TemplateExists(name)) GTEST_SKIP() << "module " << id << ": template " << (name.empty() ? "(none named in Config/config.json's moduleIdToResNameMap)" : name) << " is not in the package yet";
    const std::string callerName = TemplateName(c.caller);
    if (!TemplateExists(callerName)) GTEST_SKIP() << "module " << id << ": its caller's template " << callerName << " is not in the package yet";

    if (c.caller != int(EModuleLayerUk::mainUI)) {
        ASSERT_TRUE(OpenByManager(c.caller)) << "caller " << c.caller;
    }
    Pump(1);
    const size_t errors = ErrorCount();
    if (!c.button.empty()) {
        ASSERT_TRUE(TapTo({c.button}, id)) << "tapping " << c.button << " on " << callerName << "\n" << Narrated();
    } else {
        ASSERT_TRUE(OpenByManager(id, c.window)) << Narrated();
    }
    UIBase* screen = Modules()->Instance(id);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->gameObject()->activeInHierarchy());
    EXPECT_EQ(screen->gameObject()->name.rfind(name, 0), 0u) << screen->gameObject()->name << " is not made from " << name;
    Pump(1);
    EXPECT_EQ(ShrunkLabels(*screen), "") << "on " << name;

    if (c.back != "-") {
        if (!c.back.empty()) {
            ASSERT_TRUE(TapTo({c.back}, c.caller)) << "Back (" << c.back << ") from " << name << " lands on " << OpenModule() << "\n" << Narrated();
            if (c.window) {
                EXPECT_TRUE(Run(2, [&] { return !Shown(id); })) << name << " stays open";
            }
        } else {
            ASSERT_TRUE(Modules()->GoBack()) << "no history behind " << name;
            ASSERT_TRUE(Run(5, [&] { return OpenModule() == c.caller; })) << OpenModule();
        }
        Pump(1);
    }
    EXPECT_EQ(ErrorsSince(errors), "") << "on the way to " << name << " and back";
}

INSTANTIATE_TEST_SUITE_P(ScriptScreens, ScreenTableTest, ::testing::ValuesIn(ScriptScreenIds()),
                         [](const ::testing::TestParamInfo<int>& p) { return "id" + std::to_string(p.param); });

// The table reads the ids the scripts register: the same list, none lost.
class ScreenIdsTest : public test::AppRoadTest {};
TEST_F(ScreenIdsTest, TheTableReadsTheScriptsOwnList) {
    ASSERT_TRUE(BootToSignIn());
    LuaState* lua = LuaManager::GetMainState();
    ASSERT_NE(lua, nullptr);
    lua_State* L = lua->L();
    ASSERT_TRUE(lua->DoString("ScreenIdsForTest = require('Game.Screens').ids", "test"));
    lua_getglobal(L, "ScreenIdsForTest");
    std::vector<int> live;
    for (lua_Integer i = 1; lua_rawgeti(L, -1, i) == LUA_TNUMBER; ++i) {
        live.push_back(int(lua_tointeger(L, -1)));
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    EXPECT_EQ(live, ScriptScreenIds());
    EXPECT_GE(live.size(), 21u);
}

}  // namespace
}  // namespace zimbrel

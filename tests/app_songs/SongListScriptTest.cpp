// The song list's logic as the scripts run it (package/scripts/Game/
// SongList.lua in a bare script state with the JSON binding): the search's
// folding and matching, the merge of the catalogue with the package, the
// pages, the catalogue items, and what a chart tells of its strums and key
// chord.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/FileUtil.h"
#include "platform/script/LuaState.h"
#include "platform/script/ScriptBinders.h"
#include "shell/root/bindings/ScriptBindings.h"

namespace zimbrel {
namespace {

// Each test gets a Lua state of its own, with the script's table in the global SongList. The
// expectations are mostly Lua asserts: a failed one makes DoString return false, which fails the
// test. Every DoString call is a separate chunk, so anything a later call needs must be a global,
// not a local.
class SongListScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterScriptBindings();
        ScriptBinders::BindAll(lua.L());
        auto text = ReadFile(std::string(ZIMBREL_SOURCE_DIR) + "/package/scripts/Game/SongList.lua", 1 << 20);
        // The stubs must be in place before the script's text runs, because require looks in
        // package.preload before it searches for files.
        ASSERT_TRUE(text);
        // The modules it leans on for files and nodes are not what is tested.
        ASSERT_TRUE(lua.DoString(R"lua(
            package.preload["Game.Configuration"] = function() return {} end
            package.preload["Game.ScreenTools"] = function() return {} end
        )lua", "preload"));
        ASSERT_TRUE(lua.DoString("SongList = (function(...)\n" + *text + "\nend)()", "SongList.lua"));
        ASSERT_TRUE(lua.DoString(R"lua(
            songs = {
                { title = "Frère Jacques", singer = "Traditional" },
                { title = "Yankee Doodle", singer = "Traditional" },
                { title = "Greensleeves", singer = "Anon." },
                { title = "When the Saints Go Marching In", singer = "Traditional" },
            }
            function titles(list)
                local t = {}
                for _, s in ipairs(list) do t[#t + 1] = s.title end
                return table.concat(t, "|")
            end
        )lua", "fixture"));
    }
    // The ASSERT leaves only this helper; the calling test goes on after a failed chunk.
    void Run(const std::string& code) { ASSERT_TRUE(lua.DoString(code, "test")) << code; }
    // Hands text over as a value, so quotes or brackets in a JSON file need no escaping as they
    // would inside Lua source.
    void SetText(const char* name, const std::string& value) {
        lua_pushlstring(lua.L(), value.data(), value.size());
        lua_setglobal(lua.L(), name);
    }
    // A global that is nil, or neither string nor number, reads as "". The copy is made before the
    // pop, as Lua guarantees the pointer only while the value is on the stack.
    std::string Text(const char* name) {
        lua_getglobal(lua.L(), name);
        const char* v = lua_tostring(lua.L(), -1);
        std::string out = v ? v : "";
        lua_pop(lua.L(), 1);
        return out;
    }
    LuaState lua;
};

// Results are compared as titles joined by "|", so order counts too. "tradition" leaves out
// Greensleeves, whose singer is "Anon.". As Lua patterns, "(" would raise an error and "%a" would
// match any letter; as plain text both find nothing.
TEST_F(SongListScriptTest, TheSearchFoldsCaseAccentsAndBlanks) {
    Run(R"lua(
        assert(SongList.Fold("  FRÈRE   Jacques ") == "frere jacques", SongList.Fold("  FRÈRE   Jacques "))
        assert(SongList.Fold("ÀÉÎÕÜÇÑ") == "aeiouc" .. "n")
        local cases = {
            { "FRERE", "Frère Jacques" },          -- typed without the accent
            { "frère", "Frère Jacques" },
            { "doo", "Yankee Doodle" },
            { "anon", "Greensleeves" },            -- the singer
            { "go  marching", "When the Saints Go Marching In" },
            { "tradition", "Frère Jacques|Yankee Doodle|When the Saints Go Marching In" },
            { "", "" },                             -- nothing typed finds nothing
            { "   ", "" },
            { "QXZ", "" },                          -- the negative control
            { "(", "" },                            -- plain text, not a pattern
            { "%a", "" },
        }
        for _, c in ipairs(cases) do
            local got = titles(SongList.Search(songs, c[1]))
            assert(got == c[2], "'" .. c[1] .. "' found '" .. got .. "'")
        end
    )lua");
}

// Of four entries two survive. The number 7 becomes the string "7", and s12 also fills bgm and
// sdata, which its entry lacks. "Yankee doodle" differs from the package's title only in case, so
// merging four songs with two gives five.
TEST_F(SongListScriptTest, TheCatalogueJoinsThePackageWithoutTwins) {
    Run(R"lua(
        local cat = SongList.FromCatalogue({
            { id = 7, name = "Yankee doodle", singer = "Web" },      -- a twin by title
            { id = "s12", title = "Scarborough Fair", author = "Traditional", cover = "sf" },
            { name = "No id" },                                     -- cannot be fetched
            "not a table",
        })
        assert(#cat == 2, #cat)
        assert(cat[1].id == "7" and cat[1].gtp == "7" and cat[1].source == "catalogue")
        local sf = cat[2]
        assert(sf.singer == "Traditional" and sf.coverName == "sf" and sf.bgm == "s12" and sf.sdata == "s12")
        local all = SongList.Merge(songs, cat)
        assert(titles(all) == titles(songs) .. "|Scarborough Fair", titles(all))
        assert(all[2].source == nil, "the package's copy is kept")
        assert(#SongList.Merge(nil, nil) == 0)
    )lua");
}

// Seven songs at six a page make two pages, the second holding only s7. Page 9 is brought down to
// 2 and page 0 up to 1; an empty list still counts as one page.
TEST_F(SongListScriptTest, PagesHoldTheirShareAndStayInRange) {
    Run(R"lua(
        local seven = {}
        for i = 1, 7 do seven[i] = { title = "s" .. i } end
        local cases = {   -- page asked, page given, pages, titles
            { 1, 1, 2, "s1|s2|s3|s4|s5|s6" }, { 2, 2, 2, "s7" }, { 9, 2, 2, "s7" }, { 0, 1, 2, "s1|s2|s3|s4|s5|s6" },
        }
        for _, c in ipairs(cases) do
            local shown, pages, page = SongList.Page(seven, c[1], 6)
            assert(page == c[2] and pages == c[3] and titles(shown) == c[4], c[1] .. ": " .. titles(shown))
        end
        local shown, pages, page = SongList.Page({}, 3, 6)
        assert(#shown == 0 and pages == 1 and page == 1)
    )lua");
}

// Measure 3 comes first but has no strum, so the pattern is measure 1's, with 0 for the beat
// without a stroke. The key is the chord on the most beats, not the first one played, which would
// be Am. Without any strum the pattern is "0,0,0,0", and the key is still found.
TEST_F(SongListScriptTest, AChartGivesItsFirstStrummedMeasureAndItsKeyChord) {
    Run(R"lua(
        local function beat(dir, chord)
            return { stroke = dir and { direction = dir } or nil, chord = chord and { chordType = chord } or nil }
        end
        -- Played in the loop's order (3 before 1); measure 3 has no strum.
        local chart = Json.Decode(Json.Encode({
            loop = "3@|@1@|@2",
            measures = {
                { index = 1, beats = { beat(-1, "G"), beat(nil, "G"), beat(1, "C"), beat(-1, "C") } },
                { index = 2, beats = { beat(-1, "C"), beat(-1, "C") } },
                { index = 3, beats = { beat(nil, "Am"), beat(nil, nil) } },
            },
        }))
        local stroke, key = SongList.ChartFacts(chart)
        assert(stroke == "-1,0,1,-1", stroke)
        assert(key == "C", key)   -- four beats of C, two of G, one of Am
        local s, k = SongList.ChartFacts(nil)
        assert(s == "0,0,0,0" and k == "")
        s, k = SongList.ChartFacts({ measures = { { index = 1, beats = { beat(nil, "F") } } } })
        assert(s == "0,0,0,0" and k == "F", s .. k)   -- no loop: the measures' order
    )lua");
}

// Every song of the package has a strum pattern and a key chord in its chart.
TEST_F(SongListScriptTest, EveryPackageSongHasStrumsAndAKeyChord) {
    const std::string dir = std::string(ZIMBREL_SOURCE_DIR) + "/package/";
    auto list = ReadFile(dir + "Config/songlibrary.json", 1 << 20);
    ASSERT_TRUE(list);
    SetText("libraryText", *list);
    // The minimum of five keeps the loop below from passing on an empty library.
    Run("library = Json.Decode(libraryText).songData; assert(#library >= 5)");
    // Past the last entry library[i] is nil, so gtp becomes '' and the loop ends; with five songs
    // that is at i = 6.
    for (int i = 1;; ++i) {
        Run("gtp = library[" + std::to_string(i) + "] and library[" + std::to_string(i) + "].gtp or ''");
        const std::string gtp = Text("gtp");
        if (gtp.empty()) break;
        auto chart = ReadFile(dir + "Cource/" + gtp + ".json", 16 << 20);
        ASSERT_TRUE(chart) << gtp;
        SetText("chartText", *chart);
        // "0,0,0,0" is what ChartFacts gives when it finds no strum, so it counts as a failure
        // here. gtp is still set from the earlier chunk and names the song in the message.
        Run(R"lua(
            local stroke, key = SongList.ChartFacts(Json.Decode(chartText))
            assert(stroke ~= "0,0,0,0" and stroke:find("^[-01,]+$"), gtp .. ": " .. stroke)
            assert(key ~= "", gtp)
        )lua");
    }
}

}  // namespace
}  // namespace zimbrel

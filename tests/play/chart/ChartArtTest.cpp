// The sprites the chart screen, the play base, the measure strip and the ball
// lane set by name at run time: each must name art in the atlas of the node
// it lands on (the build's art check sees only the names a template holds).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/core/FileUtil.h"
#include "play/music/PlaySprites.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The atlas of the UISprite at `path` ("A/B/C" below the root), or "?" when
// there is no such sprite node.
std::string AtlasAt(const json& node, const std::string& path) {
    const json* n = &node;
    size_t from = 0;
    while (from <= path.size()) {
        size_t to = path.find('/', from);
        std::string part = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
        const json* next = nullptr;
        if (n->contains("children"))
            for (const auto& c : (*n)["children"])
                if (c.is_object() && c.value("name", "") == part) next = &c;
        if (!next) return "?";
        n = next;
        if (to == std::string::npos) break;
        from = to + 1;
    }
    if (n->contains("components"))
        for (const auto& c : (*n)["components"])
            if (c.is_object() && c.value("type", "") == "UISprite") return c.value("atlas", "");
    return "?";
}

std::set<std::string> SpritesOf(const std::string& atlas) {
    std::set<std::string> out;
    auto text = ReadFile((fs::path(ZIMBREL_BINARY_DIR) / "atlases" / (atlas + ".json")).string());
    if (!text) return out;
    auto table = json::parse(*text, nullptr, false);
    if (table.is_discarded() || !table.contains("sprites")) return out;
    for (const auto& [name, frame] : table["sprites"].items()) out.insert(name);
    return out;
}

// The lower-case chord names of the package's charts, as the strip and the
// lane lower them.
std::vector<std::string> PackagedChords() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(ZIMBREL_SOURCE_DIR) / "package/Cource")) {
        if (e.path().extension() != ".json") continue;
        auto text = ReadFile(e.path().string());
        auto chart = text ? json::parse(*text, nullptr, false) : json();
        if (!chart.is_object() || !chart.contains("measures")) continue;
        for (const auto& m : chart["measures"])
            for (const auto& b : m.is_object() && m.contains("beats") ? m["beats"] : json::array())
                if (b.is_object() && b.contains("chord") && b["chord"].is_object() && b["chord"].contains("chordType") &&
                    b["chord"]["chordType"].is_string()) {
                    std::string c = b["chord"]["chordType"].get<std::string>();
                    for (auto& ch : c) ch = char(std::tolower(static_cast<unsigned char>(ch)));
                    if (!c.empty()) names.insert(c);
                }
    }
    return {names.begin(), names.end()};
}

TEST(ChartArtTest, EverySpriteTheCodeSetsHasArtInItsNodesAtlas) {
    auto text = ReadFile((fs::path(ZIMBREL_SOURCE_DIR) / "package/UI/UI_GameFall.json").string());
    ASSERT_TRUE(text);
    const json tpl = json::parse(*text);

    std::vector<std::string> chords = PackagedChords();
    ASSERT_FALSE(chords.empty());
    // Every root letter has its colour, so every one needs its ball and arrow
    // (a library song may hold any chord).
    for (const char* root : {"a", "b", "c", "d", "e", "f", "g"}) chords.push_back(root);

    std::vector<std::string> digits, names, balls, arrows = {sprites::kStrikeArrow, sprites::kLibraryArrow,
                                                              sprites::ChordArrow("")};
    for (int d = 0; d <= 9; ++d) digits.push_back(sprites::ComboDigit(d));
    for (const auto& c : PackagedChords()) names.push_back(sprites::ChordName(c));
    balls.push_back(sprites::kLibraryBall);
    for (const auto& c : chords) {
        balls.push_back(sprites::AirBall(c));
        arrows.push_back(sprites::ChordArrow(c));
    }
    const std::vector<std::string> countDown(sprites::kCountDown.begin(), sprites::kCountDown.end());
    const std::vector<std::string> bands(sprites::kBeatBands.begin(), sprites::kBeatBands.end());

    struct Node {
        const char* path;
        const std::vector<std::string>* names;
    } nodes[] = {
        {"TimeCounter", &countDown},
        {"ComboX/ComboXX/Combo1", &digits},
        {"ComboX/ComboXX/Combo2", &digits},
        {"PanelGameFall/Com_Measure/BeatLine", &bands},
        {"PanelGameFall/Com_Measure/Beat/StrokeUp", &arrows},
        {"PanelGameFall/Com_Measure/Beat/gameChordName", &names},
        {"PanelGameFall/Com_Measure/Beat/ComChord/AirBallTex", &balls},
        {"PanelGameFall/Com_Measure/Beat/ComChord/gameChordName", &names},
        {"Com_Chord/Ball/AirBallTex", &balls},
        {"Com_Chord/Ball/gameChordName", &names},
    };
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.path);
        std::string atlas = AtlasAt(tpl, n.path);
        ASSERT_NE(atlas, "?") << "no sprite node";
        std::set<std::string> art = SpritesOf(atlas);
        EXPECT_FALSE(art.empty()) << "no atlas \"" << atlas << "\"";
        for (const auto& s : *n.names)
            EXPECT_TRUE(art.count(s)) << "no art for (atlas \"" << atlas << "\", spriteName \"" << s << "\")";
    }
}

}  // namespace
}  // namespace zimbrel

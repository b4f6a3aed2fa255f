/*
 * Parses JSON interface templates and copies them into live node trees, then loads localisation
 * tables from CSV and looks up texts by key. A parsed template keeps an inactive tree, and
 * Instantiate makes copies of it under a given parent. Localization is process-wide and loads its
 * table when needed, so its tests reset it around each case and call MarkNotLoaded when a new
 * source should take effect. Bad templates give a null result, and a missing text gives back its
 * key.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/UITemplate.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class TemplateTest : public test::EngineTest {};

// Each child covers one matter: "bg" has fields and a reference to a node by name, "hidden" starts
// inactive, "odd" names a component type that does not exist, and "off" holds a button that is
// disabled from the start.
constexpr const char* kTemplate = R"({
  "name": "Card", "layer": 5,
  "components": [ {"type": "UIPanel", "alpha": 0.5, "clipRegion": [0, -130, 400, 300]} ],
  "children": [
    {"name": "bg", "position": [1, 2, 0],
     "components": [ {"type": "UISprite", "spriteName": "chordLibUnselect", "width": 58, "height": 32,
                      "color": [1, 0, 0], "collider": true, "spriteType": "Filled", "fillAmount": 0.25},
                     {"type": "UIButton", "tweenTarget": "bg"},
                     {"type": "TweenAlpha", "from": 0, "to": 1, "duration": 0.5, "enabled": false} ]},
    {"name": "hidden", "active": false,
     "components": [ {"type": "UILabel", "text": "[FF0000]x[-]", "fontSize": 10} ]},
    {"name": "odd", "components": [ {"type": "NoSuchKind"} ]},
    {"name": "off", "components": [ {"type": "UISprite", "color": [0, 1, 0]},
                                   {"type": "UIButton", "isEnabled": false, "disabledColor": [0.5, 0.5, 0.5]} ]}
  ]
})";

TEST_F(TemplateTest, BuildsNodesFieldsAndReferencesAndCopiesPointIntoTheCopy) {
    LogCapture logs;
    auto t = UITemplate::Parse(kTemplate, "Card");
    ASSERT_NE(t, nullptr);
    // An unknown component type is logged during parsing and does not fail the template.
    EXPECT_TRUE(logs.Contains("unknown component type NoSuchKind"));
    GameObject* r = t->root();
    EXPECT_FALSE(r->activeInHierarchy());  // parked
    auto parent = GameObject::Create("parent");
    auto copy = t->Instantiate(parent.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Card");
    EXPECT_EQ(copy->layer, 5);
    EXPECT_FLOAT_EQ(copy->GetComponent<UIPanel>()->alpha, 0.5f);
    EXPECT_FLOAT_EQ(copy->GetComponent<UIPanel>()->clipY, -130);
    auto* bg = copy->transform().Find("bg")->gameObject();
    EXPECT_EQ(bg->transform().localPosition, (Vec3{1, 2, 0}));
    auto* sp = bg->GetComponent<UISprite>();
    EXPECT_EQ(sp->spriteName, "chordLibUnselect");
    EXPECT_EQ(sp->width, 58);
    EXPECT_EQ(sp->type, UISpriteType::Filled);
    EXPECT_FLOAT_EQ(sp->fillAmount(), 0.25f);
    // The template gives three colour numbers, and the missing alpha becomes 1.
    EXPECT_EQ(sp->color, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(bg->GetComponent<TweenAlpha>()->enabled());
    EXPECT_EQ(bg->GetComponent<UIButton>()->tweenTarget.get(), bg);  // not the template's node
    auto* hidden = copy->transform().Find("hidden")->gameObject();
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(hidden->GetComponent<UILabel>()->text(), "[FF0000]x[-]");
    // A button authored disabled shows its disabled colour and, once
    // enabled, the widget's own.
    auto* off = copy->transform().Find("off")->gameObject();
    auto* ob = off->GetComponent<UIButton>();
    EXPECT_FALSE(ob->isEnabled());
    EXPECT_EQ(off->GetComponent<UISprite>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    // The disabled colour has been painted over the sprite, so the button must have remembered the
    // authored green through the copy to put it back.
    ob->SetIsEnabled(true);
    EXPECT_EQ(off->GetComponent<UISprite>()->color, (Color{0, 1, 0, 1}));
}

TEST_F(TemplateTest, BadInputIsRefusedWithALog) {
    LogCapture logs;
    EXPECT_EQ(UITemplate::Parse("{not json", "bad"), nullptr);
    EXPECT_TRUE(logs.Contains("not valid JSON"));
    // Valid JSON, but an array: the top level has to be an object.
    EXPECT_EQ(UITemplate::Parse("[1,2]", "arr"), nullptr);
    std::string deep = "{\"children\":[";
    // The brackets balance, with 101 children arrays opened and 101 closed around an innermost
    // empty object. The text is therefore valid JSON and can be refused only for its depth.
    for (int i = 0; i < 100; ++i) deep += "{\"children\":[";
    deep += "{}";
    for (int i = 0; i < 101; ++i) deep += "]}";
    EXPECT_EQ(UITemplate::Parse(deep, "deep"), nullptr);
    EXPECT_TRUE(logs.Contains("too deep"));
}

class LocalizationTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The table, the language and the loader are shared by all tests in the process, so they
        // are reset both before and after each one. That way neither an earlier test nor this one
        // can leak its settings.
        Localization::Reset();
    }
    void TearDown() override {
        Localization::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(LocalizationTest, ParsesQuotedFieldsAndLineBreaks) {
    // The three leading bytes are a UTF-8 byte order mark, which must not stick to the first
    // header. In the quoted field a doubled quote becomes one and the line break stays, the blank
    // line gives no row, and the last row needs no closing line break.
    auto rows = Localization::ParseCSV("\xEF\xBB\xBFKEY,English\r\nk1,\"a, \"\"b\"\"\nc\"\n\nk2,d");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "KEY");
    EXPECT_EQ(rows[1][1], "a, \"b\"\nc");
    EXPECT_EQ(rows[2][1], "d");
}

TEST_F(LocalizationTest, PackageTableHasEveryLanguageAndTheChoiceIsKept) {
    EXPECT_EQ(Localization::knownLanguages(), (std::vector<std::string>{"English", "Japanese", "chinese"}));
    EXPECT_EQ(Localization::Get("key102"), "Download failed");
    // A key with no entry comes back as itself, so a missing text shows up on screen as its key.
    EXPECT_EQ(Localization::Get("no-such-key"), "no-such-key");
    std::map<std::string, std::string> prefs;
    // A local map stands behind the preference hooks, so the test can see what SetLanguage stores
    // and what a reload reads.
    Localization::SetPreferenceAccess(
        [&](std::string_view k, std::string_view d) {
            auto it = prefs.find(std::string(k));
            return it == prefs.end() ? std::string(d) : it->second;
        },
        [&](std::string_view k, std::string_view v) { prefs[std::string(k)] = std::string(v); });
    EXPECT_TRUE(Localization::SetLanguage("chinese"));
    EXPECT_EQ(prefs["Language"], "chinese");
    EXPECT_EQ(Localization::Get("key102"), "下载失败");
    // An unknown language is refused, and the check after the reload shows that it did not replace
    // the stored "chinese".
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));
    // A reload picks the stored language again.
    Localization::MarkNotLoaded();
    EXPECT_EQ(Localization::language(), "chinese");
}

TEST_F(LocalizationTest, LoaderBytesReplaceTheBuiltInTable) {
    // The loader's table replaces the built-in one and is not merged with it, so a key it lacks
    // does not exist. No MarkNotLoaded is needed, because nothing has been looked up since SetUp
    // reset the table.
    Localization::SetLoader([](std::string_view) -> std::optional<std::string> {
        return std::string("KEY,English\nkey102,Custom text\n");
    });
    EXPECT_EQ(Localization::Get("key102"), "Custom text");
    EXPECT_FALSE(Localization::Exists("key130"));
    Localization::SetLoader([](std::string_view) { return std::optional<std::string>(); });
    // The custom table is already loaded, so it has to be marked stale before the new loader is
    // asked. That loader returns no bytes, and the built-in table is used again.
    Localization::MarkNotLoaded();
    EXPECT_EQ(Localization::Get("key102"), "Download failed");
}

}  // namespace
}  // namespace zimbrel

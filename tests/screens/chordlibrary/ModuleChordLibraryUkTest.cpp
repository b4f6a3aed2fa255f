// The chord library on the package's template, lighting through the play
// screens' fretboard seam (a recording fake here).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "screens/chordlibrary/ModuleChordLibraryUk.h"
#include "shell/config/Config.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "tests/fakes/play/PlayWorld.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

// Drives the chord library screen in a fake play world and checks its cards, its taps and its
// layout. The fixture puts a small chord list into the global config, opens the main menu, and
// then opens the library on top of it. Tests read the cards the screen made and compare their
// points with the template card. Taps are judged by the device calls and sounds that the world
// records. The virtual clock must be pumped after an opening or a Back, because part of the work
// happens later.
Ref<chorddata> Chord(const std::string& name, std::vector<int32_t> frets) {
    auto c = std::make_shared<chorddata>();
    c->chordType = name;
    c->defaultStrings = std::move(frets);
    return c;
}

class ChordLibraryTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = std::make_unique<test::PlayWorld>();
        ModuleChordLibraryUk::RegisterTemplate();
        // The chord list is global state, so it is saved here and put back in TearDown; otherwise
        // the four sample chords would leak into later tests. It has to be replaced before the
        // library opens, since the cards are made from it.
        saved = Config::allSimpleChord;
        Config::allSimpleChord = {Chord("C", {0, 0, 0, 3}), Chord("Am", {2, 2, 2, 0}), Chord("X", {-1, 0, 1, 0}),
                                  Chord("Wide", {1, 1, 1, 1, 1, 1})};
        world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI),
                                    EModuleTransitionType::eDirectOpen);
    }
    void TearDown() override {
        Config::allSimpleChord = saved;
        world.reset();
        EngineTest::TearDown();
    }
    // Opens the library and lets 0.2 s pass, which covers the grid layout due at 0.1 s. The
    // recorded sounds and device calls are then cleared, so a test sees only what its own actions
    // cause.
    ModuleChordLibraryUk* Open() {
        auto* s = dynamic_cast<ModuleChordLibraryUk*>(world->modules().OpenModule(
            std::make_shared<ModuleDataUKChordLibrary>(), EModuleTransitionType::eDirectOpen));
        world->Pump(0.2);
        world->sounds.clear();
        world->devices.calls.clear();
        return s;
    }
    RefDicObj* Card(ModuleChordLibraryUk* s, size_t i) { return s->allChordRef.at(i).get(); }
    UISprite* Point(RefDicObj* card, int k) { return card->GetUISprite("chordPoint" + std::to_string(k)); }
    // The template's own point height is the baseline: a card's point sits 35 units lower for each
    // fret after the first.
    float TemplateY(ModuleChordLibraryUk* s, int k) {
        return s->chordExample->GetUISprite("chordPoint" + std::to_string(k))->gameObject()->transform().localPosition.y;
    }
    void Tap(RefDicObj* card) { card->GetUIButton("ChordExample")->OnClick(); }
    std::unique_ptr<test::PlayWorld> world;
    std::vector<Ref<chorddata>> saved;
};

TEST_F(ChordLibraryTest, OneCardPerChordWithPointsAtTheirFrets) {
    LogCapture logs;
    ModuleChordLibraryUk* s = Open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->allChordRef.size(), 4u);
    RefDicObj* c = Card(s, 0);
    EXPECT_EQ(c->GetUILabel("chordName")->text(), "C");
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(Point(c, k)->gameObject()->activeSelf()) << k;
    EXPECT_TRUE(Point(c, 4)->gameObject()->activeSelf());
    // Fret 3 on string 4 is two steps below the first fret, 2 * 35 = 70. The three strings with
    // fret 0 show no point.
    EXPECT_EQ(Point(c, 4)->gameObject()->transform().localPosition.y, TemplateY(s, 4) - 70);
    RefDicObj* am = Card(s, 1);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(Point(am, k)->gameObject()->transform().localPosition.y, TemplateY(s, k) - 35);
    EXPECT_FALSE(Point(am, 4)->gameObject()->activeSelf());
    // Six strings on a four-point card: the two without a point are skipped.
    EXPECT_EQ(Card(s, 3)->GetUILabel("chordName")->text(), "Wide");
    // The capture began before the screen opened, so it covers the making of all four cards,
    // including the one with more strings than points.
    for (auto& l : logs.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    // The grid is laid out 0.1 s after the cards are made.
    EXPECT_NE(c->gameObject()->transform().localPosition.x, am->gameObject()->transform().localPosition.x);
}

TEST_F(ChordLibraryTest, TapsSelectAndLight) {
    ModuleChordLibraryUk* s = Open();
    struct Case {
        size_t card;
        std::string sent;
    };
    // Each light item is string:fret, with strings counted from 1. Frets {2, 2, 2, 0} give 1:2,
    // 2:2 and 3:2, while {-1, 0, 1, 0} gives just 3:1, as neither -1 nor 0 is lit. The last case
    // repeats card 2: tapping a selected card sends its lights again and keeps it selected.
    for (Case c : {Case{0, "left [4:3] 1"}, Case{1, "left [1:2,2:2,3:2] 1"}, Case{2, "left [3:1] 1"}, Case{2, "left [3:1] 1"}}) {
        world->devices.calls.clear();
        world->sounds.clear();
        Tap(Card(s, c.card));
        ASSERT_EQ(world->devices.calls.size(), 1u);
        EXPECT_EQ(world->devices.calls[0], c.sent) << c.card;
        EXPECT_EQ(world->sounds, std::vector<std::string>{"button1"});
        // The whole list is checked, so a card left selected from the previous tap would fail
        // here.
        for (size_t i = 0; i < s->allChordRef.size(); ++i)
            EXPECT_EQ(Card(s, i)->GetUISprite("ChordBg")->spriteName,
                      i == c.card ? "chordLibSelect" : "chordLibUnselect");
    }
}

TEST_F(ChordLibraryTest, ReopeningShowsEachChordOnceAndBackLightsTheIdleMarkers) {
    ModuleChordLibraryUk* s = Open();
    Tap(Card(s, 0));
    s->GetUIButton("btnBack")->OnClick();
    world->Pump(0.1);
    // The tap before Back already recorded its own sound, so this searches the list instead of
    // comparing it whole.
    EXPECT_NE(std::find(world->sounds.begin(), world->sounds.end(), "button2"), world->sounds.end());
    EXPECT_EQ(world->devices.calls.back(), "content 1");
    s = Open();
    world->Pump(0.1);
    EXPECT_EQ(s->allChordRef.size(), 4u);
    // Counts the grid's live children as well as the screen's list: cards of the first opening
    // must be gone from both, or the second opening would show eight. Destroyed objects can still
    // be among the children, so they are left out.
    size_t cards = 0;
    for (auto& ch : s->chordGrid->gameObject()->children())
        if (!ch->destroyed()) ++cards;
    EXPECT_EQ(cards, 4u);
}

TEST_F(ChordLibraryTest, AnEmptyListGivesAnEmptyGridAndAWorkingBack) {
    Config::allSimpleChord.clear();
    ModuleChordLibraryUk* s = Open();
    EXPECT_TRUE(s->allChordRef.empty());
    s->GetUIButton("btnBack")->OnClick();
    world->Pump(0.1);
    EXPECT_EQ(world->modules().Instance(19)->mTransform()->gameObject()->activeSelf(), false);
}

// The package's fourteen chords, three rows of cards: every card lies whole
// inside the scrolling view, and the view lies below the title.
TEST_F(ChordLibraryTest, EveryCardIsWholeInsideTheViewBelowTheTitle) {
    Config::allSimpleChord.clear();
    for (int i = 0; i < 14; ++i) Config::allSimpleChord.push_back(Chord("C" + std::to_string(i), {0, 0, 0, 3}));
    ModuleChordLibraryUk* s = Open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->allChordRef.size(), 14u);
    GameObject* view = s->GetUINode<UIPanel>("View")->gameObject();
    const UIRect clip = view->GetComponent<UIPanel>()->ClipRect();
    for (size_t i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        // The card's rectangle is taken in the view's own space, the same space as the clip
        // rectangle, so the edges can be compared directly.
        const UIRect card = Card(s, i)->GetUISprite("ChordExample")->RectRelativeTo(view->transform());
        EXPECT_GE(card.min.x, clip.min.x);
        EXPECT_LE(card.max.x, clip.max.x);
        EXPECT_GE(card.min.y, clip.min.y);
        EXPECT_LE(card.max.y, clip.max.y);
    }
    // The title and the view sit side by side under the screen's root.
    const Transform& root = view->parent()->transform();
    const UIRect title = s->GetUINode<UILabel>("lbTitle")->RectRelativeTo(root);
    // Adding the view's local height moves the top edge of its clip into the root's space, where
    // the title was measured. That top edge may touch the title's bottom edge but not pass it.
    EXPECT_LE(view->transform().localPosition.y + clip.max.y, title.min.y);
}

}  // namespace
}  // namespace zimbrel

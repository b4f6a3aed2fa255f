/*
 * Lays out measures on a ComUkMeasure strip and checks what comes out: beat positions, arrow and
 * chord looks, band lines, the fire look and the maps through which a screen finds its widgets.
 * The tests feed beats through Set or SetStrike, then read unsedBeat, unsedLine and the maps they
 * passed in. Set keys its entries by place in the timeline, while SetStrike keys labels and node
 * sets by beat.index. The beats per measure are static, so a test sets them before the layout that
 * depends on them. Objects dropped by a new layout go away at an engine tick.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "play/music/GameUtil.h"
#include "tests/play/widgets/WidgetFixture.h"

namespace zimbrel::test {
namespace {

using Maps = std::pair<std::map<int32_t, ComUkMeasure::WidgetList>, std::map<int32_t, Weak<UIWidget>>>;

// Heights by string, with string 1 first: an item "1:3" sits at -60 and "2:0" at -20. Four entries
// mean that string numbers outside 1 to 4 have no height.
const std::vector<float> kStrings = {-60, -20, 20, 60};

// The maps live as long as the test, and a layout keeps the keys it finds in them. A test that
// lays out twice and wants fresh entries therefore empties them in between.
class MeasureStripTest : public WidgetTest {
protected:
    // Lays a measure out whose beats are the timeline's from `offset` on.
    void Lay(const Ref<measureData>& m, bool fromLib, int offset = 0) {
        // The lead-in slots all share one beat with index -1. They push the measure's own beats to
        // later places, so that a key taken from the timeline differs from beat.index.
        timeline.assign(size_t(offset), Beat(-1, 1));
        for (auto& b : *m->beats) timeline.push_back(b);
        strip->Set(m, kStrings, timeline, maps.first, maps.second, fromLib, false);
    }
    // The index counts the beats that made an object, not the beats of the measure. The result is
    // null past the end and for a copy that has already been destroyed.
    RefDicObj* Copy(size_t i) {
        if (i >= strip->unsedBeat.size()) return nullptr;
        GameObject* g = strip->unsedBeat[i].get();
        return g ? g->GetComponent<RefDicObj>() : nullptr;
    }
    static bool Shown(const Component* c) { return c && c->gameObject()->activeSelf(); }
    // The note dots made under a beat copy, in order.
    static std::vector<RefDicObj*> Dots(RefDicObj* copy) {
        // Inactive and destroyed children are left out, so a hidden NoteCom does not count as a
        // dot.
        std::vector<RefDicObj*> out;
        for (auto& ch : copy->gameObject()->children())
            if (ch->name == "NoteCom" && ch->activeSelf() && !ch->destroyed())
                out.push_back(ch->GetComponent<RefDicObj>());
        return out;
    }
    std::vector<Ref<beat>> timeline;
    Maps maps;
};

TEST_F(MeasureStripTest, FirstFrameHidesTheTemplatesAndSetsTheDepth) {
    EXPECT_FLOAT_EQ(strip->transform().localPosition.z, -270);
    EXPECT_FLOAT_EQ(strip->transform().localPosition.y, -100);  // kept
    EXPECT_FALSE(strip->refdic->gameObject()->activeSelf());
    EXPECT_FALSE(strip->BeatLine->activeSelf());
    // The first frame makes no bands; they come with the first layout that finds a different
    // number of beats per measure.
    EXPECT_EQ(strip->currentBeatPerMea, 0);
    EXPECT_TRUE(strip->unsedLine.empty());
}

// Note, rest, strum, a strum beat without a note, and a note with bad items.
TEST_F(MeasureStripTest, SetPlacesBeatsByRunningPositionAndFillsTheMapsByTimelineIndex) {
    // Items are string:fret, separated by "@|@". The separator at the end leaves an empty last
    // item, which makes no dot and is not among the two malformed items logged below.
    auto note1 = WithNote(Beat(0, 1), "1:3@|@2:0@|@");
    auto rest = Beat(1, 0.5f);
    auto strum = Strum(2, 1, "C", -1);
    auto bare = WithChord(WithStroke(Beat(3, 1), 1), "G");
    auto note2 = WithNote(Beat(4, 0.5f), "x:1@|@1:2:3@|@5:1@|@0:1@|@2:1@|@4");
    LogCapture log;
    // With two lead-in slots the five beats take places 2 to 6: note1 is 2, the rest 3, the strum
    // 4, bare 5 and note2 6.
    Lay(Measure(7, {note1, rest, strum, bare, note2}), false, 2);

    // Only beats with a note make objects; the others only take their room.
    ASSERT_EQ(strip->unsedBeat.size(), 3u);
    // A beat starts at the sum of the lengths before it, times 600. The lengths 1, 0.5, 1, 1, 0.5
    // give starts 0, 1, 1.5, 2.5, 3.5, so the strum stands at 900 and note2 at 2100, though the
    // rest and bare drew nothing.
    float xs[] = {0, 1.5f * 600, 3.5f * 600};
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Copy(i)->transform().localPosition.x, xs[i]) << i;

    // Keys are places in the timeline (2 lead-in beats first), not beat.index.
    std::vector<int32_t> keys;
    for (auto& [k, v] : maps.first) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int32_t>{2, 4, 6}));
    // Only the strum beat has a chord widget to offer, so the second map has a single entry, at
    // key 4.
    ASSERT_EQ(maps.second.size(), 1u);

    // Note beat: one dot per item at its string's height, fret as written.
    auto dots = Dots(Copy(0));
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_FLOAT_EQ(dots[0]->transform().localPosition.y, -60);
    EXPECT_EQ(dots[0]->GetUINode<UILabel>("note")->text(), "3");
    EXPECT_FLOAT_EQ(dots[1]->transform().localPosition.y, -20);
    EXPECT_EQ(dots[1]->GetUINode<UILabel>("note")->text(), "0");
    // The two-dot note lists two widgets, the copy's IndicatorCom first. The strum, which has no
    // dots, still lists its indicator.
    EXPECT_EQ(maps.first[2].size(), 2u);
    EXPECT_EQ(maps.first[2][0].get(), Copy(0)->GetUINode<UISprite>("IndicatorCom"));
    EXPECT_FALSE(Shown(Copy(0)->GetUINode<UISprite>("StrokeUp")));
    EXPECT_FALSE(Shown(Copy(0)->GetUINode<UILabel>("lbChordName")));

    // Strum beat (course look): arrow of the chord's root, pointing down.
    RefDicObj* s = Copy(1);
    auto* arrow = s->GetUINode<UISprite>("StrokeUp");
    EXPECT_EQ(arrow->spriteName, "arrow_c");
    // The stroke's sign becomes the vertical scale: -1 turns the arrow over, and 1 leaves it as
    // drawn.
    EXPECT_EQ(arrow->transform().localScale.y, -1);
    EXPECT_EQ(s->GetUINode<UISprite>("gameChordName")->spriteName, "name_c");
    EXPECT_EQ(maps.second[4].get(), s->GetUINode<UISprite>("gameChordName"));
    ASSERT_EQ(maps.first[4].size(), 1u);
    EXPECT_EQ(maps.first[4][0].get(), s->GetUINode<UISprite>("IndicatorCom"));
    EXPECT_TRUE(Dots(s).empty());

    // Bad items: "1:2:3" and "4" are malformed (logged); "x", 0 and 5 are
    // not strings of this instrument (skipped); "2:1" stays.
    EXPECT_EQ(log.Count("wrong beat.note.noteInfo"), 2);
    auto last = Dots(Copy(2));
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]->GetUINode<UILabel>("note")->text(), "1");
    EXPECT_EQ(maps.first[6].size(), 1u);
    EXPECT_FLOAT_EQ(strip->transform().localPosition.z, -270);
}

// A run of strum beats and the look expected of the last one. Earlier beats serve only to set the
// chord that is carried on.
struct LookCase {
    const char* what;
    bool fromLib;
    std::vector<std::string> chords;  // one strum beat each; "" has no chord record
    std::string arrow, name, label;   // of the last beat
    bool nameEnabled, labelEnabled;
    std::string colourOf;  // the arrow's colour by this chord; "" white
};

TEST_F(MeasureStripTest, StrumLooksOfLibraryAndCourseSongs) {
    // The course look picks the arrow by the root letter but the name by the whole chord: G7 gives
    // arrow_g and name_g7. The library look uses one arrow sprite, tinted by chord, and leaves the
    // name sprite at name_template. A carried chord still tints the library arrow, but its label
    // stays empty.
    const LookCase cases[] = {
        {"course, chord named", false, {"Am"}, "arrow_a", "name_am", "", true, false, ""},
        {"course, chord carried on", false, {"G7", ""}, "arrow_g", "name_g7", "", true, false, ""},
        {"course, before any chord", false, {""}, "arrow_f", "name_template", "", false, false, ""},
        {"library, chord named", true, {"Am"}, "chordArrow", "name_template", "Am", false, true, "am"},
        {"library, chord carried on", true, {"G7", ""}, "chordArrow", "name_template", "", false, true, "g7"},
        {"library, before any chord", true, {""}, "chordArrow", "name_template", "", false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again at key 0. An entry left from the case before would be kept, and
        // the check would meet an old widget.
        maps = {};
        std::vector<Ref<beat>> beats;
        for (size_t i = 0; i < c.chords.size(); ++i) beats.push_back(Strum(int32_t(i), 1, c.chords[i]));
        Lay(Measure(1, beats), c.fromLib);
        RefDicObj* s = Copy(c.chords.size() - 1);
        ASSERT_NE(s, nullptr);
        auto* arrow = s->GetUINode<UISprite>("StrokeUp");
        auto* name = s->GetUINode<UISprite>("gameChordName");
        auto* label = s->GetUINode<UILabel>("lbChordName");
        EXPECT_EQ(arrow->spriteName, c.arrow);
        EXPECT_EQ(name->spriteName, c.name);
        EXPECT_EQ(name->enabled(), c.nameEnabled);
        EXPECT_EQ(label->enabled(), c.labelEnabled);
        Color want = c.fromLib ? GameUtil::GetChordColorUK(c.colourOf) : Color::white();
        EXPECT_EQ(arrow->color, want);
        EXPECT_EQ(arrow->transform().localScale.y, 1);
        // There are no lead-in slots here, so the key is the beat's own place: for {"G7", ""} the
        // last beat has key 1.
        int32_t k = int32_t(c.chords.size() - 1);
        if (c.fromLib) {
            EXPECT_EQ(label->text(), c.label);
            EXPECT_EQ(label->color, want);
            EXPECT_EQ(maps.second[k].get(), label);
        } else {
            EXPECT_EQ(maps.second[k].get(), name);
        }
    }
}

TEST_F(MeasureStripTest, BandsAreRebuiltOnlyWhenTheBeatsPerMeasureChange) {
    // Returns plain pointers, so that two layouts can be compared by identity. Pointers from
    // before a rebuild may only be compared, not followed.
    auto layout = [&](int beatsPerMeasure) {
        ComUkMeasure::beatPerMeamusre = beatsPerMeasure;
        maps = {};
        Lay(Measure(1, {Beat(0, 1)}), false);
        std::vector<UISprite*> out;
        for (auto& l : strip->unsedLine) out.push_back(l.get());
        Engine::Get().Tick(0.02);  // destroys what the layout removed
        return out;
    };
    ComUkMeasure::SetWidth(380);
    auto four = layout(4);
    ASSERT_EQ(four.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_NE(four[i], nullptr);
        // The sprites alternate from the first band: beatLine1 at 0 and 760, beatLine2 at 380 and
        // 1140.
        EXPECT_EQ(four[i]->spriteName, i % 2 ? "beatLine2" : "beatLine1");
        EXPECT_EQ(four[i]->width, 380);
        EXPECT_FLOAT_EQ(four[i]->transform().localPosition.x, 380.0f * float(i));
        EXPECT_TRUE(four[i]->gameObject()->activeSelf());
    }
    auto three = layout(3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(strip->currentBeatPerMea, 3);
    auto again = layout(3);
    // The same pointers, not merely the same number, show that an unchanged count leaves the bands
    // alone.
    EXPECT_EQ(again, three);
    // Counts the children themselves, since unsedLine would not show old bands left on the strip.
    // The BeatLine template is inactive and stays out of the count.
    int live = 0;
    for (auto& ch : strip->gameObject()->children())
        if (ch->name == "BeatLine" && ch->activeSelf()) ++live;
    EXPECT_EQ(live, 3);
}

TEST_F(MeasureStripTest, FireSwitchesTheLookAndSetUndoesIt) {
    // Two bands give the loops below something to check; an empty measure still gets its bands.
    ComUkMeasure::beatPerMeamusre = 2;
    Lay(Measure(1, {}), false);
    auto* fire = strip->fireFx.get();
    ASSERT_NE(fire, nullptr);
    strip->OpenFire();
    EXPECT_TRUE(fire->gameObject()->activeSelf());
    for (auto& l : strip->unsedLine) EXPECT_FALSE(l->enabled());
    strip->CloseFire();
    EXPECT_FALSE(fire->gameObject()->activeSelf());
    for (auto& l : strip->unsedLine) EXPECT_TRUE(l->enabled());

    strip->OpenFire();
    // The beats per measure have not changed, so these are the same bands that OpenFire disabled.
    // Set has to enable them again; no rebuild does it.
    Lay(Measure(2, {}), false);
    EXPECT_FALSE(fire->gameObject()->activeSelf());
    for (auto& l : strip->unsedLine) EXPECT_TRUE(l->enabled());

    // The strum trainer's layout leaves the fire look as it is.
    strip->OpenFire();
    ComUkMeasure::WidgetList arrows;
    std::map<int32_t, Weak<UILabel>> texts;
    std::map<int32_t, Weak<RefDicObj>> refs;
    strip->SetStrike({}, arrows, texts, refs, true);
    EXPECT_TRUE(fire->gameObject()->activeSelf());
    for (auto& l : strip->unsedLine) EXPECT_FALSE(l->enabled());
}

TEST_F(MeasureStripTest, KeysTheScreenHoldsAndBeatsOutsideTheTimelineAddNothing) {
    auto strum = Strum(0, 1, "C");
    auto note = WithNote(Beat(1, 1), "1:1");
    auto stray = WithNote(Beat(2, 1), "2:2");
    // The held values are empty on purpose: it is the presence of a key that counts, not what it
    // holds.
    maps.first[0] = {};
    maps.second[0] = Weak<UIWidget>();
    maps.first[1] = {};
    LogCapture log;
    // stray is in the measure but left out of the timeline, so no key can be found for it.
    timeline = {strum, note};
    strip->Set(Measure(1, {strum, note, stray}), kStrings, timeline, maps.first, maps.second, false, false);
    EXPECT_EQ(strip->unsedBeat.size(), 3u);  // all laid out
    EXPECT_TRUE(maps.first[0].empty());
    EXPECT_TRUE(maps.first[1].empty());
    EXPECT_FALSE(maps.second[0]);
    EXPECT_EQ(maps.first.size(), 2u);
    // One report for each refused entry: key 0 in both maps for the strum, and key 1 in the first
    // map for the note.
    EXPECT_EQ(log.Count("already holds"), 3);
    EXPECT_TRUE(log.Contains("not in the timeline"));
    // The stray beat gets no map entry but is still drawn, with its dot.
    EXPECT_EQ(Dots(Copy(2)).size(), 1u);
}

TEST_F(MeasureStripTest, EachLayoutRemovesThePreviousBeatObjects) {
    Lay(Measure(1, {WithNote(Beat(0, 1), "1:1"), Strum(1, 1, "C")}), false);
    // Weak references taken before the second layout, so they can show that the old objects are
    // really gone and not just dropped from the list.
    std::vector<Weak<GameObject>> before = strip->unsedBeat;
    maps = {};
    Lay(Measure(2, {Strum(0, 2, "D")}), false);
    Engine::Get().Tick(0.02);
    for (auto& b : before) EXPECT_FALSE(b);
    ASSERT_EQ(strip->unsedBeat.size(), 1u);
    EXPECT_TRUE(strip->unsedBeat[0]);
}

// ---- strum trainer ----

class StrikeTest : public MeasureStripTest {
protected:
    void Strike(const std::vector<Ref<beat>>& beats, bool strikeChord) {
        strip->SetStrike(beats, arrows, texts, refs, strikeChord);
    }
    // arrows is a plain list in stroke order, without keys; rests add nothing to it. The two maps
    // are keyed by beat.index.
    ComUkMeasure::WidgetList arrows;
    std::map<int32_t, Weak<UILabel>> texts;
    std::map<int32_t, Weak<RefDicObj>> refs;
};

TEST_F(StrikeTest, PatternHasPlainArrowsNoCardsAndLabelsByIndex) {
    // The indices start at 10, so a key made from the place in the pattern, 0 to 3, would not
    // match.
    auto b0 = WithStroke(Beat(10, 1), -1);
    auto rest = Beat(11, 1);
    auto b2 = WithStroke(Beat(12, 0.5f), 1);
    auto b3 = WithStroke(Beat(13, 0.5f), 1);
    Strike({b0, rest, b2, b3}, true);
    ASSERT_EQ(strip->unsedBeat.size(), 3u);
    // The rest makes no object but takes its beat of room: the strokes start at beats 0, 2 and
    // 2.5, which is 0, 1200 and 1500.
    float xs[] = {0, 2 * 600, 2.5f * 600};
    for (size_t i = 0; i < 3; ++i) {
        RefDicObj* c = Copy(i);
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(c->transform().localPosition.x, xs[i]);
        auto* arrow = c->GetUINode<UISprite>("StrokeUp");
        EXPECT_EQ(arrow->spriteName, "arrow_f");
        EXPECT_EQ(arrow->color, Color::white());
        EXPECT_EQ(arrow->transform().localScale.y, i == 0 ? -1 : 1);
        EXPECT_FALSE(Shown(c->GetUINode<RefDicObj>("ComChord")));
        EXPECT_FALSE(Shown(c->GetUINode<UINode>("State")));
        EXPECT_TRUE(Shown(c->GetUINode<UILabel>("StrokeText")));
        // Only the first arrow has the star look.
        EXPECT_EQ(Shown(c->GetUINode<UISprite>("StarState")), i == 0);
        EXPECT_EQ(Shown(c->GetUINode<UISprite>("NormalStateBg")), i != 0);
        EXPECT_EQ(arrows[i].get(), arrow);
    }
    EXPECT_EQ(arrows.size(), 3u);
    std::vector<int32_t> keys;
    for (auto& [k, v] : texts) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int32_t>{10, 12, 13}));
    EXPECT_EQ(refs[12].get(), Copy(1));
    EXPECT_EQ(texts[13].get(), Copy(2)->GetUINode<UILabel>("StrokeText"));
    EXPECT_FLOAT_EQ(strip->transform().localPosition.z, -270);
}

TEST_F(StrikeTest, SongMeasureShowsACardAtEachChordChange) {
    // The four numbers are frets, one for each of point1 to point4. Fret 0 hides the point;
    // otherwise its height is 100 - 45 x fret, so fret 2 gives 10 and fret 3 gives -35.
    auto c1 = WithChord(WithStroke(Beat(0, 1), 1), "C", {0, 0, 0, 3});
    // The lower-case name is the same chord as "C", so this beat gets no card of its own.
    auto c2 = WithChord(WithStroke(Beat(1, 1), 1), "c", {0, 0, 0, 3});
    auto g = WithChord(WithStroke(Beat(2, 1), -1), "G", {0, 2, 3, 2});
    auto carried = WithStroke(Beat(3, 1), 1);  // no chord record: still G
    // The screen already holds a node set and a label for beat 2.
    auto other = GameObject::Create("other");
    auto* heldRef = other->AddComponent<RefDicObj>();
    auto* heldText = other->AddComponent<UILabel>();
    refs[2] = heldRef;
    texts[2] = heldText;
    Strike({c1, c2, g, carried}, false);
    ASSERT_EQ(strip->unsedBeat.size(), 4u);
    const char* arrowsWanted[] = {"arrow_c", "arrow_c", "arrow_g", "arrow_g"};
    bool cardWanted[] = {true, false, true, false};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Copy(i)->GetUINode<UISprite>("StrokeUp")->spriteName, arrowsWanted[i]);
        EXPECT_EQ(Shown(Copy(i)->GetUINode<RefDicObj>("ComChord")), cardWanted[i]);
    }
    struct PointCase {
        size_t beat;
        int point;
        bool shown;
        float y;
    };
    const PointCase points[] = {
        {0, 1, false, 0}, {0, 3, false, 0}, {0, 4, true, 100 - 45 * 3},
        {2, 1, false, 0}, {2, 2, true, 10},  {2, 3, true, -35}, {2, 4, true, 10},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.beat) + "/" + std::to_string(p.point));
        auto* card = Copy(p.beat)->GetUINode<RefDicObj>("ComChord");
        auto* point = card->GetUINode<UISprite>("point" + std::to_string(p.point));
        EXPECT_EQ(Shown(point), p.shown);
        if (p.shown) {
            EXPECT_FLOAT_EQ(point->transform().localPosition.y, p.y);
        }
        Color want = GameUtil::GetChordColorUK(p.beat == 0 ? "c" : "g");
        // The point carries its own alpha of 0.8, so red, green and blue are compared with the
        // chord colour's alpha put in, and the alpha is checked by itself. Hidden points are
        // tinted too.
        EXPECT_EQ((Color{point->color.r, point->color.g, point->color.b, want.a}), want);
        EXPECT_FLOAT_EQ(point->alpha(), 0.8f);
    }
    auto* gCard = Copy(2)->GetUINode<RefDicObj>("ComChord");
    EXPECT_EQ(gCard->GetUINode<UISprite>("AirBallTex")->spriteName, "air_g");
    EXPECT_EQ(gCard->GetUINode<UISprite>("gameChordName")->spriteName, "name_g");
    EXPECT_EQ(gCard->GetUINode<UISprite>("AirballRef")->color, GameUtil::GetChordColorUK("g"));
    // Existing keys are kept; the others take this strip's objects.
    EXPECT_EQ(refs[2].get(), heldRef);
    EXPECT_EQ(texts[2].get(), heldText);
    EXPECT_EQ(refs[3].get(), Copy(3));
    // The list has no keys to collide, so beat 2 adds its arrow although its label and node set
    // were refused.
    EXPECT_EQ(arrows.size(), 4u);
}

}  // namespace
}  // namespace zimbrel::test

namespace zimbrel::test {
namespace {

TEST_F(EngineTest, StripWithoutTemplatesLogsAndMakesNothing) {
    auto go = GameObject::Create("strip");
    auto* bare = go->AddComponent<ComUkMeasure>();
    // A count above zero asks the layout for bands as well, which it cannot make without a line
    // template.
    ComUkMeasure::beatPerMeamusre = 2;
    LogCapture log;
    std::map<int32_t, ComUkMeasure::WidgetList> beats;
    std::map<int32_t, Weak<UIWidget>> prepare;
    auto strum = Strum(0, 1, "C");
    bare->Set(Measure(1, {strum, WithNote(Beat(1, 1), "1:1")}), kStrings, {strum}, beats, prepare, false, false);
    bare->Set(nullptr, kStrings, {}, beats, prepare, false, false);
    ComUkMeasure::WidgetList arrows;
    std::map<int32_t, Weak<UILabel>> texts;
    std::map<int32_t, Weak<RefDicObj>> refs;
    bare->SetStrike({strum}, arrows, texts, refs, false);
    // No fire object was ever set on this strip, and both calls have to cope with that.
    bare->OpenFire();
    bare->CloseFire();
    Engine::Get().Tick(0.02);
    EXPECT_TRUE(log.Contains("InitPrefab without a template"));
    EXPECT_TRUE(log.Contains("without a measure"));
    EXPECT_TRUE(bare->unsedBeat.empty());
    EXPECT_TRUE(go->children().empty());
    EXPECT_TRUE(arrows.empty() && texts.empty() && refs.empty() && prepare.empty());
    // The count is static and outlives this strip, so it is put back to zero for the tests that
    // follow.
    ComUkMeasure::beatPerMeamusre = 0;
}

}  // namespace
}  // namespace zimbrel::test

/*
 * Checks the small shell widgets one by one: curve evaluation, the curve-driven mover, the chord
 * diagram, the lyric highlighter, the digit display, the tween randomiser, the render queue
 * helpers and the widget templates. The pure text and curve cases run as plain tests, while those
 * needing game objects use the engine fixture and build their scene in code. Time is driven by
 * hand, either through a component's own Step or by ticking the engine, so expected values follow
 * from the seconds added up. Where a component has to see its settings at activation, its object
 * is made inactive, filled in and then switched on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Renderers.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Tweeners.h"
#include "platform/ui/UITemplate.h"
#include "shell/ui/AnimationLine.h"
#include "shell/ui/ComCoverFlow.h"
#include "shell/ui/ComUkChord.h"
#include "shell/ui/ComUkTypeWriter.h"
#include "shell/ui/CurveLineAni.h"
#include "shell/ui/PicNum.h"
#include "shell/ui/RenderQueue.h"
#include "shell/ui/UIEndlessList.h"
#include "shell/ui/WidgetHolders.h"
#include "shell/ui/WidgetTemplates.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

using SmallWidgetsTest = test::EngineTest;

// Builds a line from its points for the tests below. The wrap mode decides what a time past the
// last point gives and clamps unless told otherwise.
AnimationLine Line(std::vector<AnimLinePoint> pts, int post = AnimationLine::kClampForever) {
    AnimationLine l;
    l.m_LinePoints = std::move(pts);
    l.m_PostWrapMode = post;
    return l;
}

TEST(AnimationLineTest, ValuesAndWrapModes) {
    struct Case {
        int post;
        float t, value;
    };
    // The line runs from 2 at time 0 to 5 at time 1, so 0.5 gives 2 + 3 * 0.5 = 3.5. Past the end,
    // 1.2 clamps to 5, loops to 0.2 and 2.6, or bounces to 0.8 and 4.4. Two edges are easy to
    // break: a time before the first point gives 0 and not the first value, and a time of exactly
    // 0 gives the last value, 5.
    for (Case c : {Case{AnimationLine::kClampForever, 0.5f, 3.5f}, Case{AnimationLine::kClampForever, 1.2f, 5},
                   Case{AnimationLine::kLoop, 1.2f, 2.6f}, Case{AnimationLine::kPingPong, 1.2f, 4.4f},
                   Case{AnimationLine::kClampForever, -0.1f, 0}, Case{AnimationLine::kClampForever, 0, 5},
                   Case{AnimationLine::kLoop, 2.5f, 3.5f}, Case{AnimationLine::kPingPong, 2.2f, 2.6f}}) {
        EXPECT_NEAR(Line({{0, 2}, {1, 5}}, c.post).GetValue(c.t), c.value, 1e-5) << c.post << " " << c.t;
    }
    // A line without points gives 0 and does not index into the empty list.
    EXPECT_EQ(Line({}).GetValue(0.5f), 0);
    EXPECT_EQ(AnimationLine::Liner().GetValue(0.25f), 0.25f);
}

TEST(AnimationLineTest, CurveRoundTrip) {
    EXPECT_EQ(AnimationLine::FromCurve(nullptr), nullptr);
    AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 10);
    // A single sample cannot span the curve, so a count of 1 gives null just as a missing curve
    // does.
    EXPECT_EQ(AnimationLine::FromCurve(&curve, 1), nullptr);
    auto sampled = AnimationLine::FromCurve(&curve, 5);
    ASSERT_NE(sampled, nullptr);
    ASSERT_EQ(sampled->m_LinePoints.size(), 5u);
    // Five samples are 1/4 apart, so index 2 sits at 0.5, where the symmetric ease is halfway from
    // 0 to 10.
    EXPECT_EQ(sampled->m_LinePoints[2].m_Time, 0.5f);
    EXPECT_NEAR(sampled->m_LinePoints[2].m_Value, 5, 1e-4);

    AnimationCurve back = sampled->ToCurve();
    ASSERT_EQ(back.length(), 5);
    EXPECT_EQ(back.keys().front().time, 0);
    EXPECT_EQ(back.keys().back().time, 1);
    // Tangents are the slopes of the adjacent segments.
    float s01 = (sampled->m_LinePoints[1].m_Value - sampled->m_LinePoints[0].m_Value) / 0.25f;
    // The first key has no segment before it and borrows the slope of the one after it, so keys 0
    // and 1 share the same in tangent.
    EXPECT_NEAR(back.keys()[0].inTangent, s01, 1e-4);
    EXPECT_NEAR(back.keys()[1].inTangent, s01, 1e-4);
    // Without a count the keys themselves must come back as the points, otherwise the line would
    // differ from the one that made the curve.
    auto again = AnimationLine::FromCurve(&back);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Equals(*sampled));
    // The points are still equal here, so the difference found must come from the wrap mode.
    again->m_PostWrapMode = AnimationLine::kLoop;
    EXPECT_FALSE(again->Equals(*sampled));
}

// A line value of 1 moves the object 5 units from its starting place, so x runs from 10 to 15 over
// a pass. The first pass begins after the 1 s delay and lasts 3 s, hence t = (time - 1) / 3.
TEST_F(SmallWidgetsTest, CurveAnimationWaitsItsDelayThenLoops) {
    auto go = GameObject::Create("Ani");
    go->transform().localPosition = {10, 0, 0};
    // Kept inactive until the delay, duration and line are set, so that activation finds them in
    // place.
    go->SetActive(false);
    auto* a = go->AddComponent<CurveLineAni>();
    a->m_DelayTime = 1;
    a->m_DurationTime = 3;
    a->m_LinePosX = Line({{0, 0}, {1, 1}});
    go->SetActive(true);
    a->Step(0.5f);
    EXPECT_EQ(go->transform().localPosition.x, 10) << "untouched during the delay";
    a->Step(1.0f);  // 1.5 s: t = 1/6
    EXPECT_NEAR(go->transform().localPosition.x, 10 + 5.0f / 6, 1e-4);
    a->Step(2.4f);  // 3.9 s: t = 0.966
    EXPECT_NEAR(go->transform().localPosition.x, 10 + 5 * 2.9f / 3, 1e-4);
    a->Step(0.2f);  // past 4 s: the next pass starts at t = 0, where a line
                    // starting at time 0 gives its last value
    EXPECT_NEAR(go->transform().localPosition.x, 15, 1e-4);
    // The new pass began at t = 0 in the step before, without carrying over the 0.1 s overshoot
    // and without a second delay. 1.5 s of 3 is t = 0.5, so x = 10 + 5 * 0.5.
    a->Step(1.5f);
    EXPECT_NEAR(go->transform().localPosition.x, 12.5f, 1e-4);

    // Without reset: nothing until DoInit, then one pass only.
    auto go2 = GameObject::Create("Once");
    go2->SetActive(false);
    auto* b = go2->AddComponent<CurveLineAni>();
    b->m_EnableReset = false;
    go2->SetActive(true);
    // A flat line at 1 holds y at 5 for the whole pass, so the checks do not depend on the exact
    // time within it.
    b->m_LinePosY = Line({{0, 1}, {1, 1}});
    b->Step(1);
    EXPECT_EQ(go2->transform().localPosition.y, 0);
    b->DoInit();
    b->Step(1);
    EXPECT_EQ(go2->transform().localPosition.y, 5);
    // Cleared by hand so that a further write would show: a component still running would put y
    // back to 5.
    go2->transform().localPosition.y = 0;
    b->Step(3);
    b->Step(1);
    EXPECT_EQ(go2->transform().localPosition.y, 0) << "stopped after its pass";
}

// A diagram with four string marks 60 apart and a dot template.
std::shared_ptr<GameObject> Diagram(ComUkChord*& chord, int marks = 4) {
    // Hands the component back through the reference, while the returned object owns it, so the
    // caller must hold the object for as long as it uses the pointer. The local pointers to the
    // marks, dot and label end here, and their parent keeps them alive.
    auto go = GameObject::Create("Chord");
    chord = go->AddComponent<ComUkChord>();
    for (int i = 0; i < marks; ++i) {
        auto m = GameObject::Create("s" + std::to_string(i), go.get());
        // Four marks stand at -90, -30, 30 and 90, centred on 0. The tests rely on the last one
        // being at 90.
        m->transform().localPosition.x = float(-90 + 60 * i);
        chord->stringPos.emplace_back(m.get());
    }
    auto dot = GameObject::Create("dot", go.get());
    chord->indic.Reset(dot.get());
    auto label = GameObject::Create("name", go.get());
    chord->text.Reset(label->AddComponent<UILabel>());
    return go;
}

// Each entry of defaultStrings is the fret for the mark at the same index, and 0 means an open
// string that gets no dot. With {0, 0, 0, 3} one dot shows, under the x of mark 3 (90) and at the
// height of fret 3 (-125).
TEST_F(SmallWidgetsTest, ChordDiagramPlacesADotPerPressedString) {
    ComUkChord* chord = nullptr;
    auto go = Diagram(chord);
    chorddata c;
    c.chordType = "C";
    c.defaultStrings = std::vector<int32_t>{0, 0, 0, 3};
    chord->Set(c);
    EXPECT_EQ(chord->text->text(), "C");
    ASSERT_EQ(chord->pointNodes.size(), 6u);
    // The dot in indic is just the pattern for the six pooled ones and must not show itself.
    EXPECT_FALSE(chord->indic->activeSelf());
    int shown = 0;
    for (auto& p : chord->pointNodes) shown += p->activeSelf();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(chord->pointNodes[3]->transform().localPosition.y, -125);
    EXPECT_EQ(chord->pointNodes[3]->transform().localPosition.x, 90);

    // Seven frets but four marks: the strings that cannot be placed are skipped.
    c.chordType = "";
    // The four marks take 1, 2, 0 and 1, which makes three dots. The three trailing 3s have no
    // mark, and counting them would give six.
    c.defaultStrings = std::vector<int32_t>{1, 2, 0, 1, 3, 3, 3};
    chord->Set(c);
    EXPECT_EQ(chord->text->text(), "C") << "an empty name keeps the shown one";
    shown = 0;
    for (auto& p : chord->pointNodes) shown += p->activeSelf();
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(chord->pointNodes.size(), 6u) << "dots are made once";
}

// The highlight grows by one character through a label, moves on to the next label while the
// finished one gets its plain text back, and starts over after the last. Because the colour tags
// are written into the label text, the text alone shows the state.
TEST_F(SmallWidgetsTest, HighlighterWalksTheLabels) {
    auto go = GameObject::Create("Lyrics");
    auto* w = go->AddComponent<ComUkTypeWriter>();
    auto a = GameObject::Create("a", go.get());
    auto* la = a->AddComponent<UILabel>();
    la->SetText("ab");
    auto b = GameObject::Create("b", go.get());
    auto* lb = b->AddComponent<UILabel>();
    lb->SetText("c");
    Engine::Get().Tick(0.02);
    // Together with the tick before it this makes 1.92 s, just short of the two seconds of
    // waiting.
    Engine::Get().Pump(1.9, 0.02);
    EXPECT_EQ(la->text(), "ab") << "nothing for the first two seconds";
    std::vector<std::pair<std::string, std::string>> steps;
    // Records a step when either label changes, so the test fixes the order of the states and not
    // their exact frames. The limit of 100 frames, 2 s of game time, ends the loop if the
    // highlight never moves.
    for (int i = 0; i < 100 && steps.size() < 5; ++i) {
        auto before = std::make_pair(la->text(), lb->text());
        Engine::Get().Tick(0.02);
        auto now = std::make_pair(la->text(), lb->text());
        if (now != before) steps.push_back(now);
    }
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps[0], std::make_pair(std::string("[FFAEFA]a[-]b"), std::string("c")));
    EXPECT_EQ(steps[1], std::make_pair(std::string("[FFAEFA]ab[-]"), std::string("c")));
    EXPECT_EQ(steps[2], std::make_pair(std::string("ab"), std::string("[FFAEFA]c[-]")));
    EXPECT_EQ(steps[3], std::make_pair(std::string("[FFAEFA]a[-]b"), std::string("c")));
    EXPECT_TRUE(w->init);
}

// Counting follows UTF-16: a kana is one unit and a character outside the BMP is a pair, so "a"
// plus the guitar makes 1 + 2 = 3.
TEST(TypeWriterText, CountsSixteenBitUnitsAndNeverCutsACharacter) {
    EXPECT_EQ(ComUkTypeWriter::CharCount("こんにちは"), 5);
    EXPECT_EQ(ComUkTypeWriter::CharCount("a\xF0\x9F\x8E\xB8"), 3);  // a and a guitar outside the BMP
    EXPECT_EQ(ComUkTypeWriter::Prefix("こんにちは", 2), "こん");
    // Two units would end in the middle of the pair, so the guitar is left out whole. Cutting
    // there would leave invalid UTF-8.
    EXPECT_EQ(ComUkTypeWriter::Prefix("a\xF0\x9F\x8E\xB8", 2), "a");
    EXPECT_EQ(ComUkTypeWriter::Prefix("a\xF0\x9F\x8E\xB8", 3), "a\xF0\x9F\x8E\xB8");
    EXPECT_EQ(ComUkTypeWriter::Prefix("abc", 0), "");
}

// SetScore adds to the static total and redraws the places from the leading digit, so 25 and then
// 100 show 1, 2, 5.
TEST_F(SmallWidgetsTest, DigitNumberShowsTheRunningTotal) {
    auto go = GameObject::Create("Score");
    go->SetActive(false);
    auto* p = go->AddComponent<PicNum>();
    for (int d = 0; d < 10; ++d) {
        auto t = std::make_shared<Texture2D>(1, 1);
        // The texture is named after its digit, which lets the checks read what a place shows.
        t->name = std::to_string(d);
        p->textureNums.push_back(t);
    }
    std::vector<UITexture*> places;
    for (int i = 0; i < 3; ++i) {
        auto g = GameObject::Create("p" + std::to_string(i), go.get());
        places.push_back(g->AddComponent<UITexture>());
        p->textures.emplace_back(places.back());
    }
    go->SetActive(true);
    // The total is static and outlives the component, so it is cleared before the first use and
    // again at the end. Otherwise it would leak into another test.
    PicNum::sco = 0;
    Engine::Get().Tick(0.02);
    PicNum::SetScore(25);
    PicNum::SetScore(100);
    ASSERT_TRUE(places[2]->mainTexture);
    EXPECT_EQ(places[0]->mainTexture->name, "1");
    EXPECT_EQ(places[1]->mainTexture->name, "2");
    EXPECT_EQ(places[2]->mainTexture->name, "5");
    // More digits than places, or a negative total: what fits, nothing beyond.
    PicNum::SetScore(9000);
    // The total is now 9125, four digits for three places, and the leading ones are kept.
    EXPECT_EQ(places[0]->mainTexture->name, "9");
    PicNum::sco = 0;
    PicNum::SetScore(-7);
    // The sign counts as the first character, which puts the 7 in place 1.
    EXPECT_EQ(places[1]->mainTexture->name, "7");
    PicNum::sco = 0;
}

// Durations are multiplied by a random factor from 0.85 to 1.15, so 2 s must land between 1.7 and
// 2.3. Applying the factor twice could reach 2 * 1.15 * 1.15 = 2.645, which the bounds would
// catch. The fixed seed makes the twenty rounds repeatable.
TEST_F(SmallWidgetsTest, RandomiserScalesEveryTweenerOnce) {
    UITweener::SeedRandom(7);
    for (int i = 0; i < 20; ++i) {
        auto go = GameObject::Create("t");
        go->SetActive(false);
        auto* a = go->AddComponent<TweenAlpha>();
        auto* s = go->AddComponent<TweenScale>();
        a->duration = 2;
        s->duration = 1;
        // Added after both tweeners and before activation, so it finds them with their durations
        // already set.
        go->AddComponent<UITweenRandom>();
        go->SetActive(true);
        EXPECT_TRUE(a->isRandom);
        EXPECT_GE(a->duration, 2 * 0.85f);
        EXPECT_LE(a->duration, 2 * 1.15f);
        EXPECT_GE(s->duration, 0.85f);
        EXPECT_LE(s->duration, 1.15f);
    }
}

TEST_F(SmallWidgetsTest, QueuesFollowTheSpritesPanel) {
    auto panelGo = GameObject::Create("Panel");
    panelGo->AddComponent<UIPanel>();
    auto spriteGo = GameObject::Create("Sprite", panelGo.get());
    auto* sprite = spriteGo->AddComponent<UISprite>();
    // The base number for the whole test: the helpers take the queue of the sprite's panel
    // material and add their offset to it.
    PanelMaterial(sprite)->renderQueue = 3005;

    auto fx = GameObject::Create("Fx");
    auto* pr = fx->AddComponent<ParticleSystemRenderer>();
    pr->sharedMaterial = std::make_shared<Material>();
    auto* pq = fx->AddComponent<ParticleRenderQueue>();
    pq->ModifyValue = 10;
    pq->SetQueue(sprite, 1);
    EXPECT_EQ(pr->sharedMaterial->renderQueue, 3006);
    // Takes no sprite and works from the one stored by SetQueue, now with ModifyValue as the
    // offset: 3005 + 10.
    pq->InspecSetQueueHigh();
    EXPECT_EQ(pr->sharedMaterial->renderQueue, 3015) << "the stored sprite is kept";

    auto model = GameObject::Create("Model");
    auto* mq = model->AddComponent<ModelRenderQueue>();
    std::vector<MeshRenderer*> meshes;
    for (int i = 0; i < 2; ++i) {
        auto m = GameObject::Create("m", model.get());
        meshes.push_back(m->AddComponent<MeshRenderer>());
        meshes.back()->sharedMaterial = std::make_shared<Material>();
    }
    // Without a stored sprite there is no base to add to, so the materials stay at their default
    // of 3000.
    mq->InspecSetQueue();
    EXPECT_EQ(meshes[0]->sharedMaterial->renderQueue, 3000) << "no sprite yet: nothing set";
    mq->SetQueue(sprite, 0);
    EXPECT_EQ(meshes[1]->sharedMaterial->renderQueue, 3005);
    // Goes one above the panel even though the last SetQueue passed 0, so the offset of an earlier
    // call is not remembered as the sprite is.
    mq->InspecSetQueue();
    EXPECT_EQ(meshes[0]->sharedMaterial->renderQueue, 3006);
    LogCapture logs;
    mq->LogQueue();
    // One log line for each of the two meshes.
    EXPECT_EQ(logs.Count("SetQueue : 3006"), 2);
}

TEST_F(SmallWidgetsTest, TemplatesCarryTheWidgets) {
    // Must come before Parse, which looks up the component types by the names registered here.
    RegisterWidgetTemplates();
    auto tpl = UITemplate::Parse(R"({
      "name": "Root",
      "components": [ {"type": "UIPanel"}, {"type": "UIScrollView", "movement": "Vertical"} ],
      "children": [
        {"name": "List", "components": [ {"type": "UIEndlessList", "Column": 3, "ItemSize": 120} ]},
        {"name": "Flow", "components": [ {"type": "ComCoverFlow", "itemSpacing": 100} ]},
        {"name": "Chord", "components": [ {"type": "ComUkChord", "stringPos": ["Chord/s1", "Chord/s2"],
                                           "indic": "Chord/dot", "text": "Chord/name"} ],
         "children": [ {"name": "s1"}, {"name": "s2"}, {"name": "dot"},
                       {"name": "name", "components": [ {"type": "UILabel"} ]} ]},
        {"name": "Ani", "components": [ {"type": "CurveLineAni", "m_DelayTime": 0.5,
                                         "m_LinePosX": {"points": [[0, 1], [1, 2]], "postWrapMode": 2}} ]},
        {"name": "Round", "components": [ {"type": "UICircleSprite", "atlas": "Common", "spriteName": "dot",
                                           "width": 40} ]}
      ]
    })", "Root");
    ASSERT_NE(tpl, nullptr);
    auto copy = tpl->Instantiate(nullptr);
    auto* list = copy->transform().Find("List")->gameObject()->GetComponent<UIEndlessList>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Column, 3);
    EXPECT_EQ(list->ItemSize, 120);
    EXPECT_TRUE(list->mScroll) << "the copy found its scroll view";
    auto* flow = copy->transform().Find("Flow")->gameObject()->GetComponent<ComCoverFlow>();
    EXPECT_EQ(flow->itemSpacing, 640) << "creation resets the spacing";
    auto* chord = copy->transform().Find("Chord")->gameObject()->GetComponent<ComUkChord>();
    ASSERT_EQ(chord->stringPos.size(), 2u);
    // References are written as paths from the template root, here "Chord/s2", and have to end at
    // the nodes of this copy and not at those of the template.
    EXPECT_EQ(chord->stringPos[1].get(), copy->transform().Find("Chord/s2")->gameObject());
    EXPECT_EQ(chord->text.get(), copy->transform().Find("Chord/name")->gameObject()->GetComponent<UILabel>());
    auto* ani = copy->transform().Find("Ani")->gameObject()->GetComponent<CurveLineAni>();
    EXPECT_EQ(ani->m_DelayTime, 0.5f);
    // The template gives the mode as the number 2, which must stay the value of kLoop for stored
    // templates to keep their meaning.
    EXPECT_EQ(ani->m_LinePosX.m_PostWrapMode, AnimationLine::kLoop);
    EXPECT_EQ(ani->m_LinePosX.GetValue(0.5f), 1.5f);
    auto* round = copy->transform().Find("Round")->gameObject()->GetComponent<UICircleSprite>();
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->spriteName, "dot");
    EXPECT_EQ(round->width, 40);
}

}  // namespace
}  // namespace zimbrel

// Building the song information screen: cards, strum row, the strum preview,
// loading and unloading, the buttons.
#include <cmath>

#include "platform/script/LuaState.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/play/songinfo/SongInfoFixture.h"

namespace zimbrel::songinfotest {
namespace {

std::vector<std::string> CardNames(ModuleSongInfoUk& s) {
    std::vector<std::string> out;
    for (auto& c : s.allChordInfos) out.push_back(c ? c->GetUILabel("ChrodName")->text() : "?");
    return out;
}

// Repeats in the chart give no further card: G, C, G, Am, F, C makes four. The two arrow sprites
// mark a row of more than three, so four cards switch them on and three leave them off.
TEST_F(SongInfoTest, CardsAreTheDistinctChordsInChartOrder) {
    struct Case {
        std::vector<std::string> chart;
        std::vector<std::string> cards;
        bool hints;
    };
    const Case cases[] = {
        {{"G", "C", "G", "Am", "F", "C"}, {"G", "C", "Am", "F"}, true},
        {{"G", "C", "Am", "G"}, {"G", "C", "Am"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards.size());
        SetSong(c.chart);
        LogCapture log;
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(CardNames(*screen), c.cards);
        EXPECT_EQ(screen->GetUISprite("NextArrow")->enabled(), c.hints);
        EXPECT_EQ(screen->GetUISprite("NextArrowNag")->enabled(), c.hints);
        EXPECT_FALSE(Shown("SongReadyPanel/ChordInfoPanel/ChordGrid/ChrodExample"));
        EXPECT_TRUE(Shown("SongReadyPanel"));
        EXPECT_FALSE(Shown("ChordCheckPanel"));
        EXPECT_EQ(screen->GetUILabel("Title")->text(), "Test Song");
        // The grid places the cards only, one cell apart.
        for (size_t i = 0; i < screen->allChordInfos.size(); ++i)
            EXPECT_FLOAT_EQ(screen->allChordInfos[i]->gameObject()->transform().localPosition.x, 250.0f * float(i));
        EXPECT_FALSE(log.Contains("[error]"));
        // Each round needs a fresh screen: the module data is cleared, the screen is unloaded with
        // its object, and one tick lets the destruction finish before the next Open.
        world->modules().ClearModuleData();
        screen->UnloadModule(true);
        Engine::Get().Tick(0.02);
    }
}

TEST_F(SongInfoTest, DotsFollowTheFrets) {
    SetSong({"G", "C"});
    ASSERT_NE(Open(), nullptr);
    // G: frets 2, 3, 2, 0 from a template place of y 90.
    GameObject* g = screen->allChordInfos[0]->gameObject();
    auto dot = [&](int i) { return g->transform().Find("ChordNode" + std::to_string(i))->gameObject(); };
    // Each fret past the first moves the dot 61 down from 90: fret 2 gives 90 - 61 = 29, fret 3
    // gives 90 - 122 = -32.
    EXPECT_FLOAT_EQ(dot(1)->transform().localPosition.y, 29);
    EXPECT_FLOAT_EQ(dot(2)->transform().localPosition.y, -32);
    EXPECT_FLOAT_EQ(dot(3)->transform().localPosition.y, 29);
    EXPECT_FLOAT_EQ(dot(1)->transform().localPosition.x, -54);
    EXPECT_TRUE(dot(1)->activeSelf());
    EXPECT_FALSE(dot(4)->activeSelf());
}

// Each number of the pattern becomes one slot: -1 down, 1 up, 0 rest. Blanks around a number and a
// plus sign are accepted, an empty part is skipped without a message, and a part that is no number
// is skipped with one.
TEST_F(SongInfoTest, StrumRowFollowsThePattern) {
    struct Case {
        const char* text;
        // 'd' down, 'u' up, 'r' rest, one letter per slot
        const char* slots;
        bool logged;
    };
    // The question mark stands for an integer outside -1 to 1: it keeps its slot and is drawn like
    // an up stroke. The capital letter is lowered before use and means the same as u.
    const Case cases[] = {
        {"-1,1,-1,1,0,1", "dudurU", false}, {"0,0,0,0", "rrrr", false}, {"1,,-1", "ud", false},
        {"1,x,-1", "ud", true},             {"", "", false},          {"1,7", "u?", false},
        {" -1 , +1", "du", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        ASSERT_NE(Open(Record(c.text)), nullptr);
        const std::string want = c.slots;
        ASSERT_EQ(screen->allStrokes.size(), want.size());
        const float n = float(want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            UISprite* s = screen->allStrokes[i].get();
            ASSERT_NE(s, nullptr);
            GameObject* go = s->gameObject();
            EXPECT_EQ(go->name, "Str" + std::to_string(i));
            EXPECT_TRUE(go->activeSelf());
            // The row is 1132 wide from -566, and a slot sits in the middle of its share: with
            // four slots the share is 283, so the centres are -424.5, -141.5, 141.5 and 424.5.
            EXPECT_FLOAT_EQ(go->transform().localPosition.x, -566 + 1132 / n * (float(i) + 0.5f));
            const char k = char(std::tolower(want[i]));
            if (k == 'r') {
                EXPECT_EQ(s->spriteName, "emptyBmp");
                EXPECT_EQ(s->width, 58);
                EXPECT_EQ(s->height, 32);
            } else {
                EXPECT_EQ(s->spriteName, "stroke_arrow");
                // Both directions use one arrow picture; a down stroke is the same picture
                // mirrored by a negative y scale.
                EXPECT_FLOAT_EQ(go->transform().localScale.y, k == 'd' ? -1.0f : 1.0f);
            }
        }
        EXPECT_FALSE(Shown("SongReadyPanel/Stroke4Bg/StrokeStr"));
        EXPECT_EQ(log.Contains("is not an integer"), c.logged);
        if (want.empty()) {
            screen->OnClickPlayStrokeInfo();
            EXPECT_FALSE(screen->previewRunning());  // ends at once
            EXPECT_TRUE(Shown("SongReadyPanel/btnPauseListen"));
        }
        world->modules().ClearModuleData();
        screen->UnloadModule(true);
        Engine::Get().Tick(0.02);
    }
}

TEST_F(SongInfoTest, PreviewSpreadsThePatternOverNineTenthsOfAMeasure) {
    SetSong({"G"}, 120, "4:4");  // one measure: 2 s
    ASSERT_NE(Open(Record("1,-1,0,1,-1,0,1,-1")), nullptr);
    // At 120 beats a minute a 4:4 measure lasts 2 s; nine tenths of it is 1.8 s, shared by eight
    // slots: 0.225 s each.
    EXPECT_NEAR(screen->StrokeSlotTime(), 0.225f, 1e-6);
    sounds.clear();
    const double t0 = Engine::Get().time();
    std::vector<std::pair<int, double>> highlights;  // slot, time
    auto lit = [&] {
        int k = -1, count = 0;
        for (size_t i = 0; i < screen->allStrokes.size(); ++i)
            if (screen->allStrokes[i]->spriteName.find("Colored") != std::string::npos) k = int(i), ++count;
        EXPECT_LE(count, 1);
        return k;
    };
    Tap("SongReadyPanel/btnPreviewListen");
    EXPECT_FALSE(Shown("SongReadyPanel/btnPreviewListen"));
    EXPECT_TRUE(Shown("SongReadyPanel/btnPauseListen"));
    int last = -1;
    // Steps of 1 ms keep the measured times inside the 0.002 s tolerance. 3.7 s covers two full
    // rounds of 1.8 s, and the frame limit ends the loop should the clock not advance.
    for (int f = 0; f < 5000 && Engine::Get().time() - t0 < 3.7; ++f) {
        // Noted only on a change, and before the tick, so slot 0 is recorded at time 0, directly
        // after the tap.
        if (int k = lit(); k != last) highlights.emplace_back(k, Engine::Get().time() - t0), last = k;
        Engine::Get().Tick(0.001);
    }
    // Slot k lights at k x 0.225 s, the pattern again every 1.8 s.
    ASSERT_GE(highlights.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(highlights[i].first, int(i % 8));
        EXPECT_NEAR(highlights[i].second, 0.225 * double(i), 0.002) << i;
    }
    // The sounds: 0.045 s after each highlight, none for rests.
    std::vector<std::pair<std::string, double>> want;
    // The expected sound for each slot of the pattern: 1 is strokeup, -1 strokedown, and a null
    // marks a rest, which is highlighted but not heard.
    const char* names[] = {"strokeup", "strokedown", nullptr, "strokeup", "strokedown", nullptr, "strokeup", "strokedown"};
    for (int i = 0; i < 16; ++i)
        if (names[i % 8]) want.emplace_back(names[i % 8], 0.225 * i + 0.045);
    // At least, not exactly: the third round starts at 3.6 s, so its first sound at 3.645 s falls
    // inside the recorded 3.7 s.
    ASSERT_GE(sounds.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(sounds[i].first, want[i].first);
        EXPECT_NEAR(sounds[i].second - t0, want[i].second, 0.002) << i;
    }
    // Stopping: white, nothing lit, no more sounds.
    screen->allStrokes[2]->color = Color{1, 0, 0, 1};
    // Slot 2 was tinted red just before, so the white found below must have been set by the stop
    // itself.
    Tap("SongReadyPanel/btnPauseListen");
    EXPECT_EQ(lit(), -1);
    for (auto& s : screen->allStrokes) {
        EXPECT_EQ(s->color, Color::white());
        EXPECT_EQ(s->spriteName.find("Colored"), std::string::npos);
    }
    EXPECT_TRUE(Shown("SongReadyPanel/btnPreviewListen"));
    EXPECT_FALSE(Shown("SongReadyPanel/btnPauseListen"));
    const size_t heard = sounds.size();
    world->Pump(2);
    EXPECT_EQ(sounds.size(), heard);
}

TEST_F(SongInfoTest, PreviewOfRestsCyclesTheHighlightSilently) {
    ASSERT_NE(Open(Record("0,0,0,0")), nullptr);
    sounds.clear();
    screen->OnClickPlayStrokeInfo();
    world->Pump(1.0);
    EXPECT_TRUE(screen->previewRunning());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(SongInfoTest, LoadingAndUnloadingTalkToTheDevices) {
    ASSERT_NE(Open(), nullptr);
    // The screen runs at its own frame rate of 42 while it is loaded; unloading sets 50.
    EXPECT_EQ(Engine::Get().targetFrameRate(), 42);
    ASSERT_FALSE(world->devices.calls.empty());
    EXPECT_EQ(world->devices.calls.front(), "custom 2");
    screen->OnClickPlayStrokeInfo();
    world->devices.calls.clear();
    screen->UnloadModule(false);
    EXPECT_EQ(Engine::Get().targetFrameRate(), 50);
    // The stop goes out although no chord check was opened in this test.
    EXPECT_EQ(world->devices.calls, (std::vector<std::string>{"content 1", "stop"}));
    EXPECT_TRUE(screen->allChordInfos.empty());
    EXPECT_TRUE(screen->allStrokes.empty());
    EXPECT_FALSE(screen->previewRunning());
    // Destroyed cards leave the grid with the next tick; after it the hidden template is the one
    // child.
    Engine::Get().Tick(0.02);
    EXPECT_EQ(screen->gameObject()->transform().Find("SongReadyPanel/ChordInfoPanel/ChordGrid")->childCount(), 1);
}

TEST_F(SongInfoTest, SongWithoutChartOrConfiguration) {
    UserDataUk::currentCourceGtpName.clear();
    UserDataUk::currentCourceSDataName.clear();
    LogCapture log;
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(screen->allChordInfos.empty());
    EXPECT_FALSE(screen->GetUISprite("NextArrow")->enabled());
    // The strum row comes from the opening record, not from the chart, so it is there without
    // either.
    EXPECT_EQ(screen->allStrokes.size(), 4u);
    EXPECT_TRUE(log.Contains("No LoadGTP->"));
    EXPECT_TRUE(log.Contains("No LoadSdata->"));
    EXPECT_TRUE(screen->currentSdata.empty());
    world->modules().ClearModuleData();
    screen->UnloadModule(true);
    Engine::Get().Tick(0.02);

    // A chart without a configuration: the check starts with the empty text.
    UserDataUk::currentCourceGtpName = "song";
    ASSERT_NE(Open(), nullptr);
    world->devices.calls.clear();
    TapCard(0);
    ASSERT_FALSE(world->devices.calls.empty());
    // The configuration is the last field of the start command; left empty, the text ends in the
    // space before it.
    EXPECT_EQ(world->devices.calls.front(), "start 8000 2048 1 ");
}

TEST_F(SongInfoTest, PracticeButtonFollowsIsVelmor) {
    struct Case {
        const char* name;
        std::function<void(UIData&)> fill;
        bool shown;
    };
    // The button needs a real bool that is true: a missing entry or a text under the same key
    // counts as false and leaves it hidden.
    const Case cases[] = {
        {"missing", [](UIData&) {}, false},
        {"false", [](UIData& r) { r.AddData("isVelmor", false); }, false},
        {"true", [](UIData& r) { r.AddData("isVelmor", true); }, true},
        {"not a bool", [](UIData& r) { r.AddData("isVelmor", std::string("yes")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = Record("0,0,0,0");
        c.fill(*record);
        ASSERT_NE(Open(record), nullptr);
        EXPECT_EQ(screen->isVelmor, c.shown);
        EXPECT_EQ(Shown("SongReadyPanel/btnStartPractice"), c.shown);
        world->modules().ClearModuleData();
        screen->UnloadModule(true);
        Engine::Get().Tick(0.02);
    }
}

// Takes the button through four states of the script side: no runtime, a runtime without the
// function, a working function and one that raises. Each failure gives one logged error and does
// not stop the screen.
TEST_F(SongInfoTest, PracticeCallsTheScriptGlobalByName) {
    auto record = Record("0,0,0,0");
    record->AddData("isVelmor", true);
    ASSERT_NE(Open(record), nullptr);
    {
        LogCapture log;
        screen->OnClickStartPractice();  // no runtime at all
        EXPECT_EQ(log.Count("[error]"), 1);
    }
    LuaState lua;
    ModuleSongInfoUk::ScriptState = [&lua] { return &lua; };
    {
        LogCapture log;
        screen->OnClickStartPractice();
        EXPECT_EQ(log.Count("[error]"), 1);
        EXPECT_TRUE(log.Contains("enterVelmorPractice"));
        EXPECT_EQ(screen->luaFunc, nullptr);
    }
    // select('#', ...) counts the arguments, so the script can show that it was called once and
    // with none; its return value is dropped.
    ASSERT_TRUE(lua.DoString("calls = {} function enterVelmorPractice(...) calls[#calls + 1] = select('#', ...) "
                             "return 'ignored' end"));
    {
        LogCapture log;
        Tap("SongReadyPanel/btnStartPractice");
        EXPECT_FALSE(log.Contains("[error]"));
        EXPECT_NE(screen->luaFunc, nullptr);
        ASSERT_TRUE(lua.DoString("assert(#calls == 1 and calls[1] == 0)"));
    }
    // The global is replaced after luaFunc was filled. The new function is the one that fails
    // below, so the name is looked up again at this press.
    ASSERT_TRUE(lua.DoString("function enterVelmorPractice() error('practice failed') end"));
    {
        LogCapture log;
        screen->OnClickStartPractice();
        EXPECT_EQ(log.Count("[error]"), 1);
        EXPECT_TRUE(log.Contains("practice failed"));
    }
}

TEST_F(SongInfoTest, ButtonsStartTheSingAlongGoBackAndCallTheCompanionApp) {
    ASSERT_NE(Open(), nullptr);
    sounds.clear();
    Tap("SongReadyPanel/btnStartGame");
    EXPECT_EQ(world->modules().CurrentActiveModule->moduleID(), 12);
    world->Pump(1.5);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    EXPECT_NE(resources->GetCached("1", int32_t(EResType::WavBGM)), nullptr);  // kept for the sing-along
    ASSERT_TRUE(world->modules().GoBack());
    world->Pump(1.5);
    ASSERT_TRUE(screen->gameObject()->activeSelf());
    {
        LogCapture log;
        Tap("SongReadyPanel/BtnSorvane");
        EXPECT_TRUE(log.Contains("OpenSorvane"));
        Tap("SongReadyPanel/SorvanePanel/BtnCloseSorvane");
    }
    Tap("SongReadyPanel/SRBtnBack");
    EXPECT_EQ(resources->GetCached("1", int32_t(EResType::WavBGM)), nullptr);
    EXPECT_EQ(world->modules().CurrentActiveModule->moduleID(), 4);
    std::vector<std::string> names;
    for (auto& s : sounds) names.push_back(s.first);
    // Four buttons were tapped but two sounds are expected, in this order; the other two taps are
    // silent.
    EXPECT_EQ(names, (std::vector<std::string>{"button1", "button2"}));
}

TEST_F(SongInfoTest, ReturningRebuildsCardsAndRowAndShowsTheTip) {
    struct Case {
        int heartip;
        bool tip;
    };
    // HEARTIP is written before Open and works as a switch: 1 brings the tip on the return, 0
    // leaves it hidden.
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.heartip);
        PlayerPrefs::SetInt("HEARTIP", c.heartip);
        SetSong({"G", "C", "G", "Am", "F", "C"});
        ASSERT_NE(Open(Record("-1,1,0,1")), nullptr);
        EXPECT_FALSE(Shown("TipNode"));  // not on the way in
        screen->OnClickGameStart();
        world->Pump(1.5);
        EXPECT_TRUE(screen->allChordInfos.empty());
        ASSERT_TRUE(world->modules().GoBack());
        // Leaving threw the cards away, and GoBack builds them again at once, before any time has
        // been pumped.
        EXPECT_EQ(CardNames(*screen), (std::vector<std::string>{"G", "C", "Am", "F"}));
        EXPECT_EQ(screen->allStrokes.size(), 4u);
        world->Pump(1.5);
        // The old cards and slots are gone: the template and the new ones only.
        auto* grid = screen->gameObject()->transform().Find("SongReadyPanel/ChordInfoPanel/ChordGrid");
        // Four new cards and the template make five; leftovers from the first visit would raise
        // the count.
        EXPECT_EQ(grid->childCount(), 5);
        EXPECT_EQ(screen->gameObject()->transform().Find("SongReadyPanel/Stroke4Bg")->childCount(), 5);
        EXPECT_EQ(Shown("TipNode"), c.tip);
        if (c.tip) {
            Tap("TipNode/BtnTipOk");
            EXPECT_FALSE(Shown("TipNode"));
        }
        world->modules().ClearModuleData();
        screen->UnloadModule(true);
        Engine::Get().Tick(0.02);
    }
}

}  // namespace
}  // namespace zimbrel::songinfotest

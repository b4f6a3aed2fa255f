// The sing-along screen's set-up and sheet.
#include "tests/play/singalong/SingFixture.h"

namespace zimbrel {
namespace {
using namespace singtest;

// --- set-up ---

TEST_F(SingTest, SingSetupOpensTheSampleSong) {
    // Created before Open so that messages from the set-up are caught; the check further down is
    // that no word was reported as lying outside the rows.
    LogCapture log;
    Sing* s = Open();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->sheetBuilt());
    EXPECT_EQ(s->moduleID(), 12);
    EXPECT_EQ(s->measureIndex2SingleRow.size(), 16u);
    EXPECT_EQ(s->startIndex, 0);
    EXPECT_FALSE(s->isNeedTimer);
    // Every lyric word is placed, in the row its time falls into.
    auto lines = ParseLyrics(ReadFile(fs::path(ZIMBREL_SOURCE_DIR) / "package/Cource/sample_song.prc").value_or(""));
    ASSERT_TRUE(lines);
    // A word that is dropped or placed twice changes the total over the 16 rows. A line without a
    // word list counts as none.
    size_t words = 0, placed = 0;
    for (auto& l : *lines) words += l->words ? l->words->size() : 0;
    for (int i = 0; i < 16; ++i) placed += Words(Row(s, i)).size();
    EXPECT_GT(words, 0u);
    EXPECT_EQ(placed, words);
    EXPECT_FALSE(log.Contains("Lyric At Index :"));
    // The click is preloaded; the fade came before the sheet and the start
    // waited for it; then track 1 was put on and held, and the count-down ran.
    EXPECT_NE(std::find(world->devices.calls.begin(), world->devices.calls.end(), "preload Audio/weak.mp3"),
              world->devices.calls.end());
    EXPECT_TRUE(Tasks::Running(s->counterDownTask));
    // 17 is the mode without the vocal track; the vocal switch case expects 21 with it.
    EXPECT_EQ(s->libsongMode, 17);
    EXPECT_TRUE(Active(s, "btnPause"));
    EXPECT_FALSE(Active(s, "btnPlay"));
    EXPECT_FALSE(Active(s, "RowExample"));
    EXPECT_FALSE(Active(s, "GuideNode"));
}

TEST_F(SingTest, SingSetupVisibilityBySignInAndBuild) {
    struct Case {
        bool login, publish, record, restart, ble;
    };
    // Recording needs both sign-in and the published build, while restart, setting and BleState
    // follow the build flag alone. Signed out in a published build, for instance, hides just the
    // record button among the four nodes checked.
    for (Case c : {Case{true, true, true, true, true}, Case{false, true, false, true, true},
                   Case{true, false, false, false, false}, Case{false, false, false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.login) + std::to_string(c.publish));
        // Both flags are static and are set before Open, because the visibility is checked
        // straight after the opening with no refresh in between.
        JQZimbrelServer::islogin = c.login;
        Zimbrel::ISPUBLISH = c.publish;
        Sing* s = Open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Active(s, "btnRecord"), c.record);
        EXPECT_EQ(Active(s, "btnRestart"), c.restart);
        EXPECT_EQ(Active(s, "btnSetting"), c.restart);
        EXPECT_EQ(Active(s, "BleState"), c.ble);
        world->modules().GoBack();
        Engine::Get().Tick(0.02);
    }
}

TEST_F(SingTest, SingSetupVocalTrackSwitch) {
    struct Case {
        std::string voice;
        bool on;
        int mode;
        float alpha;
    };
    // Mode 21 needs a voice file name and the switch on; without either one the mode is 17. The
    // alpha follows the file name alone and the sprite follows the switch alone, so the first case
    // shows singOn dimmed to 0.2 while the mode stays 17.
    for (const Case& c : {Case{"", true, 17, 0.2f}, Case{"voice", true, 21, 1}, Case{"voice", false, 17, 1}}) {
        SCOPED_TRACE(c.voice + std::to_string(c.on));
        UserDataUk::currentCourceMusicName_Voice = c.voice;
        Sing* s = Open();
        ASSERT_NE(s, nullptr);
        auto* pl = play::NodeAs<UISprite>(*s, "PlOn");
        ASSERT_NE(pl, nullptr);
        EXPECT_FLOAT_EQ(pl->alpha(), c.alpha);
        // The switch is set straight on the field, so RefreshToogle has to run to carry it into
        // the mode and the sprite. The alpha was checked before this because it does not depend on
        // the switch.
        s->peopleVoiceOn = c.on;
        s->RefreshToogle();
        EXPECT_EQ(s->libsongMode, c.mode);
        EXPECT_EQ(pl->spriteName, c.on ? "singOn" : "singOff");
        LogCapture log;
        s->PlayTracks();
        EXPECT_TRUE(log.Contains("PlayTracks:" + std::to_string(c.mode)));
        world->modules().GoBack();
        Engine::Get().Tick(0.02);
    }
}

TEST_F(SingTest, SingSetupFirstTimeRunsTheGuideNotTheCountDown) {
    LogCapture log;
    // Passing true makes this a first-time opening. The guide holds the count-down back, and the
    // song starts only after the guide's last button restarts it.
    Sing* s = Open(true);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isguide);
    EXPECT_TRUE(Active(s, "GuideNode"));
    EXPECT_TRUE(Active(s, "RedLine"));
    EXPECT_FLOAT_EQ(play::FindNode(*s, "RedLine")->transform().localPosition.x, s->leftCorner);
    EXPECT_EQ(s->currentGuideStep, 1);
    EXPECT_FALSE(Tasks::Running(s->counterDownTask));
}

TEST_F(SingTest, SingSetupSecondOpeningDestroysTheFirstStripMarkers) {
    Sing* s = Open();
    ASSERT_NE(s, nullptr);
    // Copies of the weak pointers, which turn empty when the object they watch is destroyed. They
    // let the case follow the first opening's markers after the screen's own lists have been
    // refilled.
    std::vector<Weak<UISprite>> first = s->strokePoolUsing;
    ASSERT_EQ(first.size(), 3u);  // 3:4
    std::vector<Weak<UISprite>> lines = s->strokeLines;
    world->modules().GoBack();
    Engine::Get().Tick(0.02);
    // Rows and strip lines go at the close; the markers stay until the next set-up.
    for (auto& l : lines) EXPECT_FALSE(l);
    s = Open();
    ASSERT_NE(s, nullptr);
    // A frame passes before the old markers are checked. Since they are gone, the three markers
    // now in use are new ones, and nothing was left over in the pool.
    Engine::Get().Tick(0.02);
    for (auto& m : first) EXPECT_FALSE(m);
    EXPECT_EQ(s->strokePoolUsing.size(), 3u);
    EXPECT_TRUE(s->strokePool.empty());
}

TEST_F(SingTest, SingSetupUsageReportCountsWholeSeconds) {
    // Pump takes a duration, so the difference brings the real clock to 10.9 s at the opening and
    // 70.2 s at the close. The report cuts each time to whole seconds first, 70 - 10 = 60; cutting
    // the 59.3 s that passed would give 59.
    world->Pump(10.9 - Time::realtimeSinceStartup());
    Sing* s = Open();
    ASSERT_NE(s, nullptr);
    Tasks::Stop(s->counterDownTask);  // the song does not end on its own
    world->Pump(70.2 - Time::realtimeSinceStartup());
    // Cleared just before the close so that the one call left is the report.
    world->server.calls.clear();
    world->modules().GoBack();
    Engine::Get().Tick(0.02);
    ASSERT_EQ(world->server.calls.size(), 1u);
    EXPECT_EQ(world->server.calls[0], "song 77 60");
}

TEST_F(SingTest, SingSetupStrumModeStopsStrikingOnClose) {
    // Set before Open, since the screen's own strikeMode is expected to match as soon as it is
    // open.
    UserDataUk::songStrikeMode = true;
    Sing* s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->strikeMode);
    // No frame runs between the close and the check, so the stop must be sent by the close itself.
    world->modules().GoBack();
    EXPECT_NE(std::find(world->devices.calls.begin(), world->devices.calls.end(), "striking stop"),
              world->devices.calls.end());
    UserDataUk::songStrikeMode = false;
}

// --- the sheet at 4:4 and 120 bpm (beat 0.5 s, measure 2 s) ---

TEST_F(SingTest, SingSheetWordsByTime) {
    Zimbrel::ISFOREIGN = false;
    // A word's time is added to its line's start: late is at 2500 + 600 = 3100 ms, which is 1.1 s
    // or 2.2 beats into row 1. edge at 2000 ms lies on the border and stays in row 0, four beats
    // in, at the right corner. past at 9000 ms gives row 4, while the chart has rows 0 to 2.
    Song(Chart({Bar("C"), Bar("C"), Bar("C")}),
         Lyric({{0, {{0, "a"}, {2000, "edge"}}}, {2500, {{600, "late"}}}, {9000, {{0, "past"}}}}));
    LogCapture log;
    Sing* s = Open();
    ASSERT_NE(s, nullptr);
    const float w = s->oneBpmLengthForSongGame;
    EXPECT_FLOAT_EQ(w, (s->rightCorner - s->leftCorner) / 4);
    struct Case {
        int row;
        const char* word;
        float x;
    };
    for (Case c : {Case{0, "a", s->leftCorner}, Case{0, "edge", s->leftCorner + 4 * w},
                   Case{1, "late", s->leftCorner + 2.2f * w}}) {
        SCOPED_TRACE(c.word);
        GameObject* word = nullptr;
        for (GameObject* g : Words(Row(s, c.row)))
            if (g->name == c.word) word = g;
        ASSERT_NE(word, nullptr);
        EXPECT_NEAR(word->transform().localPosition.x, c.x, 1e-3);
        EXPECT_FLOAT_EQ(word->transform().localScale.y, 1.2f);
        EXPECT_EQ(word->GetComponent<UILabel>()->text(), c.word);
    }
    // The word past the last row is logged and skipped.
    EXPECT_TRUE(log.Contains("Lyric At Index :4    "));
    EXPECT_EQ(Words(Row(s, 2)).size(), 0u);
}

TEST_F(SingTest, SingSheetForeignWordsFollowEachOther) {
    Zimbrel::ISFOREIGN = true;
    Song(Chart({Bar("C"), Bar("C")}), Lyric({{0, {{0, "one"}, {1500, "two"}}}, {100, {{0, "three"}}}, {2500, {{0, "four"}}}}));
    Sing* s = Open();
    ASSERT_NE(s, nullptr);
    auto words = Words(Row(s, 0));
    ASSERT_EQ(words.size(), 3u);
    float pen = 0;
    // Words are packed in lyric order with a gap of 10, and time decides only the row: three, at
    // 100 ms, still stands after two, at 1500 ms, because its line comes later. x is the word's
    // middle, with the half width in whole numbers. Widths of 41 and 60 would give 20 and 51 + 30
    // = 81 from the left corner.
    for (GameObject* g : words) {
        const int W = g->GetComponent<UILabel>()->width;
        EXPECT_FLOAT_EQ(g->transform().localPosition.x, pen + s->leftCorner + float(W / 2)) << g->name;
        pen += float(W + 10);
    }
    // A new row starts its pen again.
    auto next = Words(Row(s, 1));
    ASSERT_EQ(next.size(), 1u);
    EXPECT_FLOAT_EQ(next[0]->transform().localPosition.x,
                    s->leftCorner + float(next[0]->GetComponent<UILabel>()->width / 2));
}

TEST_F(SingTest, SingSheetChordLabelsDotsAndStrums) {
    // Row 0: C then a change to G at beat 2; row 1 keeps G and still makes a label.
    Song(Chart({{{"C", {3, 0, -1, 1}, 1}, {"C", {3, 0, -1, 1}, -1}, {"G", {1, 2, 3, 0}, 0}, {"G", {1, 2, 3, 0}, 1}},
                {{"G", {1, 2, 3, 0}, -1}, {"G", {1, 2, 3, 0}, 0}, {"G", {1, 2, 3, 0}, 1}, {"G", {1, 2, 3, 0}, -1}}}));
    Sing* s = Open();
    ASSERT_NE(s, nullptr);
    const float w = s->oneBpmLengthForSongGame, L = s->leftCorner;
    auto row0 = Labels(Row(s, 0)), row1 = Labels(Row(s, 1));
    // A label opens on a row's first beat and on a chord change inside the row. Row 0 thus has one
    // at beat 0 and one at beat 2, and row 1 has one although its chord is the same as before.
    ASSERT_EQ(row0.size(), 2u);
    ASSERT_EQ(row1.size(), 1u);
    EXPECT_FLOAT_EQ(row0[0]->transform().localPosition.x, L);
    EXPECT_FLOAT_EQ(row0[1]->transform().localPosition.x, L + 2 * w);
    EXPECT_FLOAT_EQ(row1[0]->transform().localPosition.x, L);
    EXPECT_EQ(Child(row0[1], "ChordName")->GetComponent<UILabel>()->text(), "G");
    // Frets: 3 lowered by 70, 0 and -1 hidden, 1 where the template has it.
    GameObject* tplDot = Child(play::FindNode(*s, "RowExample"), "ChordPoint1");
    ASSERT_NE(tplDot, nullptr);
    // The template's dot stands for fret 1, so fret 3 lies two steps of 35 below it, 70 in all.
    const float y0 = tplDot->transform().localPosition.y;
    std::vector<GameObject*> dots;
    for (GameObject* c : Kids(row0[0]))
        if (c->name == "chorddataTemp") dots.push_back(c);
    // Frets 0 and -1 get a dot too, which is only switched off, so the index in this list stays
    // the index of the fret in the chart.
    ASSERT_EQ(dots.size(), 4u);
    EXPECT_FLOAT_EQ(dots[0]->transform().localPosition.y, y0 - 70);
    EXPECT_FALSE(dots[1]->activeSelf());
    EXPECT_FALSE(dots[2]->activeSelf());
    EXPECT_TRUE(dots[3]->activeSelf());
    EXPECT_FLOAT_EQ(dots[3]->transform().localPosition.y, y0);
    // Beat dots only for a new row: three in each row, hidden, at 204.
    ASSERT_EQ(s->defaultStrokeWidgets.size(), 6u);
    // Dot j belongs to beat j + 1, since the row's first beat is held by the label.
    for (int j = 0; j < 3; ++j) {
        GameObject* d = s->defaultStrokeWidgets[size_t(j)]->gameObject();
        EXPECT_EQ(d->name, "DefaultPoint");
        EXPECT_FALSE(d->activeSelf());
        EXPECT_FLOAT_EQ(d->transform().localPosition.x, L + float(j + 1) * w);
        EXPECT_FLOAT_EQ(d->transform().localPosition.y, 204);
        EXPECT_FLOAT_EQ(s->defaultStrokeWidgets[size_t(j)]->alpha(), 0.4f);
    }
    // Strum marks: a label's flips for direction 1; row marks for 1 and -1, none for 0.
    EXPECT_FLOAT_EQ(Child(row0[0], "ChordStroke")->transform().localScale.y, -1);
    EXPECT_FLOAT_EQ(Child(row0[1], "ChordStroke")->transform().localScale.y, 1);
    // A beat that opens a label carries its strum on the label, so only the other beats can have a
    // row mark. RowStroke nodes that are switched off are not counted.
    std::vector<GameObject*> marks;
    for (GameObject* c : Kids(Row(s, 0)))
        if (c->name == "RowStroke" && c->activeSelf()) marks.push_back(c);
    ASSERT_EQ(marks.size(), 2u);  // beat 1 (-1) and beat 3 (1); beat 2 opened the G label
    EXPECT_FLOAT_EQ(marks[0]->transform().localPosition.x, L + w);
    EXPECT_FLOAT_EQ(marks[0]->transform().localScale.y, 1);
    EXPECT_FLOAT_EQ(marks[1]->transform().localPosition.x, L + 3 * w);
    EXPECT_FLOAT_EQ(marks[1]->transform().localScale.y, -1);
    EXPECT_FLOAT_EQ(marks[1]->transform().localPosition.y, 190);
    int row1Marks = 0;
    for (GameObject* c : Kids(Row(s, 1))) row1Marks += c->name == "RowStroke" && c->activeSelf();
    EXPECT_EQ(row1Marks, 2);  // beats 2 (1) and 3 (-1); beat 1 has direction 0
}

TEST_F(SingTest, SingSheetOneBeatPerMeasure) {
    // In 1:4 the first beat is the only one, so there are no beat dots, and the strip has a single
    // marker and a single line.
    Song(Chart({{{"C", {1, 0, 0, 0}, -1, 1}}, {{"C", {1, 0, 0, 0}, -1, 1}}}, "1:4"));
    Sing* s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->defaultStrokeWidgets.empty());
    EXPECT_EQ(s->strokePoolUsing.size(), 1u);
    EXPECT_EQ(s->strokeLines.size(), 1u);
    EXPECT_FLOAT_EQ(s->strokePoolUsing[0]->gameObject()->transform().localScale.x, 1.2f);
}

TEST_F(SingTest, SingSheetIntroCases) {
    // Rows before the first chord hold one rest each.
    auto chartFrom = [&](int firstChordRow, int rows) {
        std::vector<std::vector<B>> m;
        for (int i = 0; i < rows; ++i) {
            // The rest lasts four beats and fills its measure, which puts the first chord at the
            // start of row firstChordRow. Odd rows take G and even rows C, so neighbouring chord
            // rows differ.
            if (i < firstChordRow) m.push_back({B{"", {}, 0, 4, true}});
            else m.push_back(Bar(i % 2 ? "G" : "C"));
        }
        return m;
    };
    struct Case {
        const char* name;
        int firstChord;
        int lyricRow;  // -1: no lyric
        int rows;
        int startIndex;
        bool timer;
        float delay;
    };
    // The start is the earlier of the first chord's row and the first lyric's row, so a lyric
    // after the chord changes nothing. Without an earlier lyric the delay is the start row times 2
    // s, such as 4 x 2 = 8. An earlier lyric does not follow that sum: row 2 expects 6 and row 0
    // expects 0, still with the timer on. One label alone gives a start of -1.
    for (Case c : {Case{"first beat in row 0", 0, -1, 3, 0, false, 0},
                   Case{"chord row 4, lyric row 6", 4, 6, 8, 4, true, 8},
                   Case{"chord row 4, lyric row 2", 4, 2, 8, 2, true, 6},
                   Case{"chord row 3, lyric row 0", 3, 0, 6, 0, true, 0},
                   Case{"chord row 3, no lyric", 3, -1, 6, 3, true, 6},
                   Case{"a single label", 0, -1, 1, -1, false, 0}}) {
        SCOPED_TRACE(c.name);
        auto m = chartFrom(c.firstChord, c.rows);
        if (std::string(c.name) == "a single label") m = {Bar("C")};
        // The extra 100 ms keeps the word clear of the border between rows: row 6 starts at 12000
        // ms and its word lies at 12100.
        std::string lyric = c.lyricRow < 0 ? "[]" : Lyric({{float(c.lyricRow) * 2000 + 100, {{0, "la"}}}});
        Song(Chart(m), lyric);
        Sing* s = Open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->startIndex, c.startIndex);
        EXPECT_EQ(s->isNeedTimer, c.timer);
        // The delay is compared only where the timer is expected, so the other cases leave its
        // value open.
        if (c.timer) {
            EXPECT_FLOAT_EQ(s->startDelayTime, c.delay);
        }
        world->modules().GoBack();
        Engine::Get().Tick(0.02);
    }
}

TEST_F(SingTest, SingSheetColourEntryOrder) {
    // Row 0 holds two chords of two beats, so the second starts at 1 s, and row 1 starts at 2 s
    // with one chord of four beats. Both chords of row 0 are C, which is why the second makes a
    // row mark and not a new label.
    Song(Chart({{{"C", {1, 0, 0, 0}, -1, 2}, {"C", {1, 0, 0, 0}, 1, 2}}, {{"G", {1, 2, 0, 0}, -1, 4}}}),
         Lyric({{0, {{0, "hi"}}}, {2000, {{0, "yo"}}}}));
    Sing* s = Open();
    ASSERT_NE(s, nullptr);
    std::vector<std::string> names;
    std::vector<float> times;
    for (auto& e : s->allcolorUIdatas) {
        ASSERT_TRUE(e.uiwidget);
        names.push_back(e.uiwidget->gameObject()->name);
        times.push_back(e.time);
    }
    // The strip markers come first, then the words of the whole song, then the rows one by one.
    // Entries are therefore not sorted by time: yo at 2 s stands before row 0's dots at 0 s.
    const std::vector<std::string> want = {
        "emptyExample", "emptyExample", "emptyExample", "emptyExample", "hi", "yo",
        // row 0's label: dots, beat dots, label mark, background, name
        "chorddataTemp", "chorddataTemp", "chorddataTemp", "chorddataTemp", "DefaultPoint", "DefaultPoint",
        "DefaultPoint", "ChordStroke", "ChordBg", "ChordName",
        // row 0's second beat: a row mark
        "RowStroke",
        // row 1's label
        "chorddataTemp", "chorddataTemp", "chorddataTemp", "chorddataTemp", "DefaultPoint", "DefaultPoint",
        "DefaultPoint", "ChordStroke", "ChordBg", "ChordName"};
    EXPECT_EQ(names, want);
    // Beat dots carry the time of their own beat, while the other parts of a label carry the beat
    // it opens on. In row 1 the dots have 2.5, 3 and 3.5 s and the rest 2 s.
    const std::vector<float> wantTimes = {0, 0.5f, 1, 1.5f, 0, 2, 0, 0, 0, 0, 0.5f, 1, 1.5f, 0, 0, 0,
                                          1, 2, 2, 2, 2, 2.5f, 3, 3.5f, 2, 2, 2};
    ASSERT_EQ(times.size(), wantTimes.size());
    for (size_t i = 0; i < times.size(); ++i) EXPECT_FLOAT_EQ(times[i], wantTimes[i]) << i;
    // Row 0 was whitened by the builder; colorUIdata compares by widget and time.
    EXPECT_EQ(s->allcolorUIdatas[4], (Sing::colorUIdata{s->allcolorUIdatas[4].uiwidget, 0}));
    EXPECT_FALSE(s->allcolorUIdatas[4] == s->allcolorUIdatas[5]);
}

TEST_F(SingTest, SingSheetRefusesAnUnorderedLoop) {
    // The loop string names measure 2 before measure 1, so the chart is refused once and no sheet
    // is built. Open may still return a screen or null, which is why s is tested before it is
    // used.
    Song(Chart({Bar("C"), Bar("G")}, "4:4", "2@|@1"));
    LogCapture log;
    Sing* s = Open();
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(log.Contains("does not list each measure once, in order"));
    if (s) {
        EXPECT_FALSE(s->sheetBuilt());
    }
}

}  // namespace
}  // namespace zimbrel

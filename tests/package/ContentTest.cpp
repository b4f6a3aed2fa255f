// The content the package plays without the web service: every chart of
// package/Cource decodes, plays to its end on the play timeline with every
// beat judged, and uses only chords of the chord list with their fingering;
// each course lesson has its own chart that follows the lesson; the song
// library's songs are charted with strums, notes and lyrics, and their
// backing tracks and covers are built.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "core/analyser/Config.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "play/music/GameUtilManager.h"
#include "shell/config/Config.h"
#include "shell/content/ContentJson.h"
#include "shell/content/LightItem.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "tests/play/base/Fixture.h"

namespace zimbrel::playtest {
namespace {

namespace fs = std::filesystem;

const fs::path kPackage = fs::path(ZIMBREL_SOURCE_DIR) / "package";

std::string Read(const fs::path& p) { return ReadFile(p, size_t(16) << 20).value_or(""); }

using ChordList = std::map<std::string, Ref<chorddata>>;

ChordList LoadChordList() {
    ChordList out;
    auto list = ParseChart(Read(kPackage / "Config/chord.json"));
    if (!list || !list->measures) return out;
    for (const auto& m : *list->measures)
        for (const auto& b : *m->beats)
            if (b->chord && b->chord->chordType) out[*b->chord->chordType] = b->chord;
    return out;
}

// The charts of the package: every JSON file of package/Cource, by stem.
std::vector<std::string> ChartNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kPackage / "Cource"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

Ref<model> LoadChart(const std::string& name) { return ParseChart(Read(kPackage / "Cource" / (name + ".json"))); }

bool IsChordBeat(const beat& b) {
    return b.chord && !GameUtilManager::IsSingleNoteName(b.chord->chordType.value_or(""));
}

// What a player would find wrong in a chart: a chord the chord list lacks or
// fingers otherwise, a light off the instrument's four strings and first
// twelve frets, a strum without a chord or lighting other frets than its
// chord's, a loop naming a measure the chart lacks.
std::vector<std::string> ChartProblems(const model& chart, const ChordList& chords) {
    std::vector<std::string> out;
    std::set<int32_t> indexes;
    for (const auto& m : chart.measures ? *chart.measures : std::vector<Ref<measureData>>{}) {
        if (!m) continue;
        indexes.insert(m->index);
        for (const auto& b : *m->beats) {
            const std::string at = "measure " + std::to_string(m->index) + " beat " + std::to_string(b->index) + ": ";
            if (IsChordBeat(*b)) {
                const std::string name = b->chord->chordType.value_or("");
                auto known = chords.find(name);
                if (known == chords.end()) {
                    out.push_back(at + "chord " + name + " is not in the chord list");
                } else if (*b->chord->defaultStrings != *known->second->defaultStrings ||
                           *b->chord->fingerStrings != *known->second->fingerStrings) {
                    out.push_back(at + "chord " + name + " is fingered otherwise than in the chord list");
                } else if (b->stroke) {
                    std::vector<LightItem> want;
                    const auto& frets = *known->second->defaultStrings;
                    for (size_t s = 0; s < frets.size(); ++s) want.push_back({int32_t(s + 1), std::max(0, frets[s])});
                    if (!b->note || ParseLightItems(b->note->noteInfo.value_or("")) != want)
                        out.push_back(at + "the strum lights other frets than " + name);
                }
            } else if (b->stroke) {
                out.push_back(at + "a strum without a chord");
            }
            if (b->stroke && b->stroke->direction != -1 && b->stroke->direction != 1)
                out.push_back(at + "a strum neither down nor up");
            if (b->note)
                for (const auto& li : ParseLightItems(b->note->noteInfo.value_or("")))
                    if (li.stringNum < 1 || li.stringNum > 4 || li.fret < 0 || li.fret > 12)
                        out.push_back(at + "light " + std::to_string(li.stringNum) + ":" + std::to_string(li.fret) +
                                      " is off the instrument");
        }
    }
    for (int32_t n : ParseLoop(chart.loop.value_or("")))
        if (!indexes.count(n)) out.push_back("the loop names measure " + std::to_string(n) + ", which is missing");
    return out;
}

// Seconds of the chart's measures in play order (the lead-in not counted).
double ChartSeconds(const model& chart) {
    const auto colon = chart.beatFlag.value_or("").find(':');
    if (colon == std::string::npos || chart.bpm <= 0) return 0;
    const double unit = 4.0 / std::stod(chart.beatFlag->substr(colon + 1)) * 60.0 / chart.bpm;
    double beats = 0;
    for (int32_t n : ParseLoop(chart.loop.value_or("")))
        for (const auto& m : *chart.measures)
            if (m && m->index == n)
                for (const auto& b : *m->beats) beats += b->length;
    return beats * unit;
}

class ContentTest : public PlayBaseTest {
protected:
    static ResultInfo Pass(int32_t index) {
        ResultInfo r;
        r.validFlag = true;
        r.index = index;
        r.score = 80;
        r.freqInfo = 440;
        return r;
    }
    // Plays the chart on the timeline, frame by frame, the analyser passing
    // every beat it is given (a chord beat is given twice: before and after
    // its window's end is set); `windows` counts the beats given. False when
    // the chart did not reach its end.
    bool PlayToEnd(const Ref<model>& chart, double& seconds, size_t& windows) {
        devices.calls.clear();
        mode->passes.clear();
        if (!mode->Init(chart)) return false;
        mode->StartValidate();
        mode->isPlaying = true;
        seconds = 0;
        std::set<int32_t> given;
        size_t seen = 0;
        const double limit = ChartSeconds(*chart) + 10;
        while (mode->isPlaying && seconds < limit) {
            Tick(0.02);
            mode->Frame(0.02f);
            seconds += 0.02;
            for (; seen < devices.calls.size(); ++seen)
                if (devices.calls[seen].starts_with("freq ")) {
                    const int32_t index = std::stoi(devices.calls[seen].substr(5));
                    given.insert(index);
                    devices.receiver(Pass(index));
                }
        }
        Tick(0.02);  // the last verdict's post
        mode->TakeBeatHits();
        mode->StopValidate();
        windows = given.size();
        return mode->isGameEnd;
    }
};

TEST_F(ContentTest, EveryChartDecodesPlaysToItsEndAndUsesTheChordList) {
    const ChordList chords = LoadChordList();
    ASSERT_GE(chords.size(), 10u);
    const auto names = ChartNames();
    ASSERT_GE(names.size(), 15u);  // the sample song, nine lessons, five songs
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto chart = LoadChart(name);
        ASSERT_TRUE(chart && chart->measures);
        for (const auto& p : ChartProblems(*chart, chords)) ADD_FAILURE() << p;
        LogCapture log;
        double seconds = 0;
        size_t windows = 0;
        ASSERT_TRUE(PlayToEnd(chart, seconds, windows));
        const double lead = mode->beatsPerMeasure * 4.0 / mode->measure * 60.0 / chart->bpm;  // the empty measure
        EXPECT_NEAR(seconds, ChartSeconds(*chart) + lead, 0.05);
        const size_t judged = mode->validResultsArray.size();
        EXPECT_GT(judged, 8u);
        EXPECT_EQ(windows, judged);
        EXPECT_EQ(mode->passes.size(), judged);
        for (const auto& l : log.Lines()) EXPECT_EQ(l.text.find("[error]"), std::string::npos) << l.text;

        // The backing track made at build time spans the chart.
        auto mp3 = ReadFile(fs::path(ZIMBREL_STAGED_PACKAGE) / "Cource" / (name + ".mp3"), size_t(64) << 20);
        ASSERT_TRUE(mp3);
        auto clip = AudioDecoder::DecodeMp3(name, reinterpret_cast<const uint8_t*>(mp3->data()), mp3->size());
        ASSERT_TRUE(clip);
        EXPECT_GE(clip->length(), ChartSeconds(*chart));
        EXPECT_LT(clip->length(), ChartSeconds(*chart) + 2);
    }
}

// The negative control of the check above: each fault is reported.
TEST(ChartProblemsTest, EachFaultOfAChartIsReported) {
    const ChordList chords = LoadChordList();
    struct Case {
        const char* fault;
        std::string beat;
        const char* reported;
    };
    const std::string strum = R"("stroke":{"direction":-1},"note":{"noteInfo":"1:3@|@2:0@|@3:0@|@4:0@|@"})";
    const Case cases[] = {
        {"unknown chord", R"({"chord":{"chordType":"H7","defaultStrings":[3,0,0,0],"fingerStrings":[3,0,0,0]},)" + strum + "}",
         "chord H7 is not in the chord list"},
        {"other fingering", R"({"chord":{"chordType":"C","defaultStrings":[2,0,0,0],"fingerStrings":[3,0,0,0]},)" + strum + "}",
         "fingered otherwise"},
        {"strum lights", R"({"chord":{"chordType":"G","defaultStrings":[2,3,2,0],"fingerStrings":[2,3,1,0]},)" + strum + "}",
         "the strum lights other frets than G"},
        {"strum without chord", "{" + strum + "}", "a strum without a chord"},
        {"note off the strings", R"({"note":{"noteInfo":"5:0@|@"}})", "light 5:0 is off the instrument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        auto chart = ParseChart(R"({"bpm":90,"beatFlag":"4:4","loop":"1@|@2","measures":[{"index":1,"beats":[)" +
                                c.beat + "]}]}");
        ASSERT_TRUE(chart);
        auto problems = ChartProblems(*chart, chords);
        ASSERT_EQ(problems.size(), 2u) << (problems.empty() ? "" : problems[0]);
        EXPECT_NE(problems[0].find(c.reported), std::string::npos) << problems[0];
        EXPECT_NE(problems[1].find("measure 2, which is missing"), std::string::npos) << problems[1];
    }
}

// The strum trainer's beats of a lesson, built by its screen record.
std::vector<Ref<beat>> PatternOf(const Ref<courcedata>& lesson) {
    ModuleDataGameStrikeUk record;
    record.ukStrikeData = lesson;
    return record.beats();
}

TEST(CourseContentTest, EveryLessonHasItsOwnChartThatFollowsTheLesson) {
    auto chords = ParseChart(Read(kPackage / "Config/chord.json"));
    ASSERT_TRUE(chords);
    Config::allSimpleChord.clear();
    Config::AddChordsFrom(*chords);
    std::map<std::string, std::string> chartOfLesson;
    for (const char* file : {"newcourses.json", "newcourses_en.json", "newcourses_jp.json"}) {
        auto levels = ParseCourseList(Read(kPackage / "Config/Cource" / file));
        ASSERT_TRUE(levels) << file;
        std::set<std::string> charts;
        for (const auto& level : *levels)
            for (const auto& lesson : *level->courses) {
                const std::string name = lesson->name.value_or("");
                SCOPED_TRACE(std::string(file) + " " + name);
                const std::string gtp = lesson->gtp.value_or("");
                EXPECT_TRUE(charts.insert(gtp).second) << "a chart shared by two lessons: " << gtp;
                EXPECT_NE(gtp, "sample_song");
                // The editions' files differ in their texts only.
                auto [it, first] = chartOfLesson.emplace(name, gtp);
                EXPECT_EQ(it->second, gtp);
                EXPECT_EQ(lesson->bgm.value_or(""), gtp);  // the backing made from the chart
                EXPECT_TRUE(fs::is_regular_file(kPackage / "Cource" / (lesson->sdata.value_or("") + ".txt")));
                auto chart = LoadChart(gtp);
                ASSERT_TRUE(chart && chart->measures) << gtp;
                EXPECT_EQ(chart->bpm, lesson->bpm);
                std::set<std::string> used, want;
                for (const auto& c : *lesson->chords) want.insert(c.value_or(""));
                for (const auto& m : *chart->measures)
                    for (const auto& b : *m->beats)
                        if (IsChordBeat(*b)) used.insert(*b->chord->chordType);
                EXPECT_EQ(used, want);
                EXPECT_TRUE(used.count(lesson->keychord.value_or("")));
                // The strum level: every measure strums the lesson's pattern.
                if (level->courcetype != 3) continue;
                auto pattern = PatternOf(lesson);
                ASSERT_FALSE(pattern.empty());
                for (const auto& m : *chart->measures) {
                    ASSERT_EQ(m->beats->size(), pattern.size()) << "measure " << m->index;
                    for (size_t k = 0; k < pattern.size(); ++k) {
                        const auto& b = *(*m->beats)[k];
                        ASSERT_TRUE(b.stroke) << "measure " << m->index;
                        EXPECT_EQ(b.stroke->direction, pattern[k]->stroke->direction) << "measure " << m->index;
                        EXPECT_FLOAT_EQ(b.length, pattern[k]->length) << "measure " << m->index;
                    }
                }
            }
    }
    EXPECT_EQ(chartOfLesson.size(), 9u);
    Config::allSimpleChord.clear();
}

// The finger course plays lessons of the course in the chord practice, and
// the progress record keeps their stars under the course's lesson of the
// same name: every finger lesson must be one, with the same chart, in the
// course lists it is shown with (the English one serves the Japanese
// interface too).
TEST(CourseContentTest, TheFingerCourseTakesItsLessonsFromTheCourse) {
    struct Pair {
        const char* finger;
        const char* course;
    } pairs[] = {{"fingercourses.json", "newcourses.json"},
                 {"fingercourses_en.json", "newcourses_en.json"},
                 {"fingercourses_en.json", "newcourses_jp.json"}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(std::string(p.finger) + " with " + p.course);
        auto finger = ParseCourseList(Read(kPackage / "Config/Cource" / p.finger));
        auto course = ParseCourseList(Read(kPackage / "Config/Cource" / p.course));
        ASSERT_TRUE(finger && course);
        std::map<std::string, std::string> chartOf;
        for (const auto& level : *course)
            for (const auto& lesson : *level->courses) chartOf[lesson->name.value_or("")] = lesson->gtp.value_or("");
        size_t lessons = 0;
        for (const auto& level : *finger)
            for (const auto& lesson : *level->courses) {
                ++lessons;
                auto it = chartOf.find(lesson->name.value_or(""));
                ASSERT_NE(it, chartOf.end()) << lesson->name.value_or("");
                EXPECT_EQ(lesson->gtp.value_or(""), it->second);
                EXPECT_FALSE(lesson->chords->empty());
            }
        EXPECT_EQ(lessons, 5u);
    }
}

TEST(SongLibraryContentTest, FiveTraditionalSongsWithStrumsNotesLyricsCoversAndTheirNotices) {
    auto library = ParseLibrary(Read(kPackage / "Config/songlibrary.json"));
    ASSERT_TRUE(library && library->songData);
    ASSERT_GE(library->songData->size(), 5u);
    const std::string notes = Read(kPackage / "CONTENT.md");
    std::set<std::string> charts;
    for (const auto& song : *library->songData) {
        const std::string title = song->title.value_or("");
        SCOPED_TRACE(title);
        EXPECT_NE(notes.find("| " + title + " |"), std::string::npos) << "CONTENT.md lacks the song";
        const std::string gtp = song->gtp.value_or("");
        EXPECT_TRUE(charts.insert(gtp).second);
        EXPECT_EQ(song->bgm.value_or(""), gtp);
        auto chart = LoadChart(gtp);
        ASSERT_TRUE(chart && chart->measures);
        EXPECT_EQ(chart->title.value_or(""), title);
        int strums = 0, picked = 0;
        std::set<std::string> used;
        for (const auto& m : *chart->measures)
            for (const auto& b : *m->beats) {
                if (b->stroke) ++strums;
                else if (b->note) ++picked;
                if (IsChordBeat(*b)) used.insert(*b->chord->chordType);
            }
        EXPECT_GT(strums, 16);
        EXPECT_GT(picked, 16);
        EXPECT_GE(used.size(), 2u);

        // Lyrics: lines in time order within the song, words in each.
        auto lyrics = ParseLyrics(Read(kPackage / "Cource" / (song->lyric.value_or("") + ".prc")));
        ASSERT_TRUE(lyrics);
        ASSERT_GE(lyrics->size(), 4u);
        float last = -1;
        for (const auto& line : *lyrics) {
            EXPECT_GT(line->stime, last);
            last = line->stime;
            EXPECT_LT(line->stime, ChartSeconds(*chart) * 1000);
            ASSERT_TRUE(line->words && !line->words->empty());
            for (const auto& w : *line->words) EXPECT_FALSE(w->txt.value_or("").empty());
        }
        // The cover, drawn by the project and rasterised at build time.
        const std::string cover = song->coverName.value_or("");
        EXPECT_TRUE(fs::is_regular_file(kPackage / "covers" / (cover + ".svg"))) << cover;
        auto png = ReadFile(fs::path(ZIMBREL_STAGED_PACKAGE) / "Cover" / (cover + ".png"), size_t(4) << 20);
        ASSERT_TRUE(png) << cover;
        EXPECT_TRUE(png->starts_with("\x89PNG\r\n\x1a\n")) << cover;

        std::vector<std::string> errors;
        vm::analyser::Config::Parse(Read(kPackage / "Cource" / (song->sdata.value_or("") + ".txt")), 1, &errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

}  // namespace
}  // namespace zimbrel::playtest

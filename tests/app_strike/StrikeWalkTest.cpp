// The strum screens' walk, as a learner takes it: the main menu's strum
// button, a strum level of the strum home, a lesson of that level ("down
// strums": four down strokes at 90 bpm, then its song), the strum trainer's
// stages played against the real device library, which hears a take
// rendered from the lesson through the capture file; the result window,
// and Home back to the strum level, which shows what was earned. The right
// take earns 3 stars, stored and shown on the lesson's row; the wrong take
// (another chord on every stroke) earns none and leaves the row without.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/boot/AppScenes.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/support/StrumRoad.h"
#include "tests/support/WholeAppTest.h"
#include "tools/chordsynth/ChordSynth.h"
#include "tools/samplesong/SampleSong.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 8000;

// The lessons walked to: rows of the strum level "Strumming".
struct Lesson {
    int row;
    const char* name;
    const char* title;
    const char* pattern;
    const char* arrows;
    double bpm;
};
constexpr Lesson kDownStrums{0, "down_strum", "Down strums", "-1,-1,-1,-1", "↓ ↓ ↓ ↓", 90};
// The last lesson of the course's last level.
constexpr Lesson kIsland{2, "island", "Island strum", "-1,0,-1,1,0,1,-1,1", "↓ · ↓ ↑ · ↑ ↓ ↑", 100};

struct Walk {
    test::StrumRoadResult road;
    std::string window;     // the result window's narration line
    std::string finishStars;  // the course's end's count of stars
    bool backOnLevel = false;
    std::string stars;      // the lesson row's stars, back on the strum level
    bool practised = false; // the row's mark of a lesson practised before
};

class StrikeWalkTest : public test::WholeAppTest {
protected:
    StrikeWalkTest() : WholeAppTest(VALIDMANAGER_LIBRARY) {}
    void TearDown() override {
        if (logId_) Log::RemoveListener(logId_);
        WholeAppTest::TearDown();
    }
    // Error lines logged since the main menu opened, but for the progress
    // sync's: storing stars syncs them to the web service, which this walk
    // has no address of.
    std::vector<std::string> Errors() {
        std::lock_guard lock(logMutex_);
        return errors_;
    }
    static std::string RowText(const char* row, const char* child) {
        GameObject* g = FindShown(row);
        Transform* t = g ? g->transform().Find(child) : nullptr;
        UILabel* l = t ? t->gameObject()->GetComponent<UILabel>() : nullptr;
        return l ? l->text() : std::string("<no ") + child + ">";
    }

    Walk Play(bool right, const Lesson& lesson) {
        Walk out;
        const std::string chartName = std::string("lesson_") + lesson.name;
        const std::string row = "btnStrikeLesson" + std::to_string(lesson.row);
        auto chart = ReadFile(fs::path(ZIMBREL_SOURCE_DIR) / "package/Cource" / (chartName + ".json"), size_t(1) << 20);
        EXPECT_TRUE(chart);
        samplesong::Song song;
        std::string why;
        EXPECT_TRUE(chart && samplesong::ReadSong(*chart, song, &why)) << why;
        const test::StrumRoadTimes times(lesson.bpm);
        const fs::path take = data_.path() / "strike_take.wav";
        EXPECT_TRUE(chordsynth::WriteWav(
            take.string(),
            test::RenderStrumTake(right, test::StrumPattern(lesson.pattern), lesson.bpm, song, times, kRate), kRate));
        ::setenv("VALIDMANAGER_CAPTURE", ("file:" + take.string()).c_str(), 1);
        ::setenv("VALIDMANAGER_CAPTURE_PACE", "realtime", 1);

        RegisterAppScenes();
        Engine::Get().LoadScene(0);
        EXPECT_TRUE(RunUntil(20, [&] { return Said("sign-in screen opened"); }));
        EXPECT_TRUE(TapThrough({"btnGuest", "btnSkip"}, int(EModuleLayerUk::mainUI))) << Narrated();
        logId_ = Log::AddListener([this](const LogLine& l) {
            if (l.text.find("[error]") == std::string::npos) return;
            if (l.text == "[error] progress sync: empty address") return;
            std::lock_guard lock(logMutex_);
            errors_.push_back(l.text);
        });
        // The strum home, its last level ("Strumming"), its first lesson.
        EXPECT_TRUE(TapThrough({"btnStrike"}, int(EModuleLayerUk::strike))) << OpenModule();
        EXPECT_TRUE(TapThrough({"btnStrikeLevel2"}, int(EModuleLayerUk::strikeLevel))) << OpenModule();
        EXPECT_EQ(RowText(row.c_str(), "lbLesson"), lesson.title);
        EXPECT_EQ(RowText(row.c_str(), "lbPattern"), lesson.arrows);
        EXPECT_TRUE(TapThrough({row}, int(EModuleLayerUk::loading))) << OpenModule();

        // What the scripts set for the lesson: the names the trainer, the
        // loading screen and the result window read, and the record.
        EXPECT_EQ(UserDataUk::currentCourceName, lesson.name);
        EXPECT_EQ(UserDataUk::currentCourceId, lesson.name);
        EXPECT_EQ(UserDataUk::currentCourceGtpName, chartName);
        EXPECT_EQ(UserDataUk::currentCourceMusicName, chartName);
        EXPECT_EQ(UserDataUk::currentCourceSDataName, "synth_backing");
        EXPECT_EQ(UserDataUk::currentCourceLyricName, "");
        EXPECT_EQ(UserDataUk::GetUserData().currentSelectLevel, 2);
        EXPECT_EQ(UserDataUk::GetUserData().currentSelectDiffuclut, lesson.row);

        // The trainer's record, which the loading screen opens.
        ModuleManager* mm = Zimbrel::GETINSTANCE->modulemanager;
        auto* loading = dynamic_cast<ModuleDataUkLoading*>(mm->CurrentActiveModule.get());
        auto* record = loading ? dynamic_cast<ModuleDataGameStrikeUk*>(loading->moduleToLoad.get()) : nullptr;
        EXPECT_NE(record, nullptr) << "the loading screen opens the trainer";
        if (record) {
            EXPECT_FALSE(record->fromChord);
            EXPECT_EQ(record->ukStrikeData ? record->ukStrikeData->name.value_or("") : "", lesson.name);
            EXPECT_EQ(record->keyChord.value_or(""), "C");
            EXPECT_EQ(record->reqPassPercent, 60);
        }
        out.road = test::PlayStrumRoad(mm, times, times.Song() + 40);
        for (const auto& l : lines)
            if (l.find("result window: ") != std::string::npos) out.window = l;

        if (out.road.reachedFinish) {
            // The course's end, and its Back to the strum level.
            test::road::Pump(1, 0);
            GameObject* stars = FindShown("lbStars");
            out.finishStars = stars ? stars->GetComponent<UILabel>()->text() : "<no lbStars>";
            out.backOnLevel = TapThrough({"btnBack"}, int(EModuleLayerUk::strikeLevel));
        } else {
            // Home: the window closes and Back leads to the strum level.
            out.backOnLevel = TapThrough({"homeBtn"}, int(EModuleLayerUk::strikeLevel));
        }
        test::road::Pump(1, 0);  // the fade ends
        out.stars = RowText(row.c_str(), "lbStars");
        GameObject* shown = FindShown(row);
        Transform* mark = shown ? shown->transform().Find("practised") : nullptr;
        out.practised = mark && mark->gameObject()->activeInHierarchy();
        // And Back from there to the strum home, then the menu.
        EXPECT_TRUE(TapThrough({"btnBack"}, int(EModuleLayerUk::strike))) << OpenModule();
        EXPECT_TRUE(TapThrough({"btnBack"}, int(EModuleLayerUk::mainUI))) << OpenModule();
        return out;
    }

    int logId_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> errors_;
};

TEST_F(StrikeWalkTest, TheRightTakeEarnsThreeStarsShownOnTheStrumLevel) {
    const Walk w = Play(true, kDownStrums);
    ASSERT_TRUE(w.road.reachedResult) << Narrated();
    EXPECT_EQ(w.road.run1Passes, 4 * 3);
    EXPECT_EQ(w.road.run2Passes, 4 * 3);
    EXPECT_NE(w.window.find("3 stars"), std::string::npos) << w.window;
    EXPECT_TRUE(w.backOnLevel) << Narrated();
    EXPECT_EQ(UserDataUk::GetUserData().GetLevelStar(2, 0), 3);
    EXPECT_EQ(w.stars, "★★★");
    EXPECT_TRUE(w.practised);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(StrikeWalkTest, TheWrongTakeEarnsNoStar) {
    const Walk w = Play(false, kDownStrums);
    ASSERT_TRUE(w.road.reachedResult) << Narrated();
    EXPECT_EQ(w.road.run1Passes, 0);
    EXPECT_EQ(w.road.run2Passes, 0);
    EXPECT_NE(w.window.find("0 stars"), std::string::npos) << w.window;
    EXPECT_TRUE(w.backOnLevel) << Narrated();
    EXPECT_EQ(UserDataUk::GetUserData().GetLevelStar(2, 0), 0);
    EXPECT_EQ(w.stars, "");
    EXPECT_TRUE(w.practised) << "practised, though not passed";
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The course's last lesson passed: the trainer hands over to the course's
// end instead of its result window, and its Back returns to the strum level.
TEST_F(StrikeWalkTest, PassingTheCoursesLastLessonLeadsToTheCoursesEndAndBack) {
    const Walk w = Play(true, kIsland);
    ASSERT_TRUE(w.road.reachedFinish) << Narrated();
    EXPECT_FALSE(w.road.reachedResult);
    EXPECT_GE(w.road.keyShare, 60);
    EXPECT_GE(w.road.passShare, 60);
    EXPECT_TRUE(w.backOnLevel) << Narrated();
    // Only the last lesson was played; the two skipped before it count as
    // passed with 2 stars each.
    EXPECT_EQ(w.finishStars, "7 of 27 stars");
    EXPECT_EQ(w.stars, "★★★");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace zimbrel


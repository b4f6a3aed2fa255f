// The strum lesson road: the first lesson of course level 2 ("down_strum",
// four down strokes at 90 bpm; its song is its own chart, C and G strummed
// down on every beat) opened through the loading screen in the whole app, in
// process, on the wall clock. The stage buttons are tapped as they show, as
// a finger would; the real device library hears a take rendered from the
// lesson and the song through the capture file. The right take passes every
// practice stroke and ends in the result window with 3 stars; the wrong one
// (Am for C, every song chord as another) passes none and gets no star.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/FileUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Narration.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Controls.h"
#include "play/strum/ModuleGameStrike.h"
#include "shell/boot/AppScenes.h"
#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/ModuleManager.h"
#include "shell/root/Zimbrel.h"
#include "tests/support/StrumLesson.h"
#include "tests/support/StrumRoad.h"
#include "tests/support/WholeAppTest.h"
#include "tools/chordsynth/ChordSynth.h"
#include "tools/samplesong/SampleSong.h"

namespace zimbrel {
namespace {

namespace fs = std::filesystem;
constexpr int kRate = 8000;
// The lesson: four down strokes of one beat at 90 bpm, a measure of 8/3 s.
constexpr double kBpm = 90;

class StrumLessonRoadTest : public test::WholeAppTest {
protected:
    StrumLessonRoadTest() : WholeAppTest(VALIDMANAGER_LIBRARY) {}
    std::vector<std::string> Matching(const std::string& text) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }

    // Renders the take, boots, opens the lesson and plays the road.
    test::StrumRoadResult Play(bool right) {
        auto chart =
            ReadFile(fs::path(ZIMBREL_SOURCE_DIR) / "package/Cource/lesson_down_strum.json", size_t(1) << 20);
        EXPECT_TRUE(chart);
        samplesong::Song song;
        std::string why;
        EXPECT_TRUE(chart && samplesong::ReadSong(*chart, song, &why)) << why;
        const test::StrumRoadTimes road(kBpm);
        const fs::path take = data_.path() / "strum_take.wav";
        EXPECT_TRUE(chordsynth::WriteWav(
            take.string(), test::RenderStrumTake(right, test::StrumPattern("-1,-1,-1,-1"), kBpm, song, road, kRate),
            kRate));
        ::setenv("VALIDMANAGER_CAPTURE", ("file:" + take.string()).c_str(), 1);
        ::setenv("VALIDMANAGER_CAPTURE_PACE", "realtime", 1);

        RegisterAppScenes();
        Engine::Get().LoadScene(0);
        for (int i = 0; i < 600 && !Said("sign-in screen opened"); ++i) Engine::Get().Tick(0.02);
        EXPECT_TRUE(Said("sign-in screen opened"));
        if (!Zimbrel::GETINSTANCE) return {};

        // Level 2, lesson 0, as the course map opens it: through the loading screen.
        auto request = test::StrumLessonRequest(2, 0, true);
        if (!request) return {};
        auto course = std::dynamic_pointer_cast<ModuleDataGameStrikeUk>(request->moduleToLoad)->ukStrikeData;
        EXPECT_EQ(course->name.value_or(""), "down_strum");
        EXPECT_EQ(course->beats.value_or(""), "-1,-1,-1,-1");
        EXPECT_EQ(course->gtp.value_or(""), "lesson_down_strum");  // the chart the take is rendered from
        auto* mm = Zimbrel::GETINSTANCE->modulemanager;
        mm->JumpModule(request, EModuleTransitionType::eFadeInOut);
        test::StrumRoadResult out = test::PlayStrumRoad(mm, road, road.Song() + 40);
        taps.clear();
        for (const auto& l : lines)
            if (l.rfind("tap ", 0) == 0) taps.push_back(l.substr(4));
        return out;
    }
    std::vector<std::string> taps;  // the buttons tapped, in order
};

TEST_F(StrumLessonRoadTest, TheRightTakePassesEveryPracticeStrokeAndEndsWithThreeStars) {
    test::StrumRoadResult r = Play(true);
    EXPECT_EQ(taps, (std::vector<std::string>{"btnPriviewListen", "btnStartPlay", "btnGameStart"}));
    EXPECT_EQ(r.strokes.size(), 24u);
    EXPECT_EQ(r.run1Passes, 12);
    EXPECT_EQ(r.run2Passes, 12);
    ASSERT_TRUE(r.reachedResult);
    auto window = Matching("result window: ");
    ASSERT_EQ(window.size(), 1u);
    std::printf("%s\n", window[0].c_str());
    EXPECT_NE(window[0].find("3 stars"), std::string::npos) << window[0];
    // The result window shows the song's shares.
    EXPECT_NE(window[0].find("key chord C " + std::to_string(r.keyShare) + "% (needs 60%)"), std::string::npos)
        << window[0];
    EXPECT_NE(window[0].find("passes " + std::to_string(r.passShare) + "% (needs 60%)"), std::string::npos)
        << window[0];
}

TEST_F(StrumLessonRoadTest, TheWrongTakePassesNoStrokeAndGetsNoStar) {
    test::StrumRoadResult r = Play(false);
    EXPECT_EQ(taps.size(), 3u);
    EXPECT_EQ(r.run1Passes, 0);
    EXPECT_EQ(r.run2Passes, 0);
    ASSERT_TRUE(r.reachedResult);
    auto window = Matching("result window: ");
    ASSERT_EQ(window.size(), 1u);
    std::printf("%s\n", window[0].c_str());
    EXPECT_NE(window[0].find("0 stars"), std::string::npos) << window[0];
}

}  // namespace
}  // namespace zimbrel

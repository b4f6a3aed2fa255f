/*
 * Exercises the player record: the star table and the lessons it opens, the guide flags, and the
 * round trip through the "SAVE" preference. The record and the sync callback are static, so the
 * fixture resets both around each test. A restart is imitated by reopening the preferences and
 * resetting the record, after which GetUserData reads it from storage again.
 */
#include "shell/config/UserDataUk.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "shell/config/Config.h"
#include "tests/support/TestSupport.h"

namespace zimbrel {
namespace {

class UserDataTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserDataUk::ResetForTests();
        UserDataUk::UserSysnData = nullptr;
    }
    void TearDown() override {
        UserDataUk::ResetForTests();
        UserDataUk::UserSysnData = nullptr;
        EngineTest::TearDown();
    }
};

TEST_F(UserDataTest, StarTableGrowsAndOpensLessons) {
    auto& u = UserDataUk::GetUserData();
    u.SetLevelStar(2, 1, 3);
    // Setting lesson 1 of level 2 creates the empty levels 0 and 1 and fills the skipped lesson 0
    // with 2 stars. That opens lesson 2, the one after the last score, and the first lesson of
    // level 3, but not of level 4.
    EXPECT_EQ(u.levelScoresHard, (std::vector<std::vector<int32_t>>{{}, {}, {2, 3}}));
    EXPECT_TRUE(u.IsLevelOpen(0, 0));
    EXPECT_TRUE(u.IsLevelOpen(3, 0));
    EXPECT_FALSE(u.IsLevelOpen(4, 0));
    EXPECT_TRUE(u.IsLevelOpen(2, 2));
    EXPECT_FALSE(u.IsLevelOpen(2, 3));
    EXPECT_FALSE(u.IsLevelOpen(1, 1));
    EXPECT_FALSE(u.IsLevelOpen(3, 1));
    EXPECT_TRUE(u.IsLevelPass(2, 0));
    EXPECT_EQ(u.GetLevelStar(5, 0), 0);
    EXPECT_EQ(u.GetLevelStar(-1, 0), 0);
}

TEST_F(UserDataTest, StarsPastTheLimitAreRefused) {
    auto& u = UserDataUk::GetUserData();
    LogCapture log;
    u.SetLevelStar(1000000000, 0, 3);
    u.SetLevelStar(0, 1000000000, 3);
    // A refused index must not grow the table at all, or one bad number would allocate a billion
    // rows.
    EXPECT_TRUE(u.levelScoresHard.empty());
    EXPECT_EQ(log.Count("[error] SetLevelStar: level"), 2);
    u.SetLevelStar(UserDataUk::kMaxLevel, UserDataUk::kMaxLesson, 3);  // the limit itself is taken
    EXPECT_EQ(u.GetLevelStar(UserDataUk::kMaxLevel, UserDataUk::kMaxLesson), 3);
}

TEST_F(UserDataTest, HardScoresDropNoneRows) {
    auto& u = UserDataUk::GetUserData();
    std::vector<std::optional<std::vector<int32_t>>> rows{std::vector<int32_t>{3, 2}, std::nullopt,
                                                          std::vector<int32_t>{1}};
    u.SetHardLevelScore(rows);
    EXPECT_EQ(u.levelScoresHard, (std::vector<std::vector<int32_t>>{{3, 2}, {1}}));
    // The caller's own list loses its empty row too, since it is passed by reference.
    EXPECT_EQ(rows.size(), 2u);
}

TEST_F(UserDataTest, GuideSavesOnceAndSurvivesARestart) {
    int syncs = 0;
    // The callback refers to the local counter, so it must not outlive the test; TearDown clears
    // it.
    UserDataUk::UserSysnData = [&] { ++syncs; };
    EXPECT_TRUE(UserDataUk::newUser());
    UserDataUk::GetUserData().SetLevelStar(0, 1, 3);
    UserDataUk::SetGuide(eSongInfoGuide);
    EXPECT_TRUE(UserDataUk::CheckGuide(eSongInfoGuide));
    EXPECT_FALSE(UserDataUk::CheckGuide(eGameHelp));
    EXPECT_FALSE(UserDataUk::newUser());
    EXPECT_EQ(syncs, 1);

    std::string saved = PlayerPrefs::GetString("SAVE");
    EXPECT_NE(saved.find("\"guideFlag\":16"), std::string::npos) << saved;
    // Lesson 0 was not played. Its 2 is the filler that SetLevelStar writes for skipped lessons.
    EXPECT_NE(saved.find("\"levelScoresHard\":[[2,3]]"), std::string::npos) << saved;

    // A restart: a fresh record is read back from the stored "SAVE".
    PlayerPrefs::Reopen();
    UserDataUk::ResetForTests();
    auto& again = UserDataUk::GetUserData();
    EXPECT_EQ(again.guideFlag, 16);
    EXPECT_EQ(again.GetLevelStar(0, 1), 3);
}

TEST_F(UserDataTest, UndecodableSaveIsIgnoredAndClearKeepsRunState) {
    PlayerPrefs::SetString("SAVE", "{broken");
    LogCapture cap;
    auto& u = UserDataUk::GetUserData();
    EXPECT_EQ(u.guideFlag, 0);
    EXPECT_TRUE(cap.Contains("SAVE"));
    UserDataUk::currentCourceName = "song";
    UserDataUk::GetUserData().SetLevelStar(0, 0, 3);
    UserDataUk::Clear();
    // The record is fetched again after Clear, not used through the earlier reference u.
    EXPECT_EQ(UserDataUk::GetUserData().saveLevel(), 0);
    EXPECT_EQ(UserDataUk::currentCourceName, "song");
    UserDataUk::currentCourceName.clear();
}

TEST_F(UserDataTest, FirstEntryAndLastLessonTests) {
    auto& u = UserDataUk::GetUserData();
    PlayerPrefs::SetInt("SONGSTRIKEMODE", 1);
    // The preference was set after the first call, so the flag has to come from a later read.
    UserDataUk::GetUserData();
    EXPECT_TRUE(UserDataUk::songStrikeMode);
    EXPECT_TRUE(u.isBigLevelFirstTimeEnter(1));
    PlayerPrefs::SetInt("bigLevelEnter_1", 1);
    EXPECT_FALSE(u.isBigLevelFirstTimeEnter(1));
    EXPECT_TRUE(u.isSmallLevelFirstTimeEnter(0, 2));
    PlayerPrefs::SetInt("smallLevelEnter_0_2", 1);
    EXPECT_FALSE(u.isSmallLevelFirstTimeEnter(0, 2));
    u.SetLevelStar(0, 0, 1);
    EXPECT_FALSE(u.isSmallLevelFirstTimeEnter(0, 0));  // played: not a first entry

    // One level with two courses: lesson 1 is the last, and level 1 lies outside the list, which
    // gives false.
    Config::Instance()->LoadGameCourse(R"([{"courses":[{},{}]}])");
    EXPECT_TRUE(u.IsLevelLast(0, 1));
    EXPECT_FALSE(u.IsLevelLast(0, 0));
    EXPECT_FALSE(u.IsLevelLast(1, 0));
    // The fixture does not reset Config, so the loaded course list is dropped here.
    Config::Instance() = std::make_shared<Config>();
    PlayerPrefs::SetInt("SONGSTRIKEMODE", 0);
}

}  // namespace
}  // namespace zimbrel

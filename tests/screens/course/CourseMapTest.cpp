// The course map on its template: stars, the hand, the scroll rule, the
// handlers and the three routes into the level player.
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Layout.h"
#include "screens/course/CourseProgress.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleDataUkLoading.h"
#include "shell/modules/ModuleManager.h"
#include "shell/modules/ModuleRecords.h"
#include "shell/modules/UIDataFactory.h"
#include "tests/screens/course/CourseWorld.h"

namespace zimbrel {
namespace {

using test::CourseTest;

// The progress is a single stored number, so the plain engine fixture is enough and no play world
// is built.
class CourseProgressTest : public test::EngineTest {};

// Each row stores a value, offers a level and checks both the return value and what is stored
// afterwards. Raise writes when the level is above the stored one: 3 offered 4 becomes 4 and
// returns true. 5 offered 2 stays 5, and an equal level (6 offered 6) counts as no write.
TEST_F(CourseProgressTest, TheWriterOnlyRaises) {
    PlayerPrefs::Reopen();
    struct Case {
        int stored, level, after;
        bool wrote;
    } cases[] = {
        {0, 1, 1, true},  {0, 2, 2, true},  {1, 2, 2, true},  {5, 2, 5, false}, {3, 4, 4, true},
        {5, 4, 5, false}, {5, 6, 6, true},  {6, 6, 6, false}, {4, 5, 5, true},  {2, 0, 2, false},
    };
    for (const auto& c : cases) {
        // Set directly, past Raise, because some rows start lower than the row before ended, which
        // Raise would refuse.
        PlayerPrefs::SetInt(CourseProgress::kKey, c.stored);
        EXPECT_EQ(CourseProgress::Raise(c.level), c.wrote) << c.stored << " " << c.level;
        EXPECT_EQ(CourseProgress::Get(), c.after) << c.stored << " " << c.level;
    }
    // With the key gone the progress reads as 0, the same as no level passed.
    PlayerPrefs::DeleteKey(CourseProgress::kKey);
    EXPECT_EQ(CourseProgress::Get(), 0);
}

TEST_F(CourseTest, StarsHandAndOpenLevelsFollowTheProgress) {
    for (int p : {0, 3, 6}) {
        SCOPED_TRACE(p);
        PlayerPrefs::SetInt("newLevelProcess", p);
        ModuleNewcomerUk* map = OpenMap();
        ASSERT_NE(map, nullptr);
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(Active(map, "star" + std::to_string(k)), k <= p) << k;
        // The hand points at the first level not yet passed: progress 3 gives level4. At progress
        // 6 there is no seventh button, so it stays on level6.
        const std::string target = "level" + std::to_string(p < 6 ? p + 1 : 6);
        GameObject* hand = Node(map, "guideHand");
        GameObject* button = Node(map, target);
        EXPECT_FLOAT_EQ(hand->transform().localPosition.x, button->transform().localPosition.x + 140);
        EXPECT_FLOAT_EQ(hand->transform().localPosition.y, button->transform().localPosition.y - 170);

        // Every button: open levels leave the map, locked ones do nothing.
        for (int i = 0; i < 6; ++i) {
            // An open level's click leaves the map, so the map is brought back before each click.
            // The pointer taken before the loop is still used, which relies on the module manager
            // showing the same map instance again.
            world->modules().OpenModule(std::make_shared<ModuleDataNewcomerUk>(), EModuleTransitionType::eDirectOpen);
            // Emptied after the map opens, so the count below covers this click alone. A locked
            // button still plays its sound once.
            world->sounds.clear();
            Click(map, "level" + std::to_string(i + 1));
            EXPECT_EQ(Heard("button1"), 1);
            // The index counts from 0 and the progress from 1, so i <= p takes in the next level
            // too. With progress 3, levels 1 to 4 leave module 38 while 5 and 6 stay on it.
            EXPECT_EQ(Current() != 38, i <= p) << "level " << i + 1;
        }
    }
}

// Opening the map is what changes the progress here. Two or three stars on the first song level
// raise it from 0 to 6, while one star leaves it at 0.
TEST_F(CourseTest, APassedFirstSongLevelOpensTheWholeCourseAndLeavesTheUnlockFlag) {
    for (int star : {1, 2, 3}) {
        SCOPED_TRACE(star);
        // Reset on each pass: the two-star pass leaves 6 behind, and the three-star pass would
        // then succeed even if the map did nothing.
        PlayerPrefs::SetInt("newLevelProcess", 0);
        UserDataUk::UNLOCK_NEW_LEVEL = false;
        UserDataUk::GetUserData().SetLevelStar(0, 0, star);
        ModuleNewcomerUk* map = OpenMap();
        const int expected = star > 1 ? 6 : 0;
        EXPECT_EQ(PlayerPrefs::GetInt("newLevelProcess"), expected);
        EXPECT_EQ(Active(map, "star6"), star > 1);
        EXPECT_FALSE(UserDataUk::UNLOCK_NEW_LEVEL);
    }
}

// Up to a hand x of 1000 the move is a fixed -100. Past that it is 1000 minus the hand's x, so
// 1250 gives -250, and the step from 1000 to 1001 jumps from -100 to -1.
TEST_F(CourseTest, TheViewScrollsByTheHandsPlace) {
    struct Case {
        float handX, move;
    } cases[] = {{-520, -100}, {1000, -100}, {1001, -1}, {1250, -250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handX);
        EXPECT_FLOAT_EQ(ModuleNewcomerUk::ScrollFor(c.handX), c.move);
        ModuleNewcomerUk* map = OpenMap();
        // The map puts the hand 140 to the right of its button, so taking 140 off here lands the
        // hand exactly on the case's x. Init must run again afterwards, because the map was laid
        // out with the button in its old place.
        Node(map, "level1")->transform().localPosition.x = c.handX - 140;
        map->Init();
        auto* view = Node(map, "TypeView")->GetComponent<UIScrollView>();
        ASSERT_NE(view, nullptr);
        // Both readings must come before ResetPosition, which puts the view back at its start. The
        // difference between the two positions is then the move itself: about -250 for a hand at
        // 1250.
        const float moved = view->transform().localPosition.x;
        const float startInset = view->bounds().min.x - view->panel()->ClipRect().min.x;
        view->ResetPosition();
        if (c.handX <= 1000)
            // Near the start the map's left edge stays inside the view.
            EXPECT_NEAR(startInset, ModuleNewcomerUk::kStartMargin, 0.01f);
        else
            EXPECT_NEAR(moved - view->transform().localPosition.x, c.move, 0.01f);
    }
}

// What a new learner sees first: every coin up to the hand's is whole
// inside the view; later ones may lie beyond its right edge.
TEST_F(CourseTest, TheCoinsUpToTheNextLevelAreWholeInTheView) {
    // Progress 6 is left out because the loop below looks at level p + 1, and there is no level7.
    for (int p : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(p);
        PlayerPrefs::SetInt("newLevelProcess", p);
        ModuleNewcomerUk* map = OpenMap();
        auto* view = Node(map, "TypeView")->GetComponent<UIScrollView>();
        ASSERT_NE(view, nullptr);
        const UIRect clip = view->panel()->ClipRect();
        // Up to progress 3 every coin from level1 to the hand's is checked. From 4 on the range
        // shrinks to the hand's own coin: progress 4 gives first = 5 and the loop runs for k = 5
        // alone.
        const int first = p < 4 ? 1 : p + 1;
        for (int k = first; k <= p + 1; ++k) {
            // Measured in the view's own space so that it can be compared with the clip rectangle,
            // wherever the view has scrolled to.
            const UIRect coin =
                Node(map, "level" + std::to_string(k))->GetComponent<UIWidget>()->RectRelativeTo(view->transform());
            EXPECT_GE(coin.min.x, clip.min.x) << "level " << k;
            EXPECT_LE(coin.max.x, clip.max.x) << "level " << k;
        }
    }
}

TEST_F(CourseTest, LoadingTwiceLeavesOneHandlerPerButtonAndOneHandMove) {
    ModuleNewcomerUk* map = OpenMap();
    Pump(0.1);
    // Going to the settings and back shows the map again, and OpenMap then leaves it for the main
    // menu and opens it once more. The same instance comes back, so handlers added on each load
    // without clearing would pile up on its buttons.
    world->modules().OpenModule(UIDataFactory::GetUIData(EModuleLayerUk::setting), EModuleTransitionType::eDirectOpen);
    world->modules().GoBack();
    ASSERT_EQ(OpenMap(), map);
    for (const char* b : {"btnBack", "level1", "level2", "level3", "level4", "level5", "level6"})
        EXPECT_EQ(Node(map, b)->GetComponent<UIButton>()->onClick.size(), 1u) << b;
    // Kill returns how many tweens it ended, so 1 means repeated loads did not stack hand moves.
    // It also stops the hand, and the next OpenMap has to start the move afresh.
    EXPECT_EQ(Tweens::Kill(Node(map, "guideHand")), 1);
    // The hand rocks 20 units out and back.
    ModuleNewcomerUk* again = OpenMap();
    // Read before any time is pumped, so this is the resting place. The hand is 20 units away
    // after 0.3 s and home again after 0.6 s.
    const float x0 = X(again, "guideHand");
    Pump(0.3);
    EXPECT_NEAR(X(again, "guideHand"), x0 + 20, 1.0f);
    Pump(0.3);
    EXPECT_NEAR(X(again, "guideHand"), x0, 1.0f);
}

// Indexes 0 and -1 open the level (39) over the map, while 1 and 4 pass through the loading screen
// (1) with the level to open inside its request. Index 5 opens the level with the main menu (4) as
// the newest history entry, so Back from it skips the map.
TEST_F(CourseTest, EachRouteOpensItsScreenAndLeavesItsHistory) {
    PlayerPrefs::SetInt("newLevelProcess", 6);
    struct Case {
        int index;
        int32_t current;      // the module opened
        int32_t below;        // the history's newest entry
        const char* video;    // the loading request's download
    } cases[] = {
        {0, 39, 38, nullptr}, {1, 1, 38, "level2"}, {4, 1, 38, "level5"}, {5, 39, 4, nullptr}, {-1, 39, 38, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto& mm = world->modules();
        mm.JumpModule(UIDataFactory::GetUIData(EModuleLayerUk::mainUI), EModuleTransitionType::eDirectOpen);
        ModuleNewcomerUk* map = OpenMap();
        // Taken while the map is current. Most routes push the map and add one entry; index 5 does
        // not keep it, so the depth stays the same.
        const size_t depth = mm.ModuleHistoryStack.size();
        map->enterLevel(c.index);
        EXPECT_EQ(Current(), c.current);
        ASSERT_FALSE(mm.ModuleHistoryStack.empty());
        ASSERT_TRUE(mm.ModuleHistoryStack.back());
        EXPECT_EQ(mm.ModuleHistoryStack.back()->moduleID(), c.below);
        EXPECT_EQ(mm.ModuleHistoryStack.size(), c.index == 5 ? depth : depth + 1);
        // Null when the loading screen is current. In that case the record is taken from the
        // request's moduleToLoad below, so the final index check serves both kinds of route.
        auto level = std::dynamic_pointer_cast<ModuleDataNewcomerLevelUk>(mm.CurrentActiveModule);
        if (c.video) {
            auto loading = std::dynamic_pointer_cast<ModuleDataUkLoading>(mm.CurrentActiveModule);
            ASSERT_TRUE(loading);
            EXPECT_TRUE(loading->downloadRes);
            EXPECT_TRUE(loading->downVideo);
            EXPECT_EQ(loading->downLoadID.value_or(""), c.video);
            level = std::dynamic_pointer_cast<ModuleDataNewcomerLevelUk>(loading->moduleToLoad);
        }
        ASSERT_TRUE(level);
        EXPECT_EQ(level->levleIndex, c.index);
    }
}

// The map was opened over the main menu, so Back must land on module 4.
TEST_F(CourseTest, BackPlaysItsSoundAndReturns) {
    OpenMap();
    world->sounds.clear();
    Click(world->modules().currentUIModule.get(), "btnBack");
    EXPECT_EQ(Heard("button1"), 1);
    EXPECT_EQ(Current(), 4);
}

}  // namespace
}  // namespace zimbrel

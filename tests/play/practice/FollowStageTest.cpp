// The chord practice's follow stage: five cards, one step per played chord.
#include "tests/play/practice/PracticeFixture.h"

namespace zimbrel::practicetest {
namespace {

class FollowStageTest : public PracticeTest {
protected:
    // Opens the lesson, passes every preview card and presses "GameStart".
    void StartFollow(const std::vector<std::string>& chords) {
        SetLesson(chords);
        ASSERT_NE(Open(), nullptr);
        const size_t n = screen->tipChords.size();
        for (size_t i = 0; i < n; ++i) PassCard();
        ASSERT_TRUE(screen->isAllPass);
        world->devices.calls.clear();
        sounds.clear();
        Node("GameStart")->GetComponent<UIButton>()->OnClick();
        ASSERT_TRUE(screen->isPlaying);
    }
    // Frames until position k is armed, or the stage ended; true when armed.
    bool ToAwaiting(int32_t k) {
        for (int i = 0; i < 100; ++i) {
            if (screen->currentBeatIndex == k && screen->isValiding) return true;
            if (!screen->followMode || screen->isGameEnd) return false;
            Pump(0.02);
        }
        return false;
    }
    void FollowPass(int32_t k, int32_t score = 80) {
        Verdict(true, 0, k, score);
        Pump(0.04);
    }
    std::vector<int> ArmedPositions() {
        std::vector<int> out;
        for (const auto& c : world->devices.calls)
            if (c.rfind("freq ", 0) == 0) out.push_back(std::stoi(c.substr(5)));
        return out;
    }
};

TEST_F(FollowStageTest, FollowListsArmSoundAndEnd) {
    struct Case {
        const char* name;
        std::vector<std::string> chords;
        std::vector<int> armed;
        std::vector<int> rotations;  // positions whose move rotated the cards
    } cases[] = {
        {"C, C, G, Am, G", {"C", "C", "G", "Am", "G"}, {4, 5, 6}, {}},
        {"12 entries", {"C", "G", "Am", "F", "D", "C", "G", "Am"}, {4, 5, 6, 7, 8, 9, 10}, {6, 7}},
        {"five entries", {"C", "C", "C", "C"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartFollow(c.chords);
        const int32_t count = int32_t(screen->parcticeBeats.size());
        ASSERT_EQ(count, 4 + int32_t(c.armed.size()) + 1);
        std::vector<int> rotations;
        float fullest = 0;
        for (int32_t k = 4; k < count; ++k) {
            RefDicObj* first = screen->MeasureFollow[0].get();
            const bool armed = ToAwaiting(k);
            for (int i = 0; i < 40 && !armed && screen->followMode && !screen->isGameEnd; ++i) Pump(0.02);
            if (screen->MeasureFollow[0].get() != first) rotations.push_back(k);
            fullest = std::max(fullest, screen->energyBar->fillAmount());
            // The chord of position k sounds by its first letter.
            const std::string letter = widgets::Lower(screen->parcticeBeats[size_t(k)]->chord->chordType.value_or("")).substr(0, 1);
            EXPECT_GE(SoundCount(letter), 1) << k;
            if (!armed) break;
            FollowPass(k);
        }
        EXPECT_EQ(ArmedPositions(), c.armed);
        EXPECT_EQ(rotations, c.rotations);
        // The last position ends the stage: never armed, the energy not full.
        EXPECT_EQ(screen->currentBeatIndex, count - 1);
        EXPECT_FLOAT_EQ(fullest, float(count - 1) / float(count));
        Pump(0.04);
        EXPECT_FALSE(screen->followMode);  // the timed stage began
        for (auto& card : screen->MeasureFollow) EXPECT_FALSE(card->gameObject()->activeSelf());
        world->modules().GoBack();
    }
}

TEST_F(FollowStageTest, CardsShowTheirPositionsAndRotateOnTheLine) {
    StartFollow({"C", "G", "Am", "F", "D", "C", "G", "Am"});
    auto name = [&](size_t i) { return ChildAs<UISprite>(screen->MeasureFollow[i].get(), "gameChordName")->spriteName; };
    EXPECT_EQ(name(0), "name_c");
    EXPECT_EQ(name(4), "name_d");
    EXPECT_EQ(ChildAs<UISprite>(screen->MeasureFollow[2].get(), "StrokeUp")->spriteName, "arrow_a");
    // Card i stands 600 (i + 1) px right of the red line.
    const float line = screen->redLine->transform().position().x;
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(screen->MeasureFollow[i]->gameObject()->transform().position().x - line, 600.0f * float(i + 1), 0.01f);
    for (int32_t k = 4; k <= 6; ++k) {
        ASSERT_TRUE(ToAwaiting(k));
        if (k < 6) FollowPass(k);
    }
    // After the rotation at 6 the card on the red line shows entry 6.
    EXPECT_EQ(name(1), "name_am");
    EXPECT_EQ(name(0), "name_g");
}

TEST_F(FollowStageTest, AnEarlyPassAndATwoSecondMissArmAgain) {
    struct Case {
        const char* name;
        bool early;
    } cases[] = {{"early pass", true}, {"2-s miss", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartFollow({"C", "C", "G", "Am", "G"});
        ASSERT_TRUE(ToAwaiting(4));
        world->devices.calls.clear();
        if (c.early) FollowPass(4, 0);
        else {
            Verdict(false, 3, 4);
            Pump(0.04);
        }
        EXPECT_EQ(ArmedPositions(), (std::vector<int>{4}));
        EXPECT_TRUE(screen->isValiding);
        EXPECT_EQ(screen->lastPassIndex, 0);
        EXPECT_TRUE(screen->iswaiting);
        // The next right pass moves on.
        FollowPass(4);
        EXPECT_TRUE(ToAwaiting(5));
        world->modules().GoBack();
    }
}

TEST_F(FollowStageTest, APauseHoldsTheMove) {
    StartFollow({"C", "C", "G", "Am", "G"});
    Pump(0.1);  // the first move is under way
    ASSERT_FALSE(screen->isValiding);
    screen->OnPauseGame();
    Pump(1.0);
    EXPECT_FALSE(screen->isValiding);
    EXPECT_TRUE(ArmedPositions().empty());
    screen->OnGameResume();
    Pump(0.6);
    EXPECT_TRUE(screen->isValiding);
    EXPECT_EQ(ArmedPositions(), (std::vector<int>{4}));
}

TEST_F(FollowStageTest, TheFirstLessonsGuide) {
    UserDataUk::GetUserData().currentSelectLevel = 0;
    StartFollow({"C", "C", "G", "Am", "G"});
    EXPECT_TRUE(Shown("step2"));
    EXPECT_EQ(SoundCount("guide_follow"), 1);
    // Step 1 on the first card, once the move ends with the overlay shown.
    ASSERT_TRUE(ToAwaiting(4));
    EXPECT_TRUE(Shown("GameGuideNode"));
    EXPECT_TRUE(Shown("gstep1"));
    EXPECT_FALSE(Shown("gstep2"));
    ASSERT_TRUE(screen->currentguideObject);
    EXPECT_EQ(screen->currentguideObject->parent(), Node("GameGuideNode"));
    // Step 2 on the energy bar after the first pass; 3 s later the guide is off.
    FollowPass(4);
    EXPECT_TRUE(Shown("gstep2"));
    EXPECT_FALSE(Shown("gstep1"));
    EXPECT_EQ(screen->currentGuideStep, 2);
    Pump(3.05);
    EXPECT_FALSE(screen->isGuide);
    EXPECT_FALSE(Shown("GameGuideNode"));
}

}  // namespace
}  // namespace zimbrel::practicetest

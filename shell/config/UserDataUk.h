#pragma once
// The user's progress (guide bits, selected level and lesson, stars per
// lesson) and the state of the current run. Saved as the preference "SAVE".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace zimbrel {

enum EGuideProcess : int32_t {
    eNone = 0,
    eVideoGuide = 1,
    eTuneGuide = 2,
    eGameFallGuide = 4,
    eLibrary = 8,
    eSongInfoGuide = 16,
    eGameHelp = 32,
    eLibraryHelp = 64,
    eBloothHand = 128,
    eGameSing = 256,
    eNewLevel = 512,
};

class UserDataUk {
public:
    using Text = std::optional<std::string>;

    // --- the saved record ---
    int32_t guideFlag = 0;
    int32_t currentSelectLevel = 0;
    int32_t currentSelectDiffuclut = 0;
    std::vector<std::vector<int32_t>> levelScoresHard;
    ZIMBREL_JSON_FIELDS(UserDataUk, guideFlag, currentSelectLevel, currentSelectDiffuclut, levelScoresHard)

    int32_t saveLevel() const { return int32_t(levelScoresHard.size()); }

    // --- run state ---
    static inline std::string currentCourceName;
    static inline std::string currentCourceId = " ";
    static inline std::string currentCourceGtpName;
    static inline std::string currentCourceMusicName;
    static inline std::string currentCourceMusicName_ALL;
    static inline std::string currentCourceMusicName_Voice;
    static inline std::string currentCourceLyricName;
    static inline std::string currentCourceSDataName;
    static inline bool UNLOCK_NEW_LEVEL = false;
    static inline Text username;
    static inline int32_t usersex = 0;
    static inline Text userID;
    static inline int32_t userplatform = 0;
    static inline Text userIcon;
    static inline bool songStrikeMode = false;
    static inline bool audiomute = false;
    static inline Text lastshareid;
    static inline float lastRecordTime = 0;
    static inline bool isVelmor = false;
    static inline bool isLogout = false;
    static inline Text DeviceMacID;

    // The saved record. On first use it is read back from "SAVE" when that
    // holds a valid record (a bad one is logged and ignored). Every call
    // refreshes songStrikeMode from "SONGSTRIKEMODE".
    static UserDataUk& GetUserData();
    // Writes "SAVE", then asks the web client to sync the progress.
    static void SaveUserData();
    static void Clear();
    // The web client's progress sync; until it is installed, saving logs that
    // no sync took place.
    static inline std::function<void()> UserSysnData;
    // Forgets the instance (tests).
    static void ResetForTests();

    int32_t GetLevelStar(int32_t level, int32_t diff) const;
    bool IsLevelPass(int32_t level, int32_t diff) const { return GetLevelStar(level, diff) > 1; }
    bool IsLevelOpen(int32_t level, int32_t diff) const;
    bool isBigLevelFirstTimeEnter(int32_t level) const;
    bool isSmallLevelFirstTimeEnter(int32_t level, int32_t diff) const;
    bool IsLevelLast(int32_t level, int32_t diff) const;
    // Levels and lessons past these are refused (logged): the star table
    // grows to the one asked for.
    static constexpr int32_t kMaxLevel = 1000;
    static constexpr int32_t kMaxLesson = 1000;
    void SetLevelStar(int32_t level, int32_t diff, int32_t star);
    // Replaces the star table with the rows that are not none, which are
    // also removed from the given list.
    void SetHardLevelScore(std::vector<std::optional<std::vector<int32_t>>>& scoresData);
    void SetLevelScore(const std::vector<int32_t>&) {}

    static bool newUser() { return GetUserData().guideFlag == 0; }
    static void SetGuide(int32_t guideFlage);
    static bool CheckGuide(int32_t guideFlage) { return (GetUserData().guideFlag & guideFlage) != 0; }

private:
    static std::unique_ptr<UserDataUk>& saveData();
};

}  // namespace zimbrel

/*
 * Holds one progress record per process, fills it lazily from the preference store and answers
 * questions about levels and lessons from its star table. Static methods reach the record through
 * GetUserData, so the first of them to run also triggers the load. The table has one row per level
 * and one number per lesson; a missing row or lesson counts as no stars. SetLevelStar and
 * SetHardLevelScore change memory alone and need a later SaveUserData to last, while SetGuide
 * saves at once.
 */
#include "shell/config/UserDataUk.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "shell/config/Config.h"

namespace zimbrel {

std::unique_ptr<UserDataUk>& UserDataUk::saveData() {
    static std::unique_ptr<UserDataUk> data;
    return data;
}

UserDataUk& UserDataUk::GetUserData() {
    // A reference to the static pointer itself, so the assignment below fills the shared record.
    auto& d = saveData();
    if (!d) {
        d = std::make_unique<UserDataUk>();
        std::string saved = PlayerPrefs::GetString("SAVE", "");
        if (!saved.empty()) {
            // Decoding goes into a separate record, so a failed decode leaves the fresh defaults
            // untouched.
            UserDataUk restored;
            if (json::FromJson(saved, restored, "SAVE")) *d = std::move(restored);
            else Log::Error("[error] the saved progress \"SAVE\" does not decode; starting empty");
        }
    }
    songStrikeMode = PlayerPrefs::GetInt("SONGSTRIKEMODE", 0) == 1;
    return *d;
}

void UserDataUk::SaveUserData() {
    // GetUserData loads the stored record first if nothing has yet, so an early save does not
    // replace it with defaults.
    PlayerPrefs::SetString("SAVE", json::ToJson(GetUserData()));
    PlayerPrefs::Save();
    if (UserSysnData) UserSysnData();
    else Log::Warning("progress sync: no web client; the progress was saved on this device only");
}

// Replaces the record in memory only; "SAVE" keeps its old text until the next save. References
// obtained earlier from GetUserData dangle after this.
void UserDataUk::Clear() { saveData() = std::make_unique<UserDataUk>(); }

// Leaves no record at all, so unlike after Clear, the next GetUserData reads "SAVE" again.
void UserDataUk::ResetForTests() { saveData().reset(); }

int32_t UserDataUk::GetLevelStar(int32_t level, int32_t diff) const {
    if (level < 0 || diff < 0 || level >= saveLevel()) return 0;
    const auto& row = levelScoresHard[size_t(level)];
    return diff < int32_t(row.size()) ? row[size_t(diff)] : 0;
}

bool UserDataUk::IsLevelOpen(int32_t level, int32_t diff) const {
    if (level == 0 && diff == 0) return true;
    int32_t rows = saveLevel();
    // The first level without a row is open at lesson 0: with 3 rows, level 3 is open and level 4
    // is not.
    if (level == rows && diff == 0) return true;
    if (level > rows || level < 0 || diff < 0) return false;
    if (level == rows) return false;  // a lesson other than 0 of a level without a row
    const auto& row = levelScoresHard[size_t(level)];
    if (diff == 0) return true;
    if (diff == int32_t(row.size())) return true;
    // A recorded lesson needs more than 1 star on the one before it. With the row {3, 1, 2},
    // lesson 1 is open and lesson 2 is closed; diff is at least 1 here, so the index is valid.
    if (diff < int32_t(row.size())) return row[size_t(diff - 1)] > 1;
    return false;
}

bool UserDataUk::isBigLevelFirstTimeEnter(int32_t level) const {
    // Stars already earned settle the answer before the preference is looked at. This only reads
    // the mark; it does not set it.
    if (GetLevelStar(level, 0) != 0) return false;
    return PlayerPrefs::GetInt("bigLevelEnter_" + std::to_string(level), 0) == 0;
}

bool UserDataUk::isSmallLevelFirstTimeEnter(int32_t level, int32_t diff) const {
    if (GetLevelStar(level, diff) != 0) return false;
    return PlayerPrefs::GetInt("smallLevelEnter_" + std::to_string(level) + "_" + std::to_string(diff), 0) == 0;
}

bool UserDataUk::IsLevelLast(int32_t level, int32_t diff) const {
    const auto& list = Config::Instance()->gameCourseConfig();
    if (!list || level < 0 || level >= int32_t(list->size())) return false;
    const auto& entry = (*list)[size_t(level)];
    if (!entry || !entry->courses) return false;
    // Lessons count from 0, so in a level of 5 courses the last is diff 4.
    return int32_t(entry->courses->size()) == diff + 1;
}

void UserDataUk::SetLevelStar(int32_t level, int32_t diff, int32_t star) {
    if (level < 0 || diff < 0) {
        Log::Error("[error] SetLevelStar: negative level or lesson");
        return;
    }
    // The rows grow up to the level and lesson asked for: a wild number
    // would allocate until memory runs out.
    if (level > kMaxLevel || diff > kMaxLesson) {
        Log::Error("[error] SetLevelStar: level " + std::to_string(level) + " or lesson " + std::to_string(diff) +
                   " past the limit (" + std::to_string(kMaxLevel) + ", " + std::to_string(kMaxLesson) + ")");
        return;
    }
    while (saveLevel() <= level) levelScoresHard.emplace_back();
    // Taken only after the rows have grown, since emplace_back can move them and leave an earlier
    // reference dangling.
    auto& row = levelScoresHard[size_t(level)];
    while (int32_t(row.size()) <= diff) row.push_back(2);  // lessons skipped over count as passed
    // Overwrites even a higher earlier result. On an empty table, level 2, lesson 1, star 3 gives
    // two empty rows and then {2, 3}.
    row[size_t(diff)] = star;
}

void UserDataUk::SetHardLevelScore(std::vector<std::optional<std::vector<int32_t>>>& scoresData) {
    // Must come before the copy below, which dereferences every entry. Rows after a dropped one
    // move up a level.
    scoresData.erase(std::remove_if(scoresData.begin(), scoresData.end(), [](auto& r) { return !r; }),
                     scoresData.end());
    levelScoresHard.clear();
    for (auto& r : scoresData) levelScoresHard.push_back(*r);
}

void UserDataUk::SetGuide(int32_t guideFlage) {
    // Or-ing keeps the bits already set: 1 with 4 added becomes 5.
    GetUserData().guideFlag |= guideFlage;
    SaveUserData();
}

}  // namespace zimbrel

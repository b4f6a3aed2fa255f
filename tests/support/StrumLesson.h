#pragma once
// The loading request that opens strum lesson `lesson` of course level
// `level` from the package's course list, as the scripts build it: the
// current-course names and selection set, the lesson's chart to load and the
// strum trainer's record as the target. withMusic: the backing track too,
// converted to the WAV "1". Null (and a test failure) when there is no such
// lesson.
#include <gtest/gtest.h>

#include <memory>

#include "shell/config/Config.h"
#include "shell/config/UserDataUk.h"
#include "shell/modules/ModuleDataGameStrikeUk.h"
#include "shell/modules/ModuleDataUkLoading.h"

namespace zimbrel::test {

inline std::shared_ptr<ModuleDataUkLoading> StrumLessonRequest(int level, int lesson, bool withMusic) {
    const auto& list = Config::Instance()->gameCourseConfig();
    const bool found = list && int(list->size()) > level && (*list)[size_t(level)]->courses &&
                       int((*list)[size_t(level)]->courses->size()) > lesson;
    EXPECT_TRUE(found) << "the course list has no lesson " << lesson << " of level " << level;
    if (!found) return nullptr;
    auto course = (*(*list)[size_t(level)]->courses)[size_t(lesson)];
    UserDataUk::GetUserData().currentSelectLevel = level;
    UserDataUk::GetUserData().currentSelectDiffuclut = lesson;
    UserDataUk::currentCourceGtpName = course->gtp.value_or("");
    auto record = std::make_shared<ModuleDataGameStrikeUk>();
    record->ukStrikeData = course;
    record->keyChord = course->keychord;
    record->keyChordPercent = course->keychordpercent;
    record->reqPassPercent = course->req;
    auto request = std::make_shared<ModuleDataUkLoading>();
    request->loadList.push_back(std::make_shared<ResHandle>(UserDataUk::currentCourceGtpName, int32_t(EResType::Cource)));
    if (withMusic) {
        UserDataUk::currentCourceMusicName = course->bgm.value_or("");
        request->loadList.push_back(std::make_shared<ResHandle>(UserDataUk::currentCourceMusicName, int32_t(EResType::BGM)));
        request->BGMConvert.emplace_back(
            1, std::make_shared<ResHandle>(UserDataUk::currentCourceMusicName, int32_t(EResType::BGM)));
    }
    request->moduleToLoad = record;
    return request;
}

}  // namespace zimbrel::test
